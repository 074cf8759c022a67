#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Paths are bytes to the system, and names on shared drives are often not UTF-8 (code
// page 932 ones, say). Qt decodes such bytes to U+FFFD and so loses the name; these
// functions keep every byte: a path travels through the program as a QString that holds
// each byte of no valid UTF-8 sequence as the lone surrogate U+DC80 + (byte - 0x80),
// and goes back to exactly its bytes.
namespace FilePath {

// The path as text: valid UTF-8 decoded, every other byte kept as its surrogate.
QString fromNative(QByteArrayView bytes);
// The bytes of a path made by fromNative, or of any typed text (as UTF-8).
QByteArray toNative(const QString& path);

// Text that may hold such paths, for showing: in each part between slashes that holds
// kept bytes, the bytes are read as code page 932 where they are valid code page 932
// (the usual non-UTF-8 names), otherwise each kept byte shows as \xNN.
QString shown(const QString& text);

// A path as Qt's own file functions give it (its dialogs among them), where bytes that
// are no UTF-8 became U+FFFD: each part holding U+FFFD is looked for in its folder among
// the names Qt would give the same way, and takes the bytes of the one that matches.
// Parts that match no name, or several, stay as they are.
QString recovered(const QString& qtPath);

// The folder part of a path as given, before its last slash ("/" for a file in the root);
// empty for a bare name.
QString folderOf(const QString& path);

} // namespace FilePath

#pragma once

#include <QByteArray>
#include <QString>

// Text between the terminal (UTF-8) and the file (code page 932 bytes).
class CliText {
public:
    // The file bytes of an argument; a character the file cannot hold is refused
    // (CliError naming the argument and the character), so nothing gets written.
    static QByteArray toFile(const QString& text, const QString& argument);
    // File bytes as text; bytes that are not code page 932 show as U+FFFD.
    static QString fromFile(const QByteArray& bytes);
    // Line breaks typed as LF (or CR LF) in the form the file's escape expects: CR LF.
    static QString withCrLf(const QString& text);
};

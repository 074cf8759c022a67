#pragma once

#include <QByteArray>
#include <QString>

// Whole update information files: a new one, and a copy of one under another name.
// Failures are EIniFileError against the path that failed.

// What a new file holds (writeNewFile): the [Info] section with Version 6, CR LF line ends.
QByteArray newUpdateInfoFileBytes();

// Creates that file at path. A file already there with any content is refused (errno
// EEXIST) and left as it is; an empty one is filled. A missing folder is an error.
void createUpdateInfoFile(const QString& path);

// Writes the file at from, byte for byte as it stands, to to: created, or replaced whole
// and atomically. Copying a file onto itself changes nothing.
void copyUpdateInfoFile(const QString& from, const QString& to);

#pragma once

#include <QByteArray>

struct SplitVersion {
    QByteArray displayVersion; // "1.20" for 1.2.0.84; trimmed of bytes 0..32
    QByteArray build;          // "84" for 1.2.0.84; not trimmed
};

// a.b.c.d gives display version a.bc and build d. `prefix` goes before the major
// field ahead of the trimming ("Version " in the About dialog). Never fails.
SplitVersion SplitFileVersion(const QByteArray& fileVersion, const QByteArray& prefix = {});

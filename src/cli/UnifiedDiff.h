#pragma once

#include <QByteArray>
#include <QString>

// What a save would change, as a unified diff with three lines of context: the file's
// lines decoded for display (UTF-8 output), compared with their line endings, so a
// change of ending alone shows too. Empty when nothing would change.
class UnifiedDiff {
public:
    // before and after: the document's bytes, code page 932, or UTF-8 when utf8 is set.
    // beforeLabel names the old side ("/dev/null" for a file that does not exist yet).
    static QByteArray of(const QByteArray& before, const QByteArray& after, bool utf8, const QString& beforeLabel,
                         const QString& afterLabel);
};

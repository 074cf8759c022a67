#pragma once

#include <QByteArray>
#include <QString>

// The saves the stress tests repeat, each the same library calls the tool makes, and
// the files they start from. Save number i of a writer tag gives the same bytes in the
// helper process and in the test, so the test can tell every whole state of a file.
namespace StressEdits {

enum class Target {
    SoftEntry, // a soft entry of an update information file; the tag is the entry number
    Registry,  // a string value of the registry hive; the tag names the value
    Settings,  // the tool's settings file written on close; the tag is part of the path saved
};

// Target by its command-line word ("soft", "registry", "settings"); false when unknown.
bool targetFromName(const QByteArray& name, Target& target);
QByteArray targetName(Target target);

// The file the target's saves start from: for SoftEntry about 1 MB with 2,000 entries.
QByteArray initialContent(Target target);

// Save number i of the writer tag on file, as the tool makes it. Throws on a failed
// write where the tool would report one (the settings file fails silently, as in the tool).
void save(Target target, const QString& file, const QByteArray& tag, qint64 i);

// The save number the writer tag left in the file's content, or -1 when there is none.
qint64 savedNumber(Target target, const QString& file, const QByteArray& tag);

} // namespace StressEdits

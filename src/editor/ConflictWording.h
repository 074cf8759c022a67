#pragma once

#include "editor/EntryChange.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The question the window asks when another program changed, since they were loaded,
// lines a save of the author's writes: each conflict as the file holds it now against
// what the author wrote, then what each answer does.
class ConflictWording {
public:
    // The whole question about a section's conflicts, one paragraph each, in their order;
    // without overwrite it says why the author's values cannot be written over the file's.
    static QString question(const QByteArray& section, const QList<EntryChange::Conflict>& conflicts,
                            bool overwriteOffered = true);
    // The question before a missing file is made anew, holding what the editor shows;
    // emptied: the file is there, but holds nothing.
    static QString recreateQuestion(const QString& shownPath, const QByteArray& section, bool emptied = false);
    // The caption of the field a key belongs to, as the editor of that section shows it: a
    // soft entry's notice with its target build (0 when it has none), a key no editor
    // shows by its own name.
    static QString fieldCaption(const QByteArray& section, const QByteArray& key);
    // A value as the question quotes it: in 「」, on one line (CR and LF each become a
    // blank), and over 80 characters cut to 80 and "…".
    static QString quoted(const QByteArray& value);
};

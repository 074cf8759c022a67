#pragma once

#include "editor/ValueProblem.h"

#include <QList>
#include <optional>

struct SoftEntryFields;
struct EditedNotice;
struct InfoEdit;

// The first text of an edit that cannot be saved as it is, checked before the save so
// that no front end meets the file layer's bare refusal: which field, for a notice its
// row in the list given, and the problem. One check for the window and the command line.
struct EntryProblem {
    enum class Field {
        DistinctName, // Blank when nothing is left once trimmed: the entry needs a name
        DisplayName,
        Version,
        Update,
        GetAt,
        NoticeTarget,
        NoticeText,
        Author,
        Url,
        InfoNotice, // LineBreak names a CR without LF: the other line breaks are stored as "#r"
    };
    Field field;
    qsizetype row = -1;
    ValueProblem problem;

    // Fields in the order above, then the notice rows in order, each target before its text.
    static std::optional<EntryProblem> inSoftEntry(const SoftEntryFields& entry, const QList<EditedNotice>& rows);
    // The fields the edit sets.
    static std::optional<EntryProblem> inInfo(const InfoEdit& edit);
};

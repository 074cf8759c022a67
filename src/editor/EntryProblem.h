#pragma once

#include "editor/ValueProblem.h"

#include <QByteArray>
#include <QList>
#include <optional>

struct SoftEntryFields;
struct EditedNotice;
struct InfoEdit;
struct LoadedSoftEntry;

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
    // As inSoftEntry, and the rules for values written anew (ValueProblem::inNew...) on
    // the fields that differ from the loaded ones and on the rows added or changed, so
    // a value the file already held is saved again as it is.
    static std::optional<EntryProblem> inEdit(const LoadedSoftEntry& loaded, const SoftEntryFields& entry,
                                              const QList<EditedNotice>& rows);
    // The fields the edit sets.
    static std::optional<EntryProblem> inInfo(const InfoEdit& edit);

    // A value the edit writes anew that is longer than the notifier reads: saved all the
    // same (the file keeps it whole), but worth a warning.
    struct LongValue {
        Field field;
        qsizetype row = -1;
        qsizetype bytes = 0;
    };
    static QList<LongValue> longValuesIn(const LoadedSoftEntry& loaded, const SoftEntryFields& entry,
                                         const QList<EditedNotice>& rows);
    // The Info fields the edit sets.
    static QList<LongValue> longValuesIn(const InfoEdit& edit);

    // The value at fault in the entry and rows that were checked, for a message that quotes it.
    QByteArray valueIn(const SoftEntryFields& entry, const QList<EditedNotice>& rows) const;
};

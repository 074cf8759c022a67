#include "EntryProblem.h"

#include "editor/EntryChange.h"
#include "editor/LineBreaks.h"
#include "editor/UpdateInfoFile.h"
#include "platform/Cp932.h"

std::optional<EntryProblem> EntryProblem::inSoftEntry(const SoftEntryFields& entry, const QList<EditedNotice>& rows) {
    if (Cp932::trimmed(entry.distinctName).isEmpty())
        return EntryProblem{Field::DistinctName, -1, ValueProblem{ValueProblem::Kind::Blank, {}}};
    const std::pair<Field, const QByteArray*> fields[] = {
        {Field::DistinctName, &entry.distinctName},
        {Field::DisplayName, &entry.displayName},
        {Field::Version, &entry.version},
        {Field::Update, &entry.update},
        {Field::GetAt, &entry.getAt},
    };
    for (const auto& [field, value] : fields) {
        if (const auto problem = ValueProblem::inOneLineValue(*value))
            return EntryProblem{field, -1, *problem};
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (const auto problem = ValueProblem::inNoticeTarget(rows[i].row.target))
            return EntryProblem{Field::NoticeTarget, i, *problem};
        if (const auto problem = ValueProblem::inOneLineValue(rows[i].row.message))
            return EntryProblem{Field::NoticeText, i, *problem};
    }
    return std::nullopt;
}

std::optional<EntryProblem> EntryProblem::inInfo(const InfoEdit& edit) {
    if (edit.author) {
        if (const auto problem = ValueProblem::inOneLineValue(*edit.author))
            return EntryProblem{Field::Author, -1, *problem};
    }
    if (edit.url) {
        if (const auto problem = ValueProblem::inOneLineValue(*edit.url))
            return EntryProblem{Field::Url, -1, *problem};
    }
    if (edit.notice) {
        // Stored as it is written: CR LF pairs become "#r", whatever else breaks a line stays.
        if (const auto problem = ValueProblem::inOneLineValue(EncodeLineBreaks(Cp932::trimmed(*edit.notice))))
            return EntryProblem{Field::InfoNotice, -1, *problem};
    }
    return std::nullopt;
}

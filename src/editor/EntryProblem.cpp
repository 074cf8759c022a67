/*
 * Finds the first value in an edited entry or Info edit that cannot be saved, and the values long
 * enough to warrant a warning. inSoftEntry applies the rules every stored value must meet.
 * forEachNewValue picks out only what the edit writes anew, so inEdit and the first longValuesIn
 * apply the stricter rules to those values alone. valueIn then returns the value a found problem
 * points at.
 */
#include "EntryProblem.h"

#include "editor/EntryChange.h"
#include "editor/LineBreaks.h"
#include "editor/UpdateInfoFile.h"
#include "platform/Cp932.h"

std::optional<EntryProblem> EntryProblem::inSoftEntry(const SoftEntryFields& entry, const QList<EditedNotice>& rows) {
    // The blank-name check comes before any other field, and its row is -1 because it is not a
    // notice row.
    if (Cp932::trimmed(entry.distinctName).isEmpty())
        return EntryProblem{Field::DistinctName, -1, ValueProblem{ValueProblem::Kind::Blank, {}}};
    const std::pair<Field, const QByteArray*> fields[] = {
        {Field::DistinctName, &entry.distinctName},
        {Field::DisplayName, &entry.displayName},
        {Field::Version, &entry.version},
        {Field::Update, &entry.update},
        {Field::GetAt, &entry.getAt},
    };
    // Only the first failing field is returned, in the fields table's order.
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

namespace {

// Each value the edit writes anew: a field that differs from the loaded one (every field
// of a new entry), a notice row added or changed; visit returns false to stop.
template <typename Visit>
void forEachNewValue(const LoadedSoftEntry& loaded, const SoftEntryFields& entry, const QList<EditedNotice>& rows,
                     Visit visit) {
    using Field = EntryProblem::Field;
    // An entry not yet in the file has every field treated as new.
    const bool all = !loaded.exists;
    const struct {
        Field field;
        const QByteArray& now;
        const QByteArray& before;
    } fields[] = {
        {Field::DistinctName, entry.distinctName, loaded.fields.distinctName},
        {Field::DisplayName, entry.displayName, loaded.fields.displayName},
        {Field::Version, entry.version, loaded.fields.version},
        {Field::Update, entry.update, loaded.fields.update},
        {Field::GetAt, entry.getAt, loaded.fields.getAt},
    };
    for (const auto& field : fields) {
        if ((all || field.now != field.before) && !visit(field.field, qsizetype(-1), field.now))
            return;
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const EditedNotice& row = rows[i];
        // A non-negative origin is the row's index among the loaded notices. A row that still
        // reads as loaded is skipped, and a new row is always visited.
        if (row.origin >= 0) {
            const NoticeLine shown = loaded.notices.at(row.origin).row();
            if (shown.target == row.row.target && shown.message == row.row.message)
                continue;
        }
        // When only one of a changed row's two values differs, both are still visited, target
        // first.
        if (!visit(Field::NoticeTarget, i, row.row.target) || !visit(Field::NoticeText, i, row.row.message))
            return;
    }
}

} // namespace

std::optional<EntryProblem> EntryProblem::inEdit(const LoadedSoftEntry& loaded, const SoftEntryFields& entry,
                                                 const QList<EditedNotice>& rows) {
    // The rules for every stored value come first, so an unsavable value is reported before a rule
    // for new values.
    if (auto problem = inSoftEntry(entry, rows))
        return problem;
    std::optional<EntryProblem> found;
    forEachNewValue(loaded, entry, rows, [&found](Field field, qsizetype row, const QByteArray& value) {
        // Each field has its own rule for new values, and the rest share the general text rule.
        const auto problem = field == Field::Update         ? ValueProblem::inNewUpdate(value)
                             : field == Field::NoticeTarget ? ValueProblem::inNewNoticeTarget(value)
                             : field == Field::NoticeText   ? ValueProblem::inNewNoticeText(value)
                                                            : ValueProblem::inNewText(value);
        if (problem)
            found = EntryProblem{field, row, *problem};
        // Returning false once a problem is found stops the walk at the first one.
        return !found;
    });
    return found;
}

QList<EntryProblem::LongValue> EntryProblem::longValuesIn(const LoadedSoftEntry& loaded, const SoftEntryFields& entry,
                                                          const QList<EditedNotice>& rows) {
    QList<LongValue> found;
    forEachNewValue(loaded, entry, rows, [&found](Field field, qsizetype row, const QByteArray& value) {
        // The length is measured in bytes after trimming.
        if (ValueProblem::isTooLong(Cp932::trimmed(value)))
            found.append({field, row, Cp932::trimmed(value).size()});
        // Returning true lets every new value be checked, so all long values are listed.
        return true;
    });
    return found;
}

QList<EntryProblem::LongValue> EntryProblem::longValuesIn(const InfoEdit& edit) {
    QList<LongValue> found;
    for (const auto& [field, value] :
         {std::pair{Field::Author, edit.author}, {Field::Url, edit.url}, {Field::InfoNotice, edit.notice}}) {
        // Only the fields the edit sets are checked.
        if (value && ValueProblem::isTooLong(Cp932::trimmed(*value)))
            found.append({field, -1, Cp932::trimmed(*value).size()});
    }
    return found;
}

std::optional<EntryProblem> EntryProblem::inInfo(const InfoEdit& edit) {
    if (edit.author) {
        if (const auto problem = ValueProblem::inNewText(*edit.author))
            return EntryProblem{Field::Author, -1, *problem};
    }
    if (edit.url) {
        if (const auto problem = ValueProblem::inNewText(*edit.url))
            return EntryProblem{Field::Url, -1, *problem};
    }
    if (edit.notice) {
        // Stored as it is written: CR LF pairs become "#r", whatever else breaks a line stays.
        if (const auto problem = ValueProblem::inOneLineValue(EncodeLineBreaks(Cp932::trimmed(*edit.notice))))
            return EntryProblem{Field::InfoNotice, -1, *problem};
        if (const auto problem = ValueProblem::inNewMemo(*edit.notice))
            return EntryProblem{Field::InfoNotice, -1, *problem};
    }
    return std::nullopt;
}

QByteArray EntryProblem::valueIn(const SoftEntryFields& entry, const QList<EditedNotice>& rows) const {
    switch (field) {
    case Field::DistinctName:
        return entry.distinctName;
    case Field::DisplayName:
        return entry.displayName;
    case Field::Version:
        return entry.version;
    case Field::Update:
        return entry.update;
    case Field::GetAt:
        return entry.getAt;
    case Field::NoticeTarget:
        // QList::value returns a default row for an index out of range, so the quote is then
        // empty.
        return rows.value(row).row.target;
    case Field::NoticeText:
        return rows.value(row).row.message;
    // The Info fields are not part of an entry, so no value is returned for them.
    default:
        return {};
    }
}

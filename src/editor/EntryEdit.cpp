/*
 * Decides how one section's edit meets the file at save time, and how the file's contents are
 * taken back into a soft entry's editor. soft and info build the EntryChange and keep the editor's
 * whole state. save and saveInto run conflictsWith, retarget the change when the loaded
 * DistinctName now stands in one other section, and write only when every conflict was accepted.
 * recreate remakes an empty file with the whole entry. takeFile matches editor rows with a fresh
 * load's notices, and sameKeyRows finds rows writing one key twice.
 */
#include "EntryEdit.h"

#include "editor/UpdateInfoFile.h"
#include "platform/Cp932.h"
#include "platform/IniDocument.h"
#include "platform/IniNames.h"

#include <QHash>

namespace {

using Conflict = EntryChange::Conflict;

bool isEmptyFile(const IniDocument& file) {
    // Bytes not yet read mean the file holds text, even when every piece is empty.
    if (file.unreadTail().second > 0)
        return false;
    for (QByteArrayView piece : file.pieces()) {
        if (!piece.isEmpty())
            return false;
    }
    return true;
}

// The one soft entry whose DistinctName is name, or nothing when none or several are.
std::optional<QByteArray> sectionHolding(const IniDocument& file, const QByteArray& name) {
    std::optional<QByteArray> found;
    const int count = softEntryCount(file);
    for (int n = 1; n <= count; ++n) {
        const QByteArray section = softSectionName(n);
        if (file.ReadWholeString(section, "DistinctName", {}) != name)
            continue;
        // A second section with the name makes the target ambiguous, so none is returned.
        if (found)
            return std::nullopt;
        found = section;
    }
    return found;
}

bool isEntryConflict(const Conflict& conflict) {
    return conflict.kind == Conflict::Kind::EntryGone || conflict.kind == Conflict::Kind::EntryReplaced;
}

} // namespace

EntryEdit EntryEdit::soft(const LoadedSoftEntry& base, const SoftEntryFields& edited, const QList<EditedNotice>& rows) {
    EntryEdit edit;
    edit.m_change = softEntryChange(base, edited, rows);
    edit.m_softWhole = edited;
    for (const EditedNotice& row : rows)
        edit.m_softRows << row.row;
    return edit;
}

EntryEdit EntryEdit::info(const LoadedInfo& base, const InfoEdit& edited, const InfoEdit& shown) {
    EntryEdit edit;
    edit.m_change = infoChange(base, edited);
    edit.m_infoWhole = shown;
    return edit;
}

bool EntryEdit::isUnnamed() const {
    return m_softWhole && Cp932::trimmed(m_softWhole->distinctName).isEmpty();
}

SaveOutcome EntryEdit::save(IniDocument& file, const QList<Conflict>& accepted) const {
    if (isUnnamed())
        return {SaveOutcome::Kind::Unnamed, {}, {}, false, false};
    // A missing or empty file is never saved into here; recreate is the path that writes one.
    if (isEmptyFile(file))
        return {SaveOutcome::Kind::FileGone, {}, {}, false, false};
    return saveInto(file, accepted);
}

SaveOutcome EntryEdit::saveInto(IniDocument& file, const QList<Conflict>& accepted) const {
    if (isUnnamed())
        return {SaveOutcome::Kind::Unnamed, {}, {}, false, false};
    EntryChange target = m_change;
    QList<Conflict> conflicts = m_change.conflictsWith(file);
    bool offered = true;
    // conflictsWith returns an entry conflict alone, so the first one tells.
    if (!conflicts.isEmpty() && isEntryConflict(conflicts.first())) {
        const std::optional<QByteArray> name = m_change.expectedName();
        // A change for an entry that did not exist has no name to search for; then, as when no
        // single other section holds it, overwrite is not offered.
        const std::optional<QByteArray> now = name ? sectionHolding(file, *name) : std::nullopt;
        if (now && *now != section()) {
            target = m_change.movedTo(*now);
            const Conflict moved{Conflict::Kind::EntryMoved, "DistinctName", *now, *name, false};
            // Example: loaded as Foo from one section, Foo now stands only in another: the list
            // holds the entry conflict, EntryMoved naming that section, then whatever that
            // section's fields and notices conflict with.
            conflicts = QList<Conflict>{conflicts.first(), moved} + target.conflictsWith(file);
        } else {
            offered = false;
        }
    }
    // Conflicts compare whole, file value included, so one the file changed again since it was
    // shown is asked about anew; no conflicts at all means a write.
    const bool allAccepted = std::all_of(conflicts.cbegin(), conflicts.cend(),
                                         [&accepted](const Conflict& c) { return accepted.contains(c); });
    if (!offered || !allAccepted)
        return {SaveOutcome::Kind::Conflicted, {}, conflicts, offered, false};
    target.applyTo(file);
    return {SaveOutcome::Kind::Written, target.section(), {}, true, false};
}

SaveOutcome EntryEdit::recreate(IniDocument& file) const {
    if (isUnnamed() || !isEmptyFile(file))
        return save(file);
    writeNewFile(file);
    if (m_infoWhole) {
        // Read back from the new file, so only shown fields differing from the new file's Info are
        // written.
        infoChange(loadInfo(file), *m_infoWhole).applyTo(file);
        return {SaveOutcome::Kind::Written, section(), {}, true, true};
    }
    // The first entry of the new file, so the list reaches it, holding all it showed.
    LoadedSoftEntry none;
    none.section = softSectionName(1);
    QList<EditedNotice> rows;
    for (const NoticeLine& row : m_softRows)
        rows.append({-1, row});
    softEntryChange(none, m_softWhole.value_or(SoftEntryFields{}), rows).applyTo(file);
    return {SaveOutcome::Kind::Written, none.section, {}, true, true};
}

EntryEdit::Field EntryEdit::Taken::field(const QByteArray& key) const {
    if (!edited.contains(key))
        return Field::Load;
    return wholeEntry || conflicted.contains(key) ? Field::Replace : Field::Keep;
}

EntryEdit::Taken EntryEdit::takeFile(const LoadedSoftEntry& base, const LoadedSoftEntry& fresh, const Editor& editor,
                                     const QList<Conflict>& conflicts) {
    Taken taken;
    taken.base = fresh;
    taken.edited = editor.editedFields;
    const bool moved = std::any_of(conflicts.cbegin(), conflicts.cend(),
                                   [](const Conflict& c) { return c.kind == Conflict::Kind::EntryMoved; });
    for (const Conflict& conflict : conflicts) {
        taken.conflicted.insert(conflict.key);
        // A moved entry was found again under its name, so its entry conflict does not bring the
        // file's entry in whole.
        taken.wholeEntry = taken.wholeEntry || (isEntryConflict(conflict) && !moved);
    }
    auto conflictedNotice = [&conflicts](const QByteArray& key) {
        return std::any_of(conflicts.cbegin(), conflicts.cend(), [&key](const Conflict& c) {
            return c.kind == Conflict::Kind::Notice && IniDocument::namesMatch(c.key, key);
        });
    };
    auto sameNotice = [](const LoadedNotice& a, const LoadedNotice& b) {
        return !b.hidden && a.key == b.key && a.value == b.value;
    };

    QSet<int> shown;
    for (int i = 0; i < editor.rows.size(); ++i) {
        const EditorRow& row = editor.rows[i];
        if (!row.origin) {
            taken.rows.append({i, std::nullopt, false});
            continue;
        }
        const LoadedNotice& old = base.notices.at(*row.origin);
        int same = -1;
        // The first unclaimed fresh notice equal to the row's base notice claims it. After a
        // replaced or lost entry nothing matches, and a row with an origin stays only when
        // changed.
        for (int j = 0; j < fresh.notices.size() && same < 0 && !taken.wholeEntry; ++j) {
            if (!shown.contains(j) && sameNotice(old, fresh.notices[j]))
                same = j;
        }
        if (same >= 0) {
            taken.rows.append({i, same, false});
            shown.insert(same);
        } else if (row.changed) {
            // The file changed or dropped the notice the author changed: his row stays
            // as one he added, beside the file's.
            taken.rows.append({i, std::nullopt, true});
        }
    }
    // The file's other rows go after the rows it already had, before the added ones.
    qsizetype at = 0;
    // Rows kept, added, kept, added: at becomes 3, so the file's other rows go before the last
    // added row, in file order.
    for (qsizetype i = 0; i < taken.rows.size(); ++i) {
        if (taken.rows[i].origin)
            at = i + 1;
    }
    for (int j = 0; j < fresh.notices.size(); ++j) {
        const LoadedNotice& notice = fresh.notices[j];
        if (notice.hidden || shown.contains(j))
            continue;
        // A fresh notice equal to a base notice that no row claimed was removed by the author, and
        // stays out.
        const bool removedByAuthor =
            !taken.wholeEntry && std::any_of(base.notices.cbegin(), base.notices.cend(),
                                             [&](const LoadedNotice& n) { return sameNotice(notice, n); });
        if (!removedByAuthor)
            taken.rows.insert(at++, {-1, j, conflictedNotice(notice.key)});
    }
    // An added row whose key the file now holds too is part of that conflict.
    for (TakenRow& row : taken.rows) {
        if (row.editorRow >= 0 && !row.origin && !row.involved)
            row.involved =
                editor.rows[row.editorRow].key.has_value() && conflictedNotice(*editor.rows[row.editorRow].key);
    }
    return taken;
}

std::optional<std::pair<int, int>> EntryEdit::sameKeyRows(const QList<NoticeLine>& rows) {
    QMultiHash<quint32, int> seen;
    QList<QByteArray> keys;
    for (int i = 0; i < rows.size(); ++i) {
        keys << noticeKeyAndValue(rows[i].target, rows[i].message).key;
        // Equal hashes only gather candidates; namesMatch decides, and the first match reports the
        // earlier row first.
        const quint32 hash = IniNames::hashName(keys[i]);
        for (auto it = seen.constFind(hash); it != seen.cend() && it.key() == hash; ++it) {
            if (IniDocument::namesMatch(keys[*it], keys[i]))
                return std::pair(*it, i);
        }
        seen.insert(hash, i);
    }
    return std::nullopt;
}

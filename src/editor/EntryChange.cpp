/*
 * Records one section's edit as a list of field writes and notice-line writes measured against one
 * load of the file, then checks and replays that list on the file as it is later. loadSoftEntry
 * and loadInfo take the base. softEntryChange and infoChange compare the editor's values with that
 * base and call setField, deleteField and the notice calls, each of which only appends.
 * conflictsWith compares each recorded write's loaded value with the file now. applyTo writes
 * fields first, then notice removals, rewrites and additions, matching notice keys through
 * nameKey.
 */
#include "EntryChange.h"

#include "editor/LineBreaks.h"
#include "platform/Cp932.h"
#include "platform/IniDocument.h"
#include "platform/IniNames.h"
#include "platform/IntegerText.h"

#include <QSet>
#include <iterator>

namespace {

const QByteArray infoSection = QByteArrayLiteral("Info");
// The five text fields in the order loadSoftEntry and softEntryChange index them; the
// member-pointer arrays there must list the same fields in the same order.
const QByteArray softTextKeys[] = {"DistinctName", "DisplayName", "Version", "Update", "GetAt"};

// A name as the profile functions compare it: ASCII letters in one case, the second
// byte of a double-byte character as it is.
QByteArray nameKey(QByteArrayView name) {
    const QByteArrayView trimmed = IniNames::trimmed(name);
    QByteArray key(trimmed.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        const char c = trimmed[i];
        key[i] = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
        // The trail byte is copied unlowered, so a lead byte followed by 'A' keeps 'A'; a lead
        // byte that ends the name has no trail to copy.
        if (IniNames::isLeadByte(c) && i + 1 < trimmed.size()) {
            ++i;
            key[i] = trimmed[i];
        }
    }
    return key;
}

bool isNoticeLine(const IniDocument::KeyLine& line) {
    // Only the first copy counts, and a notice key with an empty value is no notice, so loading
    // and lookups skip such lines.
    return line.firstCopy && !line.value.isEmpty() && isNoticeKey(line.name);
}

// The first copies of the section's keys by name, each with its line.
QHash<QByteArray, IniDocument::KeyLine> firstCopies(const QList<IniDocument::KeyLine>& lines) {
    QHash<QByteArray, IniDocument::KeyLine> copies;
    for (const IniDocument::KeyLine& line : lines) {
        if (line.firstCopy)
            copies.insert(nameKey(line.name), line);
    }
    return copies;
}

// The value a notice key holds now: the first copy's, when it is a notice line.
std::optional<QByteArray> noticeValue(const QHash<QByteArray, IniDocument::KeyLine>& copies, const QByteArray& key) {
    const auto found = copies.constFind(nameKey(key));
    // An absent key and a first copy that is not a notice line both read as no notice, so a key
    // another program emptied counts as removed.
    if (found == copies.cend() || !isNoticeLine(*found))
        return std::nullopt;
    return found->value;
}

} // namespace

NoticeLine LoadedNotice::row() const {
    // A key name holds no '=': the line splits where the key ends.
    return {noticeTarget(key), value};
}

int LoadedSoftEntry::hiddenNotices() const {
    return int(std::count_if(notices.cbegin(), notices.cend(), [](const LoadedNotice& n) { return n.hidden; }));
}

QList<EditedNotice> LoadedSoftEntry::untouchedRows(bool hidden) const {
    QList<EditedNotice> rows;
    for (int i = 0; i < notices.size(); ++i) {
        if (notices[i].hidden == hidden)
            rows.append({i, notices[i].row()});
    }
    return rows;
}

LoadedSoftEntry loadSoftEntry(const IniDocument& file, const QByteArray& section) {
    LoadedSoftEntry entry;
    entry.section = section;
    entry.exists = file.SectionExists(section);
    // The fields as readSoftEntry reads them, each whole value read once; the notices
    // come from the key lines below.
    entry.fields.build = file.ReadInteger(section, "Build", 1);
    entry.fields.downGrade = file.ReadBool(section, "DownGrade", false);
    QByteArray SoftEntryFields::*const texts[] = {&SoftEntryFields::distinctName, &SoftEntryFields::displayName,
                                                  &SoftEntryFields::version, &SoftEntryFields::update,
                                                  &SoftEntryFields::getAt};
    for (int i = 0; i < std::ssize(softTextKeys); ++i) {
        entry.fields.*texts[i] = file.ReadWholeString(section, softTextKeys[i], {});
        // values keeps the raw text each key held, empty when absent; setField takes it as the
        // loaded value that conflictsWith compares against.
        entry.values.insert(softTextKeys[i], entry.fields.*texts[i]);
    }
    // Build and DownGrade keep their text too, so a write compares with the exact bytes the file
    // held, not the parsed number or flag.
    entry.values.insert("Build", file.ReadWholeString(section, "Build", {}));
    entry.values.insert("DownGrade", file.ReadWholeString(section, "DownGrade", {}));
    for (const IniDocument::KeyLine& line : file.KeyLines(section)) {
        if (!isNoticeLine(line))
            continue;
        // Every notice line is kept, unlisted ones marked hidden, so a save can still find them;
        // only listed ones reach fields.notices.
        entry.notices.append({line.name, line.value, !line.listed});
        if (line.listed)
            entry.fields.notices.append(entry.notices.last().row());
    }
    return entry;
}

LoadedInfo loadInfo(const IniDocument& file) {
    return {file.ReadWholeString(infoSection, "Version", {}), file.ReadWholeString(infoSection, "Author", {}),
            file.ReadWholeString(infoSection, "URL", {}), file.ReadWholeString(infoSection, "Notice", {})};
}

void EntryChange::expectEntry(bool existed, const QByteArray& distinctName) {
    m_checksEntry = true;
    m_existed = existed;
    m_distinctName = distinctName;
}

void EntryChange::setField(const QByteArray& key, const QByteArray& loaded, const QByteArray& value) {
    m_fields.append({key, loaded, value});
}

void EntryChange::deleteField(const QByteArray& key, const QByteArray& loaded) {
    m_fields.append({key, loaded, std::nullopt});
}

void EntryChange::changeNotice(const LoadedNotice& loaded, const KeyValue& wanted) {
    m_notices.append({loaded, wanted});
}

void EntryChange::removeNotice(const LoadedNotice& loaded) {
    m_notices.append({loaded, std::nullopt});
}

void EntryChange::addNotice(const KeyValue& wanted) {
    m_notices.append({std::nullopt, wanted});
}

void EntryChange::expectNotice(const QByteArray& key, const QByteArray& value) {
    m_loadedNotices.insert(nameKey(key), value);
}

EntryChange EntryChange::movedTo(const QByteArray& section) const {
    // Everything but the section is copied, the entry check included, so the moved change still
    // demands the loaded DistinctName in its new section.
    EntryChange moved = *this;
    moved.m_section = section;
    return moved;
}

std::optional<QByteArray> EntryChange::expectedName() const {
    // None when the entry did not exist at load: a new entry has no name to look for elsewhere.
    return m_checksEntry && m_existed ? std::optional(m_distinctName) : std::nullopt;
}

QList<QByteArray> EntryChange::keys() const {
    QList<QByteArray> keys;
    for (const FieldWrite& field : m_fields)
        keys << field.key;
    for (const NoticeWrite& notice : m_notices) {
        if (notice.loaded)
            keys << notice.loaded->key;
        if (notice.wanted)
            keys << notice.wanted->key;
    }
    return keys;
}

QList<EntryChange::Conflict> EntryChange::conflictsWith(const IniDocument& file) const {
    QList<Conflict> conflicts;
    // The entry check comes first and, when it fails, is the only conflict returned, since the
    // field and notice comparisons would be made against another entry.
    if (m_checksEntry) {
        const bool exists = file.SectionExists(m_section);
        const QByteArray distinctName = file.ReadWholeString(m_section, "DistinctName", {});
        // Loaded as existing with DistinctName A: a missing section gives EntryGone, a section
        // holding B gives EntryReplaced with fileValue B. Loaded as missing, a section that now
        // exists is EntryReplaced too.
        if (m_existed && !exists)
            conflicts.append({Conflict::Kind::EntryGone, "DistinctName", {}, m_distinctName, false});
        else if (exists != m_existed || distinctName != m_distinctName)
            conflicts.append({Conflict::Kind::EntryReplaced, "DistinctName", distinctName, m_distinctName, false});
        if (!conflicts.isEmpty())
            return conflicts;
    }
    for (const FieldWrite& field : m_fields) {
        // An absent key reads as empty. Example: loaded 1, writing 2: a file holding 1 or 2 is no
        // conflict, one holding 3 is.
        const QByteArray now = file.ReadWholeString(m_section, field.key, {});
        // Another program that made the very same change conflicts with nobody.
        if (now != field.loaded && now != field.value.value_or(QByteArray()))
            conflicts.append({Conflict::Kind::Field, field.key, now, field.value.value_or(QByteArray()), !field.value});
    }
    if (m_notices.isEmpty())
        return conflicts;
    const QHash<QByteArray, IniDocument::KeyLine> copies = firstCopies(file.KeyLines(m_section));
    for (const NoticeWrite& notice : m_notices) {
        const QByteArray key = notice.loaded ? notice.loaded->key : notice.wanted->key;
        const std::optional<QByteArray> now = noticeValue(copies, key);
        const QByteArray ownValue = notice.wanted ? notice.wanted->value : QByteArray();
        // For an added row, before is what a loaded notice of the same name held, else none, so an
        // added key the file still lacks is no conflict.
        const std::optional<QByteArray> before =
            notice.loaded ? std::optional(notice.loaded->value)
                          : (m_loadedNotices.contains(nameKey(key)) ? std::optional(m_loadedNotices.value(nameKey(key)))
                                                                    : std::nullopt);
        // Both removed it, as both clearing a field: nothing to ask.
        if (now == before || (!notice.wanted && !now) ||
            (notice.wanted && now == ownValue && notice.loaded &&
             IniDocument::namesMatch(notice.loaded->key, notice.wanted->key)))
            continue;
        // Otherwise a conflict, even when the file already holds this value for an added row or
        // under a renamed key: only an in-place rewrite of the same name counts as the same
        // change.
        conflicts.append({Conflict::Kind::Notice, key, now.value_or(QByteArray()), ownValue, !notice.wanted});
    }
    return conflicts;
}

void EntryChange::applyTo(IniDocument& document) const {
    // Fields go first; notice line indexes are read only after them, so a field appended to the
    // section cannot shift them.
    for (const FieldWrite& field : m_fields) {
        // Deleted wherever a read finds it, also beyond the key-name list, where
        // ValueExists would not see it and the field would stay as it was.
        if (field.value)
            document.WriteString(m_section, field.key, *field.value);
        else
            document.DeleteKey(m_section, field.key);
    }
    if (m_notices.isEmpty())
        return;

    // Removals and rewrites keep every line's place; additions, which move the lines
    // after them, come last.
    QHash<QByteArray, IniDocument::KeyLine> copies = firstCopies(document.KeyLines(m_section));
    QSet<qsizetype> deleted;
    // The line of a notice key, or -1.
    auto lineOf = [&](const QByteArray& key) -> qsizetype {
        const auto found = copies.constFind(nameKey(key));
        // A first copy that is not a notice line, such as one with an empty value, counts as
        // absent, so its key is written as an addition.
        if (found == copies.cend() || deleted.contains(found->index) || !isNoticeLine(*found))
            return -1;
        return found->index;
    };
    QList<KeyValue> additions;
    for (const NoticeWrite& notice : m_notices) {
        // Removals run before rewrites, so a key a removed row frees is not taken as a holder;
        // otherwise a changed row could write its message into a line then deleted.
        if (notice.loaded && !notice.wanted) {
            if (const qsizetype line = lineOf(notice.loaded->key); line >= 0) {
                document.DeleteKeyLine(m_section, line);
                deleted.insert(line);
            }
        }
    }
    for (const NoticeWrite& notice : m_notices) {
        if (!notice.wanted)
            continue;
        const qsizetype own = notice.loaded ? lineOf(notice.loaded->key) : -1;
        const qsizetype holder = lineOf(notice.wanted->key);
        if (holder >= 0 && holder != own) {
            // Another notice line holds the key: the row's message goes there.
            document.ReplaceKeyLine(m_section, holder, notice.wanted->key, notice.wanted->value);
            if (own >= 0) {
                document.DeleteKeyLine(m_section, own);
                deleted.insert(own);
            }
        } else if (own >= 0) {
            document.ReplaceKeyLine(m_section, own, notice.wanted->key, notice.wanted->value);
            // copies follows the rename, so a later row's lookup of the new key finds this line
            // and of the old key finds nothing.
            copies.remove(nameKey(notice.loaded->key));
            copies.insert(nameKey(notice.wanted->key), {own, notice.wanted->key, notice.wanted->value, true, true});
        } else {
            // Deferred, because an insertion moves the lines after it and would make the indexes
            // in copies wrong.
            additions.append(*notice.wanted);
        }
    }
    for (const KeyValue& added : additions) {
        // Read afresh per addition, since each earlier insertion shifted the indexes.
        const QList<IniDocument::KeyLine> lines = document.KeyLines(m_section);
        qsizetype last = -1;
        for (const IniDocument::KeyLine& line : lines) {
            if (isNoticeKey(line.name))
                last = line.index;
            // Written to the copy spelt exactly so, as a row always was.
            if (line.firstCopy && line.name == added.key) {
                // -2 marks the addition done; -1 left means the section has no notice-named line,
                // so WriteStringSameCase places the key.
                last = -2;
                document.ReplaceKeyLine(m_section, line.index, added.key, added.value);
                break;
            }
        }
        if (last == -1)
            document.WriteStringSameCase(m_section, added.key, added.value);
        else if (last >= 0)
            document.InsertKeyLine(m_section, last, added.key, added.value);
    }
}

EntryChange softEntryChange(const LoadedSoftEntry& loaded, const SoftEntryFields& edited,
                            const QList<EditedNotice>& rows) {
    EntryChange change(loaded.section);
    change.expectEntry(loaded.exists, loaded.values.value("DistinctName"));
    // A section that did not exist gets every field written, whatever the editor holds.
    const bool all = !loaded.exists;
    const QByteArray SoftEntryFields::*const texts[] = {&SoftEntryFields::distinctName, &SoftEntryFields::displayName,
                                                        &SoftEntryFields::version, &SoftEntryFields::update,
                                                        &SoftEntryFields::getAt};
    // In the order the editor always wrote them, so a new entry reads as it always did.
    auto text = [&](int i) {
        const QByteArray& key = softTextKeys[i];
        const QByteArray& now = edited.*texts[i];
        const QByteArray written = Cp932::trimmed(now);
        const QByteArray& before = loaded.values.value(key);
        // Loaded Foo, edited 'Foo ': the values differ, but trimming gives Foo back, equal to the
        // raw text, so nothing is written.
        if (all || (now != loaded.fields.*texts[i] && written != before))
            change.setField(key, before, written);
    };
    text(0);
    text(1);
    if (all || edited.build != loaded.fields.build)
        change.setField("Build", loaded.values.value("Build"), QByteArray::number(edited.build));
    text(2);
    text(3);
    text(4);

    QSet<int> kept;
    for (const EditedNotice& row : rows) {
        const KeyValue wanted = noticeKeyAndValue(row.row.target, row.row.message);
        if (row.origin < 0) {
            change.addNotice(wanted);
            continue;
        }
        kept.insert(row.origin);
        // Compared as the row shows it: a row left alone keeps its line however it is spelt.
        const LoadedNotice& origin = loaded.notices.at(row.origin);
        const NoticeLine shown = origin.row();
        // A row whose shown target and message match its notice records nothing, so its line keeps
        // its spelling and place.
        if (shown.target != row.row.target || shown.message != row.row.message)
            change.changeNotice(origin, wanted);
    }
    for (int i = 0; i < loaded.notices.size(); ++i) {
        // Every loaded notice gives its value to expectNotice, so an added row reusing its key is
        // checked against it; a hidden notice no row names is removed too.
        change.expectNotice(loaded.notices[i].key, loaded.notices[i].value);
        if (!kept.contains(i))
            change.removeNotice(loaded.notices[i]);
    }

    // On a new entry DownGrade is either set or deleted; otherwise only a switch records a write.
    if (edited.downGrade && (all || !loaded.fields.downGrade))
        change.setField("DownGrade", loaded.values.value("DownGrade"), "1");
    else if (!edited.downGrade && (all || loaded.fields.downGrade))
        change.deleteField("DownGrade", loaded.values.value("DownGrade"));
    return change;
}

EntryChange infoChange(const LoadedInfo& loaded, const InfoEdit& edit) {
    EntryChange change(infoSection);
    const InfoEdit changed = changedInfo(loaded, edit);
    if (changed.version)
        change.setField("Version", loaded.version, QByteArray::number(*changed.version));
    if (changed.author)
        change.setField("Author", loaded.author, Cp932::trimmed(*changed.author));
    if (changed.url)
        change.setField("URL", loaded.url, Cp932::trimmed(*changed.url));
    if (changed.notice)
        change.setField("Notice", loaded.notice, EncodeLineBreaks(Cp932::trimmed(*changed.notice)));
    return change;
}

InfoEdit changedInfo(const LoadedInfo& loaded, const InfoEdit& edit) {
    InfoEdit changed;
    // Version compares as a number, so loaded text that parses to the edited number writes
    // nothing.
    if (edit.version && parseInteger(loaded.version) != edit.version)
        changed.version = edit.version;
    auto text = [](const QByteArray& before, const std::optional<QByteArray>& now, const QByteArray& written) {
        // Left out when not given, equal to the loaded text, or equal to it once written: author
        // 'Bob ' against loaded Bob writes nothing.
        return now && *now != before && written != before ? now : std::nullopt;
    };
    changed.author = text(loaded.author, edit.author, Cp932::trimmed(edit.author.value_or(QByteArray())));
    changed.url = text(loaded.url, edit.url, Cp932::trimmed(edit.url.value_or(QByteArray())));
    changed.notice =
        text(loaded.notice, edit.notice, EncodeLineBreaks(Cp932::trimmed(edit.notice.value_or(QByteArray()))));
    return changed;
}

#pragma once

#include "editor/NoticeKeys.h"
#include "editor/UpdateInfoFile.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <optional>

class IniDocument;

// A notice line of a soft entry as it was loaded: its key as the file spells it and
// its whole value. Hidden notices lie beyond the key-name list, where the notifier
// does not see them; the window shows only the others.
struct LoadedNotice {
    QByteArray key;
    QByteArray value;
    bool hidden = false;
    NoticeLine row() const;
};

// A notice row of an editor: the index of the loaded notice it shows (-1 for a row
// the author added) and the target and message it holds now.
struct EditedNotice {
    int origin = -1;
    NoticeLine row;
};

// A soft entry as one reading of the file held it: what an edit is measured against.
struct LoadedSoftEntry {
    QByteArray section;
    bool exists = false; // the section held a key
    // The fields as readSoftEntry gives them; notices: only the ones not hidden.
    SoftEntryFields fields;
    // Every notice line, in file order, hidden ones included.
    QList<LoadedNotice> notices;
    // The whole values of the fields' keys, to tell whether the file changed them since.
    QHash<QByteArray, QByteArray> values;

    int hiddenNotices() const;
    // Each loaded notice as a row that keeps it as it is; with hidden false only the
    // ones the editor shows, with hidden true only the others.
    QList<EditedNotice> untouchedRows(bool hidden) const;
};

LoadedSoftEntry loadSoftEntry(const IniDocument& file, const QByteArray& section);

// The Info section as one reading held it: the whole values of its four keys.
struct LoadedInfo {
    QByteArray version;
    QByteArray author;
    QByteArray url;
    QByteArray notice;
};

LoadedInfo loadInfo(const IniDocument& file);

// What the author changed in one section against what was loaded, and nothing else.
// Applied to the file as it is at save time (read afresh under the lock):
// - a field not in the change is not written: its line keeps its bytes and place;
// - a changed field is written as the editors write it (WriteString: in place when the
//   key exists, else after the section's last key), DownGrade off deletes the key;
// - a notice row left as loaded keeps its line; a removed row deletes exactly its
//   line; a changed row is written into its own line; a row whose key another notice
//   line already holds is written into that line, so one key holds one message; a new
//   row goes after the entry's last notice line, or after the entry's last key.
// conflictsWith() names what the file changed since the load where this change writes
// too; applyTo() does not look at conflicts: the caller asks first.
class EntryChange {
public:
    struct Conflict {
        // EntryMoved: the entry loaded now stands in another section (fileValue names it),
        // where an overwrite writes.
        enum class Kind { Field, Notice, EntryGone, EntryReplaced, EntryMoved };
        Kind kind = Kind::Field;
        QByteArray key;       // the field's or notice's key; DistinctName for the entry
        QByteArray fileValue; // what the file holds now (empty when it holds nothing)
        QByteArray ownValue;  // what this change writes (empty for a removal)
        bool removal = false; // this change deletes the line
        bool operator==(const Conflict&) const = default;
    };

    EntryChange() = default;
    explicit EntryChange(QByteArray section) : m_section(std::move(section)) {}

    const QByteArray& section() const { return m_section; }
    // The same change aimed at the section the loaded entry now stands in.
    EntryChange movedTo(const QByteArray& section) const;
    // The DistinctName the entry held when loaded, when this change checks its entry.
    std::optional<QByteArray> expectedName() const;
    // The entry must still be the one loaded: its section held a key (or none) and
    // DistinctName held this value.
    void expectEntry(bool existed, const QByteArray& distinctName);
    void setField(const QByteArray& key, const QByteArray& loaded, const QByteArray& value);
    void deleteField(const QByteArray& key, const QByteArray& loaded);
    void changeNotice(const LoadedNotice& loaded, const KeyValue& wanted);
    void removeNotice(const LoadedNotice& loaded);
    void addNotice(const KeyValue& wanted);
    // The value a notice key held when loaded, so an added row that writes into a line
    // another program changed meanwhile is a conflict.
    void expectNotice(const QByteArray& key, const QByteArray& value);

    bool isEmpty() const { return m_fields.isEmpty() && m_notices.isEmpty(); }
    // Keys this change writes or deletes, fields then notices, for reports.
    QList<QByteArray> keys() const;

    QList<Conflict> conflictsWith(const IniDocument& file) const;
    // Throws EIniFileError when a name or value cannot be written.
    void applyTo(IniDocument& document) const;

private:
    struct FieldWrite {
        QByteArray key;
        QByteArray loaded;
        std::optional<QByteArray> value; // none: delete the key
    };
    struct NoticeWrite {
        std::optional<LoadedNotice> loaded;
        std::optional<KeyValue> wanted; // none: delete the line
    };

    QByteArray m_section;
    bool m_checksEntry = false;
    bool m_existed = false;
    QByteArray m_distinctName;
    QList<FieldWrite> m_fields;
    QList<NoticeWrite> m_notices;
    QHash<QByteArray, QByteArray> m_loadedNotices;
};

// The change from what was loaded to what the editor holds: a field whose value equals
// the loaded one is left out (text compared as the editor holds it, untrimmed), a
// notice row by its origin. A loaded notice no row names is removed. An entry whose
// section did not exist gets every field, as a new entry always has.
EntryChange softEntryChange(const LoadedSoftEntry& loaded, const SoftEntryFields& edited,
                            const QList<EditedNotice>& rows);

// The Info fields an editor or command changed; each given one that differs from the
// loaded value is written as the Info editor writes it.
struct InfoEdit {
    std::optional<int> version;
    std::optional<QByteArray> author;
    std::optional<QByteArray> url;
    std::optional<QByteArray> notice; // line breaks as CR LF; written with "#r"
};
EntryChange infoChange(const LoadedInfo& loaded, const InfoEdit& edit);
// The fields of edit that infoChange writes, the others left out: what the rules for
// values written anew judge.
InfoEdit changedInfo(const LoadedInfo& loaded, const InfoEdit& edit);

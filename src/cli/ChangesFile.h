#pragma once

#include "editor/EntryOperation.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class EntryEdit;
class IniDocument;
struct EditedNotice;
struct LoadedSoftEntry;

// The input of apply: JSON of the shape show --json prints, any subset of it. Read and
// checked whole before the file is touched; applied to one document, so the save that
// follows is all or nothing.
//
// An entry with "number" is that entry; when it also has "name" (or "section"), that
// must still be its name in the list (or its section), else the file changed since the
// JSON was made and nothing is written. An entry without "number" is the one of its
// "distinctName", or a new one under the next number when there is none. The other
// members replace the entry's fields; "notices", when given, replaces all its notices,
// so a notice left out is removed. The changes are saved as the window saves an edit
// (EntryChange): a member not given, a field that holds what the file already shows and
// a notice the entry already holds keep their lines and bytes, so show --json fed back
// changes nothing; a new entry gets every field.
//
// With "base" (what show --json saw when it was taken), an entry or the Info header
// changes only what differs from its base, and a field or notice the file changed since
// where the JSON changes it too is a conflict: EntryChange measures both, as the
// window's save does. A JSON that is ambiguous (a member given twice, two changes to one
// entry, two rows for one notice key) is refused.
//
// "operations", after the field changes, removes, copies and moves entries and closes
// the gaps, as qrvl-inf remove|copy|move|renumber do (EntryOperation), in the order
// given. Each names its entry by the number and DistinctName the JSON saw and acts on
// that entry wherever the operations before it moved it; a name that no longer matches
// is refused, and with "base" a field or notice the file changed since is a conflict as
// above. A move's "to" is the number the entry gets in the file as the operations
// before it left it. One operation per entry, and no removal of an entry "entries"
// changes: anything else is ambiguous and refused.
class ChangesFile {
public:
    // Throws CliError (refused) for JSON that is not of that shape.
    static ChangesFile parse(const QByteArray& json, const QString& name);
    // Throws CliError for a refusal: a missing entry, a changed name, an empty
    // DistinctName, a value the rules refuse, an Info Version out of range, an entry
    // changed twice, and a conflict with the file unless force is given.
    void applyTo(IniDocument& document, const QString& path, bool force) const;
    // Warnings about what the last applyTo wrote (values longer than the notifier reads).
    const QStringList& warnings() const { return m_warnings; }

private:
    struct Notice {
        QString build;
        QString text;
    };
    struct SoftBase {
        QString distinctName, displayName, version, update, getAt;
        qint32 build = 1;
        bool downGrade = false;
        QList<Notice> notices;
    };
    struct Entry {
        int index = 0; // in the JSON array, for messages
        std::optional<int> number;
        std::optional<QString> name, section;
        std::optional<QString> distinctName, displayName, version, update, getAt;
        std::optional<qint32> build;
        std::optional<bool> downGrade;
        std::optional<QList<Notice>> notices;
        std::optional<SoftBase> base;
    };
    struct InfoFields {
        std::optional<int> version;
        std::optional<QString> author, url, notice;
    };
    struct Info {
        InfoFields fields;
        std::optional<InfoFields> base;
    };
    struct Operation {
        int index = 0; // in the JSON array, for messages
        EntryOperation::Kind kind = EntryOperation::Kind::CloseGaps;
        int entry = 0;
        QString distinctName;
        int to = 0;
        std::optional<SoftBase> base;
    };
    // The entries of the document by number and by DistinctName, kept as the changes
    // add and rename entries, so each lookup costs the same however many there are.
    class Entries;

    void applyInfo(IniDocument& document, const QString& path, QStringList& conflicts) const;
    void applyEntry(IniDocument& document, const Entry& entry, const QString& path, Entries& entries,
                    QStringList& conflicts) const;
    // One change saved through the edit model, as the window saves it; each conflict
    // with the file named into conflicts, where being the change's place in the JSON.
    void applyOperations(IniDocument& document, const QString& path, const Entries& entries,
                         QStringList& conflicts) const;
    // The members of an entry the file changed since its base saw it.
    static QStringList changedMembers(const LoadedSoftEntry& now, const SoftBase& base);
    void save(const EntryEdit& edit, const QString& path, const QString& where, IniDocument& document,
              QStringList& conflicts) const;
    // The entry as the base saw it, from the entry as the file holds it now: each field
    // and notice the file changed since takes the base's value, so that what the JSON
    // changes is measured against the base and a change of the file where the JSON
    // changes too is a conflict.
    static LoadedSoftEntry baseEntry(const LoadedSoftEntry& now, const SoftBase& base);
    // The rows of an entry's notice editor that hold these notices.
    static QList<EditedNotice> noticeRows(const LoadedSoftEntry& loaded, const QList<Notice>& notices,
                                          const QString& where);

    QString m_name;
    std::optional<Info> m_info;
    QList<Entry> m_entries;
    QList<Operation> m_operations;
    mutable QStringList m_warnings;
};

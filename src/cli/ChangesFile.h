#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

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
class ChangesFile {
public:
    // Throws CliError (refused) for JSON that is not of that shape.
    static ChangesFile parse(const QByteArray& json, const QString& name);
    // Throws CliError for a refusal: a missing entry, a changed name, an empty
    // DistinctName, a character code page 932 cannot hold, an Info Version out of range.
    void applyTo(IniDocument& document, const QString& path) const;

private:
    struct Notice {
        QString build;
        QString text;
    };
    struct Entry {
        int index = 0; // in the JSON array, for messages
        std::optional<int> number;
        std::optional<QString> name, section;
        std::optional<QString> distinctName, displayName, version, update, getAt;
        std::optional<qint32> build;
        std::optional<bool> downGrade;
        std::optional<QList<Notice>> notices;
    };
    struct Info {
        std::optional<int> version;
        std::optional<QString> author, url, notice;
    };

    void applyInfo(IniDocument& document) const;
    void applyEntry(IniDocument& document, const Entry& entry, const QString& path) const;
    // The rows of an entry's notice editor that hold these notices.
    static QList<EditedNotice> noticeRows(const LoadedSoftEntry& loaded, const QList<Notice>& notices,
                                          const QString& where);

    QString m_name;
    std::optional<Info> m_info;
    QList<Entry> m_entries;
};

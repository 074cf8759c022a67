#include "ChangesFile.h"

#include "cli/CliError.h"
#include "cli/CliText.h"
#include "editor/EntryChange.h"
#include "editor/EntryProblem.h"
#include "editor/LineBreaks.h"
#include "editor/UpdateInfoFile.h"
#include "platform/Cp932.h"
#include "platform/IniDocument.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPair>
#include <QSet>
#include <cmath>
#include <limits>

namespace {

[[noreturn]] void refuse(const QString& message) {
    throw CliError(CliError::Failed, message + QStringLiteral("; nothing written"));
}

// Reads the members of one JSON object, each checked for its type; refuses members
// the shape does not know, so a misspelt field is not silently ignored.
class Members {
public:
    Members(const QJsonValue& value, QString where, std::initializer_list<const char*> known)
        : m_where(std::move(where)) {
        if (!value.isObject())
            refuse(QStringLiteral("%1 must be an object").arg(m_where));
        m_object = value.toObject();
        QSet<QString> names;
        for (const char* name : known)
            names.insert(QString::fromLatin1(name));
        for (const QString& key : m_object.keys()) {
            if (!names.contains(key))
                refuse(QStringLiteral("%1 has an unknown member \"%2\"").arg(m_where, key));
        }
    }

    bool has(const char* key) const { return m_object.contains(QLatin1String(key)); }
    QJsonValue value(const char* key) const { return m_object.value(QLatin1String(key)); }
    QString where(const char* key) const { return m_where + QLatin1Char('.') + QLatin1String(key); }

    std::optional<QString> text(const char* key) const {
        if (!has(key))
            return std::nullopt;
        if (!value(key).isString())
            refuse(QStringLiteral("%1 must be a string").arg(where(key)));
        return value(key).toString();
    }
    std::optional<qint32> integer(const char* key) const {
        if (!has(key))
            return std::nullopt;
        const double number = value(key).toDouble(std::numeric_limits<double>::quiet_NaN());
        if (!value(key).isDouble() || std::floor(number) != number ||
            number < double(std::numeric_limits<qint32>::min()) || number > double(std::numeric_limits<qint32>::max()))
            refuse(QStringLiteral("%1 must be an integer").arg(where(key)));
        return qint32(number);
    }
    std::optional<bool> boolean(const char* key) const {
        if (!has(key))
            return std::nullopt;
        if (!value(key).isBool())
            refuse(QStringLiteral("%1 must be true or false").arg(where(key)));
        return value(key).toBool();
    }
    QJsonArray array(const char* key) const {
        if (!value(key).isArray())
            refuse(QStringLiteral("%1 must be an array").arg(where(key)));
        return value(key).toArray();
    }

private:
    QString m_where;
    QJsonObject m_object;
};

// The bytes for a text: the file's own bytes when the text is what they show, so a
// value fed back unchanged stays byte for byte, even where it is not code page 932.
QByteArray bytesFor(const QString& text, const QByteArray& current, const QString& where) {
    if (text == CliText::fromFile(current))
        return current;
    return CliText::toFile(text, where);
}

// Whether a notice row of the JSON is saved under the key a loaded notice line holds.
bool sameNoticeKey(const LoadedNotice& loaded, const QByteArray& target) {
    return IniDocument::namesMatch(loaded.key, noticeKeyAndValue(target, {}).key);
}

} // namespace

ChangesFile ChangesFile::parse(const QByteArray& json, const QString& name) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        refuse(QStringLiteral("%1: not JSON (%2 at byte %3)").arg(name, error.errorString()).arg(error.offset));
    ChangesFile changes;
    changes.m_name = name;
    const Members root(document.isObject() ? QJsonValue(document.object()) : QJsonValue(), name,
                       {"info", "entries", "unreachable"});
    if (root.has("info")) {
        const Members info(root.value("info"), root.where("info"), {"version", "author", "url", "notice"});
        changes.m_info = Info{info.integer("version"), info.text("author"), info.text("url"), info.text("notice")};
    }
    if (!root.has("entries"))
        return changes;
    const QJsonArray entries = root.array("entries");
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QString where = root.where("entries") + QStringLiteral("[%1]").arg(i);
        const Members member(entries[i], where,
                             {"number", "section", "name", "distinctName", "displayName", "build", "version", "update",
                              "getAt", "downGrade", "notices"});
        Entry entry;
        entry.index = int(i);
        entry.number = member.integer("number");
        entry.section = member.text("section");
        entry.name = member.text("name");
        entry.distinctName = member.text("distinctName");
        entry.displayName = member.text("displayName");
        entry.build = member.integer("build");
        entry.version = member.text("version");
        entry.update = member.text("update");
        entry.getAt = member.text("getAt");
        entry.downGrade = member.boolean("downGrade");
        if (!entry.number && !entry.distinctName)
            refuse(QStringLiteral("%1 needs \"number\" or \"distinctName\"").arg(where));
        if (member.has("notices")) {
            QList<Notice> notices;
            const QJsonArray rows = member.array("notices");
            for (qsizetype k = 0; k < rows.size(); ++k) {
                const Members row(rows[k], member.where("notices") + QStringLiteral("[%1]").arg(k), {"build", "text"});
                const std::optional<QString> build = row.text("build");
                const std::optional<QString> text = row.text("text");
                if (!build || !text)
                    refuse(QStringLiteral("%1 needs \"build\" and \"text\"")
                               .arg(member.where("notices") + QStringLiteral("[%1]").arg(k)));
                notices << Notice{*build, *text};
            }
            entry.notices = notices;
        }
        changes.m_entries << entry;
    }
    return changes;
}

void ChangesFile::applyTo(IniDocument& document, const QString& path) const {
    if (m_info)
        applyInfo(document);
    for (const Entry& entry : m_entries)
        applyEntry(document, entry, path);
}

void ChangesFile::applyInfo(IniDocument& document) const {
    InfoEdit edit;
    const int fileVersion = document.ReadInteger("Info", "Version", minInfoVersion);
    if (m_info->version && *m_info->version != fileVersion) {
        if (*m_info->version < minInfoVersion || *m_info->version > maxInfoVersion)
            refuse(QStringLiteral("%1: info.version %2 is not from %3 to %4")
                       .arg(m_name)
                       .arg(*m_info->version)
                       .arg(minInfoVersion)
                       .arg(maxInfoVersion));
        edit.version = *m_info->version;
    }
    // A text that is what show prints is no change: show prints these values cut, as the
    // notifier reads them, and the whole value stays.
    auto changes = [](const std::optional<QString>& text, const QString& shown) { return text && *text != shown; };
    if (changes(m_info->author, CliText::fromFile(document.ReadString("Info", "Author", {}))))
        edit.author = CliText::toFile(*m_info->author, QStringLiteral("info.author"));
    if (changes(m_info->url, CliText::fromFile(document.ReadString("Info", "URL", {}))))
        edit.url = CliText::toFile(*m_info->url, QStringLiteral("info.url"));
    // show gives the notice's line breaks as "\n".
    const QString notice = CliText::fromFile(DecodeLineBreaks(document.ReadString("Info", "Notice", {})));
    if (changes(m_info->notice, QString(notice).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))))
        edit.notice = CliText::toFile(CliText::withCrLf(*m_info->notice), QStringLiteral("info.notice"));
    if (const auto problem = EntryProblem::inInfo(edit)) {
        const QString member = problem->field == EntryProblem::Field::Author ? QStringLiteral("author")
                               : problem->field == EntryProblem::Field::Url  ? QStringLiteral("url")
                                                                             : QStringLiteral("notice");
        throw CliError(CliError::Failed, CliText::refusal(*problem, QStringLiteral("info.") + member, QString()));
    }
    infoChange(loadInfo(document), edit).applyTo(document);
}

void ChangesFile::applyEntry(IniDocument& document, const Entry& entry, const QString& path) const {
    const QString where = QStringLiteral("entries[%1]").arg(entry.index);
    const int count = softEntryCount(document);
    int number = 0;
    if (entry.number) {
        number = *entry.number;
        if (number < 1 || number > count)
            refuse(QStringLiteral("%1: %2: there is no entry %3 (the file has %4)")
                       .arg(path, where)
                       .arg(number)
                       .arg(count));
        const QByteArray section = softSectionName(number);
        if (entry.section && *entry.section != QString::fromLatin1(section))
            refuse(QStringLiteral("%1: %2: entry %3 is [%4], not [%5]")
                       .arg(path, where)
                       .arg(number)
                       .arg(QString::fromLatin1(section), *entry.section));
        const QString now = CliText::fromFile(document.ReadString(section, "DistinctName", section));
        if (entry.name && *entry.name != now)
            refuse(QStringLiteral("%1: %2: entry %3 is now \"%4\", not \"%5\": the file changed since")
                       .arg(path, where)
                       .arg(number)
                       .arg(now, *entry.name));
    } else {
        const QByteArray name =
            Cp932::trimmed(CliText::toFile(*entry.distinctName, where + QStringLiteral(".distinctName")));
        if (name.isEmpty())
            refuse(QStringLiteral("%1: %2: an entry without number needs a DistinctName").arg(path, where));
        QList<int> matches;
        for (int n = 1; n <= count; ++n) {
            if (document.ReadString(softSectionName(n), "DistinctName", {}) == name)
                matches << n;
        }
        if (matches.size() > 1)
            refuse(QStringLiteral("%1: %2: entries %3 and %4 both have the DistinctName \"%5\"")
                       .arg(path, where)
                       .arg(matches[0])
                       .arg(matches[1])
                       .arg(*entry.distinctName));
        number = matches.isEmpty() ? count + 1 : matches.first();
    }

    const QByteArray section = softSectionName(number);
    const LoadedSoftEntry loaded = loadSoftEntry(document, section);
    SoftEntryFields after = loaded.fields;
    auto take = [&](const std::optional<QString>& text, QByteArray& field, const char* member) {
        if (text)
            field = bytesFor(*text, field, where + QLatin1Char('.') + QLatin1String(member));
    };
    take(entry.distinctName, after.distinctName, "distinctName");
    take(entry.displayName, after.displayName, "displayName");
    take(entry.version, after.version, "version");
    take(entry.update, after.update, "update");
    take(entry.getAt, after.getAt, "getAt");
    if (entry.build)
        after.build = *entry.build;
    if (entry.downGrade)
        after.downGrade = *entry.downGrade;
    // Notices beyond the key list are not shown, so the JSON cannot mean them.
    const QList<EditedNotice> rows =
        (entry.notices ? noticeRows(loaded, *entry.notices, where) : loaded.untouchedRows(false)) +
        loaded.untouchedRows(true);
    const EntryChange change = softEntryChange(loaded, after, rows);
    if (change.isEmpty())
        return;
    if (const auto problem = EntryProblem::inSoftEntry(after, rows)) {
        using Field = EntryProblem::Field;
        if (problem->field == Field::DistinctName && problem->problem.kind == ValueProblem::Kind::Blank)
            refuse(QStringLiteral("%1: %2: entry %3 needs a DistinctName").arg(path, where).arg(number));
        const QHash<Field, const char*> members = {
            {Field::DistinctName, "distinctName"},
            {Field::DisplayName, "displayName"},
            {Field::Version, "version"},
            {Field::Update, "update"},
            {Field::GetAt, "getAt"},
            {Field::NoticeTarget, "build"},
            {Field::NoticeText, "text"},
        };
        const QString member = QLatin1String(members.value(problem->field));
        const bool notice = problem->row >= 0;
        throw CliError(
            CliError::Failed,
            CliText::refusal(*problem,
                             notice ? QStringLiteral("%1.notices[%2].%3").arg(where).arg(problem->row).arg(member)
                                    : where + QLatin1Char('.') + member,
                             notice ? CliText::fromFile(rows[problem->row].row.target) : QString()));
    }
    change.applyTo(document);
}

QList<EditedNotice> ChangesFile::noticeRows(const LoadedSoftEntry& loaded, const QList<Notice>& notices,
                                            const QString& where) {
    QList<EditedNotice> rows(notices.size());
    QSet<int> taken;
    // A notice the entry holds as it is keeps its line, wherever the JSON lists it; an
    // entry may hold thousands, so each is looked up by what show prints for it.
    QHash<QPair<QString, QString>, QList<int>> shown;
    for (int k = int(loaded.notices.size()) - 1; k >= 0; --k) {
        if (loaded.notices[k].hidden)
            continue;
        const NoticeLine row = loaded.notices[k].row();
        shown[{CliText::fromFile(row.target), CliText::fromFile(row.message)}].append(k);
    }
    for (qsizetype i = 0; i < notices.size(); ++i) {
        const auto found = shown.find({notices[i].build, notices[i].text});
        if (found == shown.end() || found->isEmpty())
            continue;
        const int k = found->takeLast();
        rows[i] = {k, loaded.notices[k].row()};
        taken.insert(k);
    }
    // A changed one is written into the line of its key; the others are added.
    for (qsizetype i = 0; i < notices.size(); ++i) {
        if (rows[i].origin >= 0)
            continue;
        const QString at = where + QStringLiteral(".notices[%1]").arg(i);
        rows[i].row = {Cp932::trimmed(CliText::toFile(notices[i].build, at + QStringLiteral(".build"))),
                       CliText::toFile(notices[i].text, at + QStringLiteral(".text"))};
        for (int k = 0; k < loaded.notices.size(); ++k) {
            if (!loaded.notices[k].hidden && !taken.contains(k) &&
                sameNoticeKey(loaded.notices[k], rows[i].row.target)) {
                rows[i].origin = k;
                taken.insert(k);
                break;
            }
        }
    }
    return rows;
}

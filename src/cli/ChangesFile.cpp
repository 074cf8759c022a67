/*
 * Reads a JSON changes file and applies it to an IniDocument: Info fields, soft entries found by
 * number or DistinctName, and whole-entry operations (remove, copy, move, renumber). parse checks
 * the JSON syntax and duplicate members, then reads every object through Members, which refuses
 * unknown members and wrong types and names the place in the JSON. applyTo applies Info first,
 * then each entry in JSON order, then the operations, all against the same document. Entries
 * tracks the entry count, an index of DistinctNames and which JSON entry changed which number, and
 * it is shared by the entry and operation steps. Where a "base" says what the JSON saw, only
 * differences from it count as changes, and fields the file changed since then are collected as
 * conflicts that are refused together unless force is given.
 */
#include "ChangesFile.h"

#include "cli/CliError.h"
#include "cli/CliText.h"
#include "cli/JsonDuplicates.h"
#include "editor/EntryChange.h"
#include "editor/EntryEdit.h"
#include "editor/EntryProblem.h"
#include "editor/LineBreaks.h"
#include "editor/UpdateInfoFile.h"
#include "editor/ValueProblem.h"
#include "platform/Cp932.h"
#include "platform/IniDocument.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPair>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace {

// Every refusal ends in a CliError of kind Failed; being [[noreturn]], it can end a branch that
// would otherwise need a value.
[[noreturn]] void refuse(const QString& message) {
    throw CliError(CliError::Failed, message + QStringLiteral("; nothing written"));
}

// Reads the members of one JSON object, each checked for its type; refuses members
// the shape does not know, so a misspelt field is not silently ignored. Its place in the
// JSON is put into words only for a refusal.
class Members {
public:
    // The root object, named as the file it came from.
    Members(const QJsonValue& value, const QString& name, std::initializer_list<const char*> known) : m_name(name) {
        // The constructor reads the object straight away, so a wrong type or an unknown member is
        // refused before any member is read.
        read(value, known);
    }
    // The object parent holds as key, or as element index of the array key.
    Members(const QJsonValue& value, const Members& parent, const char* key, qsizetype index,
            std::initializer_list<const char*> known)
        : m_parent(&parent), m_key(key), m_index(index) {
        // Only a pointer to parent is kept, so the parent must outlive this object; each place
        // that builds one here creates it after its parent in the same or an inner scope.
        read(value, known);
    }

    bool has(const char* key) const { return m_object.contains(QLatin1String(key)); }
    QJsonValue value(const char* key) const { return m_object.value(QLatin1String(key)); }
    // The path is only built when a refusal needs it, by walking up the parents. Example: the root
    // "c.json" holding element 3 of "entries", whose "notices" element 1 is this object, gives
    // "c.json.entries[3].notices[1]"; an index of -1 marks a plain member with no brackets.
    QString where() const {
        if (!m_parent)
            return m_name;
        const QString member = m_parent->where(m_key);
        return m_index < 0 ? member : member + QStringLiteral("[%1]").arg(m_index);
    }
    QString where(const char* key) const { return where() + QLatin1Char('.') + QLatin1String(key); }

    // An absent member gives nothing, and a member of any other type, null included, is refused.
    std::optional<QString> text(const char* key) const {
        const QJsonValue member = value(key);
        if (member.isUndefined())
            return std::nullopt;
        if (!member.isString())
            refuse(QStringLiteral("%1 must be a string").arg(where(key)));
        return member.toString();
    }
    std::optional<qint32> integer(const char* key) const {
        const QJsonValue member = value(key);
        if (member.isUndefined())
            return std::nullopt;
        // With the NaN default, a non-number also fails the floor test; fractions are refused too.
        // Example: 3.0 gives 3, while 3.5 and 1e10 are refused, and the range check accepts
        // -2147483648 but refuses 2147483648.
        const double number = member.toDouble(std::numeric_limits<double>::quiet_NaN());
        if (!member.isDouble() || std::floor(number) != number || number < double(std::numeric_limits<qint32>::min()) ||
            number > double(std::numeric_limits<qint32>::max()))
            refuse(QStringLiteral("%1 must be an integer").arg(where(key)));
        return qint32(number);
    }
    std::optional<bool> boolean(const char* key) const {
        const QJsonValue member = value(key);
        if (member.isUndefined())
            return std::nullopt;
        if (!member.isBool())
            refuse(QStringLiteral("%1 must be true or false").arg(where(key)));
        return member.toBool();
    }
    // Unlike the readers above, an absent member is refused here as well, so callers that allow it
    // check has() first.
    QJsonArray array(const char* key) const {
        const QJsonValue member = value(key);
        if (!member.isArray())
            refuse(QStringLiteral("%1 must be an array").arg(where(key)));
        return member.toArray();
    }

private:
    // Every member the object holds must be in known; for example a misspelt "distinctname" is
    // refused rather than ignored.
    void read(const QJsonValue& value, std::initializer_list<const char*> known) {
        if (!value.isObject())
            refuse(QStringLiteral("%1 must be an object").arg(where()));
        m_object = value.toObject();
        for (auto member = m_object.constBegin(); member != m_object.constEnd(); ++member) {
            const QString key = member.key();
            if (std::none_of(known.begin(), known.end(),
                             [&key](const char* name) { return key == QLatin1String(name); }))
                refuse(QStringLiteral("%1 has an unknown member \"%2\"").arg(where(), key));
        }
    }

    QString m_name;
    const Members* m_parent = nullptr;
    const char* m_key = nullptr;
    qsizetype m_index = -1;
    QJsonObject m_object;
};

// The bytes for a text: the file's own bytes when the text is what they show, so a
// value fed back unchanged stays byte for byte, even where it is not code page 932.
QByteArray bytesFor(const QString& text, const QByteArray& current, const QString& where) {
    // Example: bytes that are not code page 932 show with U+FFFD; a JSON value equal to that shown
    // text keeps the original bytes instead of being converted, which could fail or change them.
    if (text == CliText::fromFile(current))
        return current;
    return CliText::toFile(text, where);
}

// Whether a notice row of the JSON is saved under the key a loaded notice line holds.
bool sameNoticeKey(const LoadedNotice& loaded, const QByteArray& target) {
    // The JSON row's key comes from its build with an empty value, and namesMatch decides whether
    // it equals the loaded line's key.
    return IniDocument::namesMatch(loaded.key, noticeKeyAndValue(target, {}).key);
}

// What show prints for the Info notice: its "#r" breaks as "\n".
QString shownInfoNotice(const IniDocument& document) {
    // Normalising CRLF to "\n" makes this text comparable with the notice the JSON gives.
    return CliText::fromFile(DecodeLineBreaks(document.ReadString("Info", "Notice", {})))
        .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// The value a base stands for, for a key whose value the file changed since: the base's
// own bytes, or, where it had bytes that show as U+FFFD, a value that cannot be the file's.
QByteArray baseValue(const QString& shown, const QByteArray& now) {
    // Example: a base that showed "A" against file bytes "B" gives "A". When the shown text cannot
    // be converted back, or converts to the file's own bytes, the file's bytes with one byte
    // appended are used, so the result always differs from now.
    const std::optional<QByteArray> bytes = CliText::bytesOf(shown);
    return bytes && *bytes != now ? *bytes : now + '\x7f';
}

// True when what the base saw differs from what the file holds now, as show prints both.
bool changedSince(const QString& base, const QByteArray& now) {
    // Unchanged if either the shown text or the converted bytes match; for example a base that
    // printed U+FFFD for bytes the file still holds matches through its shown text.
    return base != CliText::fromFile(now) && CliText::bytesOf(base) != now;
}

// Maps an INI key of a soft entry to its JSON member name; any other key gives an empty string.
QString member(const QByteArray& key) {
    static const QHash<QByteArray, QString> members = {
        {"DistinctName", QStringLiteral("distinctName")},
        {"DisplayName", QStringLiteral("displayName")},
        {"Build", QStringLiteral("build")},
        {"Version", QStringLiteral("version")},
        {"Update", QStringLiteral("update")},
        {"GetAt", QStringLiteral("getAt")},
        {"DownGrade", QStringLiteral("downGrade")},
    };
    return members.value(key);
}

// Two rows saved under one notice key would leave one line, whichever came last.
void refuseSharedKeys(const QList<QPair<QString, QString>>& rows, const QString& where) {
    // Maps each key, lowercased, to the first row that used it; lowercasing makes builds whose
    // keys differ only in case count as one key.
    QHash<QByteArray, int> first;
    for (int i = 0; i < rows.size(); ++i) {
        // The place is put into words only for a build the file cannot hold.
        const std::optional<QByteArray> bytes = Cp932::fromUnicode(rows[i].first);
        const QByteArray build =
            bytes ? *bytes : CliText::toFile(rows[i].first, where + QStringLiteral(".notices[%1].build").arg(i));
        // Keys are made from the trimmed build, as noticeRows saves it, so blanks around a build
        // cannot hide a clash.
        const QByteArray key = noticeKeyAndValue(Cp932::trimmed(build), {}).key;
        const auto found = first.constFind(key.toLower());
        if (found != first.cend())
            refuse(QStringLiteral("%1: notices[%2] and notices[%3] are both for build \"%4\", saved under one key; "
                                  "give one notice per build")
                       .arg(where)
                       .arg(*found)
                       .arg(i)
                       .arg(rows[i].first));
        first.insert(key.toLower(), i);
    }
}

// The member of an entry that holds the field at fault, a notice's as "notices[2].build".
QString fieldMember(const EntryProblem& problem) {
    using Field = EntryProblem::Field;
    // A field not in this table gives an empty member name.
    static const QHash<Field, const char*> members = {
        {Field::DistinctName, "distinctName"},
        {Field::DisplayName, "displayName"},
        {Field::Version, "version"},
        {Field::Update, "update"},
        {Field::GetAt, "getAt"},
        {Field::NoticeTarget, "build"},
        {Field::NoticeText, "text"},
    };
    const QString name = QLatin1String(members.value(problem.field));
    // Example: a NoticeTarget problem in row 2 gives "notices[2].build"; a field of the entry
    // itself (row below 0) gives just its name.
    return problem.row >= 0 ? QStringLiteral("notices[%1].%2").arg(problem.row).arg(name) : name;
}

// A conflict as the refusal names it: where, what the file holds now, what the JSON writes.
QString conflictText(const QString& where, const EntryChange::Conflict& conflict) {
    // An empty fileValue is read as the key having left the file.
    const QString file = conflict.fileValue.isEmpty()
                             ? QStringLiteral("the file no longer holds it")
                             : QStringLiteral("the file now holds \"%1\"").arg(CliText::fromFile(conflict.fileValue));
    const QString own = conflict.removal ? QStringLiteral("the JSON removes it")
                                         : QStringLiteral("the JSON \"%1\"").arg(CliText::fromFile(conflict.ownValue));
    return QStringLiteral("%1 (%2, %3)").arg(where, file, own);
}

} // namespace

// The entries by number and DistinctName. The names are indexed the first time an entry
// is looked up by name, once, and kept as the changes go on.
class ChangesFile::Entries {
public:
    // The count is taken from the document once and then only grows through saved().
    explicit Entries(const IniDocument& document) : m_document(document), m_count(softEntryCount(document)) {}

    int count() const { return m_count; }
    QList<int> named(const QByteArray& name) {
        // Built on the first lookup by name: numbers are appended in rising order, so each name's
        // list is sorted, and insert() keeps it that way.
        if (!m_indexed) {
            for (int n = 1; n <= m_count; ++n)
                m_names[nameOf(n)].append(n);
            m_indexed = true;
        }
        return m_names.value(name);
    }
    // After entry number was saved, its name as it was before.
    void saved(int number, const QByteArray& before) {
        // An existing entry is moved to its new name's list only when the index exists; before
        // that, the first named() call reads the names as they are by then.
        if (number <= m_count) {
            const QByteArray now = nameOf(number);
            if (m_indexed && now != before) {
                m_names[before].removeOne(number);
                insert(now, number);
            }
            return;
        }
        // A new entry; one that fills a gap brings the sections after it back.
        while (m_document.SectionExists(softSectionName(m_count + 1))) {
            ++m_count;
            if (m_indexed)
                insert(nameOf(m_count), m_count);
        }
    }
    // The raw DistinctName bytes; empty when the key is absent.
    QByteArray nameOf(int number) const { return m_document.ReadString(softSectionName(number), "DistinctName", {}); }
    // The JSON entry that changed an entry already, if any.
    std::optional<int> changedBy(int number) const {
        // Maps an entry number to the index of the JSON entry that changed it, so a second JSON
        // entry for the same number can be refused with both indexes.
        const auto found = m_changed.constFind(number);
        return found == m_changed.cend() ? std::nullopt : std::optional(*found);
    }
    void changing(int number, int index) { m_changed.insert(number, index); }

private:
    void insert(const QByteArray& name, int number) {
        QList<int>& numbers = m_names[name];
        // lower_bound keeps each name's numbers in ascending order, so matches[0] and matches[1]
        // in a refusal are the two lowest numbers.
        numbers.insert(std::lower_bound(numbers.begin(), numbers.end(), number) - numbers.begin(), number);
    }

    const IniDocument& m_document;
    int m_count = 0;
    bool m_indexed = false;
    QHash<QByteArray, QList<int>> m_names;
    QHash<int, int> m_changed;
};

ChangesFile ChangesFile::parse(const QByteArray& json, const QString& name) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // The refusal gives Qt's description and the byte offset of the error.
    if (error.error != QJsonParseError::NoError)
        refuse(QStringLiteral("%1: not JSON (%2 at byte %3)").arg(name, error.errorString()).arg(error.offset));
    // QJsonDocument keeps one copy of a member given twice; which one was meant is unknown.
    if (const std::optional<QString> place = JsonDuplicates::first(json))
        refuse(QStringLiteral("%1.%2: the member is given twice").arg(name, *place));
    ChangesFile changes;
    changes.m_name = name;
    // A document that is not an object becomes an undefined value, which Members refuses as "must
    // be an object" under the file's name.
    const Members root(document.isObject() ? QJsonValue(document.object()) : QJsonValue(), name,
                       {"info", "entries", "operations", "unreachable"});
    if (root.has("info")) {
        const Members info(root.value("info"), root, "info", -1, {"version", "author", "url", "notice", "base"});
        Info read{{info.integer("version"), info.text("author"), info.text("url"), info.text("notice")}, std::nullopt};
        if (info.has("base")) {
            const Members base(info.value("base"), info, "base", -1, {"version", "author", "url", "notice"});
            read.base = InfoFields{base.integer("version"), base.text("author"), base.text("url"), base.text("notice")};
            // A base stands for all four Info values as the JSON saw them, so a partial one is
            // refused.
            if (!read.base->version || !read.base->author || !read.base->url || !read.base->notice)
                refuse(
                    QStringLiteral("%1 needs \"version\", \"author\", \"url\" and \"notice\"").arg(info.where("base")));
        }
        changes.m_info = read;
    }
    // Shared by entries and bases: the "notices" member must be an array, and each row must have
    // both a build and a text.
    const auto notices = [](const Members& member) {
        QList<Notice> notices;
        const QJsonArray rows = member.array("notices");
        for (qsizetype k = 0; k < rows.size(); ++k) {
            const Members row(rows[k], member, "notices", k, {"build", "text"});
            const std::optional<QString> build = row.text("build");
            const std::optional<QString> text = row.text("text");
            if (!build || !text)
                refuse(QStringLiteral("%1 needs \"build\" and \"text\"").arg(row.where()));
            notices << Notice{*build, *text};
        }
        return notices;
    };
    // What show --json printed for an entry as its base: every field and its notices.
    const auto softBase = [&notices](const Members& member) -> std::optional<SoftBase> {
        if (!member.has("base"))
            return std::nullopt;
        const Members base(
            member.value("base"), member, "base", -1,
            {"distinctName", "displayName", "build", "version", "update", "getAt", "downGrade", "notices"});
        const auto distinctName = base.text("distinctName"), displayName = base.text("displayName"),
                   version = base.text("version"), update = base.text("update"), getAt = base.text("getAt");
        const auto build = base.integer("build");
        const auto downGrade = base.boolean("downGrade");
        if (!distinctName || !displayName || !version || !update || !getAt || !build || !downGrade ||
            !base.has("notices"))
            refuse(QStringLiteral("%1 needs every field of the entry and its notices").arg(member.where("base")));
        return SoftBase{*distinctName, *displayName, *version, *update, *getAt, *build, *downGrade, notices(base)};
    };
    // "operations" is optional; an empty array leaves nothing for applyOperations to do.
    const QJsonArray operations = root.has("operations") ? root.array("operations") : QJsonArray();
    for (qsizetype k = 0; k < operations.size(); ++k) {
        const Members member(operations[k], root, "operations", k, {"op", "entry", "distinctName", "to", "base"});
        const std::optional<QString> op = member.text("op");
        using Kind = EntryOperation::Kind;
        // The JSON's "renumber" corresponds to closing the gaps in the numbering.
        static const QHash<QString, Kind> kinds = {{QStringLiteral("remove"), Kind::Remove},
                                                   {QStringLiteral("copy"), Kind::Copy},
                                                   {QStringLiteral("move"), Kind::Move},
                                                   {QStringLiteral("renumber"), Kind::CloseGaps}};
        if (!op || !kinds.contains(*op))
            refuse(QStringLiteral("%1: \"%2\" is no operation (remove, copy, move or renumber)")
                       .arg(member.where("op"), op.value_or(QString())));
        // Number, name and target start at zero or empty and are filled below for every kind
        // except renumber.
        Operation operation{int(k), kinds.value(*op), 0, {}, 0, softBase(member)};
        const std::optional<qint32> entry = member.integer("entry");
        const std::optional<QString> name = member.text("distinctName");
        const std::optional<qint32> to = member.integer("to");
        if (operation.kind == Kind::CloseGaps) {
            // Renumber acts on the whole file, so any entry, name, target or base given with it is
            // refused.
            if (entry || name || to || operation.base)
                refuse(QStringLiteral("%1: renumber names no entry; give only \"op\"").arg(member.where()));
        } else {
            // The name makes sure the number still means the entry the JSON saw.
            if (!entry || !name)
                refuse(QStringLiteral("%1 needs \"entry\" and \"distinctName\": the entry's number and name as "
                                      "the JSON saw them")
                           .arg(member.where()));
            // The comparison refuses both a move without "to" and "to" on any other operation.
            if ((operation.kind == Kind::Move) != to.has_value())
                refuse(operation.kind == Kind::Move
                           ? QStringLiteral("%1 needs \"to\": the number the entry gets").arg(member.where())
                           : QStringLiteral("%1: only move takes \"to\"").arg(member.where()));
            operation.entry = *entry;
            operation.distinctName = *name;
            operation.to = to.value_or(0);
        }
        changes.m_operations.append(operation);
    }
    if (!root.has("entries"))
        return changes;
    const QJsonArray entries = root.array("entries");
    changes.m_entries.reserve(entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const Members member(entries[i], root, "entries", i,
                             {"number", "section", "name", "distinctName", "displayName", "build", "version", "update",
                              "getAt", "downGrade", "notices", "base"});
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
        // A number names an existing entry directly; a DistinctName alone finds its entry or, with
        // no match, adds a new one.
        if (!entry.number && !entry.distinctName)
            refuse(QStringLiteral("%1 needs \"number\" or \"distinctName\"").arg(member.where()));
        // Without "notices" the member stays empty, and applyEntry then keeps the entry's loaded
        // rows.
        if (member.has("notices"))
            entry.notices = notices(member);
        entry.base = softBase(member);
        changes.m_entries.append(std::move(entry));
    }
    return changes;
}

void ChangesFile::applyTo(IniDocument& document, const QString& path, bool force) const {
    // The warnings are cleared at the start, so they describe this application only.
    m_warnings.clear();
    QStringList conflicts;
    // The order matters: entries can add sections that operations then count, and operations check
    // through the shared Entries whether an entry they remove was also changed.
    if (m_info)
        applyInfo(document, path, conflicts);
    Entries entries(document);
    for (const Entry& entry : m_entries)
        applyEntry(document, entry, path, entries, conflicts);
    applyOperations(document, path, entries, conflicts);
    // With force, the conflicting values were already written by save() and the conflicts are just
    // dropped; without it nothing conflicting passes.
    if (!conflicts.isEmpty() && !force)
        refuse(QStringLiteral("%1: the file changed since the JSON was taken where the JSON changes it too: %2; "
                              "give --force to write the JSON's values over the file's")
                   .arg(path, conflicts.join(QStringLiteral("; "))));
}

void ChangesFile::applyInfo(IniDocument& document, const QString& path, QStringList& conflicts) const {
    const InfoFields& json = m_info->fields;
    const std::optional<InfoFields>& base = m_info->base;
    // With a base, only what differs from it is the JSON's change.
    auto given = [&base](const auto& value, const auto& before) { return value && (!base || *value != *before); };
    LoadedInfo loaded = loadInfo(document);
    const QString author = CliText::fromFile(document.ReadString("Info", "Author", {}));
    const QString url = CliText::fromFile(document.ReadString("Info", "URL", {}));
    const QString notice = shownInfoNotice(document);
    const int fileVersion = document.ReadInteger("Info", "Version", minInfoVersion);
    // The loaded values are replaced by the base's where the file changed since, so EntryEdit sees
    // the file's change as a conflict wherever the JSON changes that value too.
    if (base) {
        // What the file changed since is measured against the base's values.
        if (*base->version != fileVersion)
            loaded.version = QByteArray::number(*base->version);
        if (*base->author != author)
            loaded.author = baseValue(*base->author, loaded.author);
        if (*base->url != url)
            loaded.url = baseValue(*base->url, loaded.url);
        if (*base->notice != notice)
            loaded.notice = loaded.notice + '\x7f';
    }
    InfoEdit edit;
    // The range is checked only for a version that would actually be written; an unchanged
    // out-of-range version in the file is left alone.
    if (given(json.version, base ? base->version : json.version) && *json.version != fileVersion) {
        if (*json.version < minInfoVersion || *json.version > maxInfoVersion)
            refuse(QStringLiteral("%1: info.version %2 is not from %3 to %4")
                       .arg(m_name)
                       .arg(*json.version)
                       .arg(minInfoVersion)
                       .arg(maxInfoVersion));
        edit.version = *json.version;
    }
    // A text that is what show prints is no change: show prints these values cut, as the
    // notifier reads them, and the whole value stays.
    auto changes = [&](const std::optional<QString>& text, const std::optional<QString>& before, const QString& shown) {
        return given(text, base ? before : text) && *text != shown;
    };
    if (changes(json.author, base ? base->author : std::nullopt, author))
        edit.author = CliText::toFile(*json.author, QStringLiteral("info.author"));
    if (changes(json.url, base ? base->url : std::nullopt, url))
        edit.url = CliText::toFile(*json.url, QStringLiteral("info.url"));
    if (changes(json.notice, base ? base->notice : std::nullopt, notice))
        edit.notice = CliText::toFile(CliText::withCrLf(*json.notice), QStringLiteral("info.notice"));
    // Only the first problem is refused, named as info.author, info.url or info.notice, with the
    // JSON's own text as the value.
    if (const auto problem = EntryProblem::inInfo(edit)) {
        const QString name = problem->field == EntryProblem::Field::Author ? QStringLiteral("author")
                             : problem->field == EntryProblem::Field::Url  ? QStringLiteral("url")
                                                                           : QStringLiteral("notice");
        const std::optional<QString>& value = problem->field == EntryProblem::Field::Author ? json.author
                                              : problem->field == EntryProblem::Field::Url  ? json.url
                                                                                            : json.notice;
        throw CliError(CliError::Failed,
                       CliText::refusal(*problem, QStringLiteral("info.") + name, value.value_or(QString())));
    }
    const EntryEdit change = EntryEdit::info(loaded, edit, edit);
    // Long values are still saved; they only produce a warning that gives their size and the
    // number of bytes the notifier reads.
    for (const EntryProblem::LongValue& value : EntryProblem::longValuesIn(edit))
        m_warnings << QStringLiteral("info.%1: %2 bytes, of which the notifier reads the first %3")
                          .arg(value.field == EntryProblem::Field::Author ? QStringLiteral("author")
                               : value.field == EntryProblem::Field::Url  ? QStringLiteral("url")
                                                                          : QStringLiteral("notice"))
                          .arg(value.bytes)
                          .arg(IniDocument::maxValueBytes);
    save(change, path, QStringLiteral("info"), document, conflicts);
}

void ChangesFile::applyEntry(IniDocument& document, const Entry& entry, const QString& path, Entries& entries,
                             QStringList& conflicts) const {
    const QString where = QStringLiteral("entries[%1]").arg(entry.index);
    // The count includes any entries added by earlier JSON entries, because Entries grows as they
    // are saved.
    const int count = entries.count();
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
        const QByteArray name = entries.nameOf(number);
        // An entry without a DistinctName is compared by its section name, so "name" must be given
        // as that name.
        const QString now = CliText::fromFile(name.isEmpty() ? section : name);
        if (entry.name && *entry.name != now)
            refuse(QStringLiteral("%1: %2: entry %3 is now \"%4\", not \"%5\": the file changed since")
                       .arg(path, where)
                       .arg(number)
                       .arg(now, *entry.name));
    } else {
        // The name is converted and trimmed before lookup, so surrounding blanks cannot name a
        // different entry.
        const QByteArray name =
            Cp932::trimmed(CliText::toFile(*entry.distinctName, where + QStringLiteral(".distinctName")));
        if (name.isEmpty())
            refuse(QStringLiteral("%1: %2: an entry without number needs a DistinctName").arg(path, where));
        const QList<int> matches = entries.named(name);
        // A name that two entries share is ambiguous and refused, giving the two lowest numbers.
        if (matches.size() > 1)
            refuse(QStringLiteral("%1: %2: entries %3 and %4 both have the DistinctName \"%5\"")
                       .arg(path, where)
                       .arg(matches[0])
                       .arg(matches[1])
                       .arg(*entry.distinctName));
        // No match adds a new entry after the current last one.
        number = matches.isEmpty() ? count + 1 : matches.first();
    }
    if (const std::optional<int> earlier = entries.changedBy(number))
        refuse(QStringLiteral("%1: %2: entry %3 is changed by entries[%4] too; give each entry once")
                   .arg(path, where)
                   .arg(number)
                   .arg(*earlier));
    // Recorded before any check that could still refuse, so operations later see this number as
    // changed even if the edit turns out empty.
    entries.changing(number, entry.index);

    const QByteArray section = softSectionName(number);
    const LoadedSoftEntry now = loadSoftEntry(document, section);
    // A base means the entry was seen in the file, so an entry that no longer exists there cannot
    // be what the JSON meant.
    if (entry.base && !now.exists)
        refuse(QStringLiteral("%1: %2: the entry \"%3\" is gone from the file since the JSON was taken")
                   .arg(path, where, entry.base->distinctName));
    // An entry is known by its DistinctName: under another one the section holds another
    // entry (as after renumbering), which no answer may write into.
    if (entry.base && changedSince(entry.base->distinctName, now.fields.distinctName))
        refuse(QStringLiteral("%1: %2: entry %3 is now \"%4\", not \"%5\" as the JSON's base saw it: the file "
                              "changed since")
                   .arg(path, where)
                   .arg(number)
                   .arg(CliText::fromFile(now.fields.distinctName), entry.base->distinctName));
    // Against a base, the edit is measured from what the JSON saw; otherwise it is measured from
    // the file as it is now.
    const LoadedSoftEntry loaded = entry.base ? baseEntry(now, *entry.base) : now;
    SoftEntryFields after = loaded.fields;
    const std::optional<SoftBase>& base = entry.base;
    auto take = [&](const std::optional<QString>& text, QByteArray SoftEntryFields::*field, const char* name,
                    const QString SoftBase::*before) {
        // A field is written only if given and, with a base, different from it; bytesFor compares
        // against the file's current bytes, so an unchanged value is written back byte for byte.
        if (text && (!base || *text != (*base).*before))
            after.*field = bytesFor(*text, now.fields.*field, where + QLatin1Char('.') + QLatin1String(name));
    };
    take(entry.distinctName, &SoftEntryFields::distinctName, "distinctName", &SoftBase::distinctName);
    take(entry.displayName, &SoftEntryFields::displayName, "displayName", &SoftBase::displayName);
    take(entry.version, &SoftEntryFields::version, "version", &SoftBase::version);
    take(entry.update, &SoftEntryFields::update, "update", &SoftBase::update);
    take(entry.getAt, &SoftEntryFields::getAt, "getAt", &SoftBase::getAt);
    if (entry.build && (!base || *entry.build != base->build))
        after.build = *entry.build;
    if (entry.downGrade && (!base || *entry.downGrade != base->downGrade))
        after.downGrade = *entry.downGrade;
    // Two rows under one key would collapse into one line, so this is refused before any rows are
    // built.
    if (entry.notices) {
        QList<QPair<QString, QString>> given;
        for (const Notice& notice : *entry.notices)
            given.append({notice.build, notice.text});
        refuseSharedKeys(given, where);
    }
    // Notices beyond the key list are not shown, so the JSON cannot mean them.
    const QList<EditedNotice> rows =
        (entry.notices ? noticeRows(loaded, *entry.notices, where) : loaded.untouchedRows(false)) +
        loaded.untouchedRows(true);
    const EntryEdit change = EntryEdit::soft(loaded, after, rows);
    // An edit that changes nothing is not saved, and Entries is not told of a save.
    if (change.change().isEmpty())
        return;
    if (const auto problem = EntryProblem::inEdit(loaded, after, rows)) {
        using Field = EntryProblem::Field;
        // A blank DistinctName gets its own message; every other problem is named by its member,
        // with the offending value as it would be written.
        if (problem->field == Field::DistinctName && problem->problem.kind == ValueProblem::Kind::Blank)
            refuse(QStringLiteral("%1: %2: entry %3 needs a DistinctName").arg(path, where).arg(number));
        throw CliError(CliError::Failed, CliText::refusal(*problem, where + QLatin1Char('.') + fieldMember(*problem),
                                                          CliText::fromFile(problem->valueIn(after, rows))));
    }
    for (const EntryProblem::LongValue& value : EntryProblem::longValuesIn(loaded, after, rows))
        m_warnings << QStringLiteral("%1.%2: %3 bytes, of which the notifier reads the first %4")
                          .arg(where, fieldMember(EntryProblem{value.field, value.row, {}}))
                          .arg(value.bytes)
                          .arg(IniDocument::maxValueBytes);
    // The name from before the save lets Entries move the number in its index when the save
    // renamed it.
    const QByteArray nameBefore = entries.nameOf(number);
    save(change, path, where, document, conflicts);
    entries.saved(number, nameBefore);
}

void ChangesFile::save(const EntryEdit& edit, const QString& path, const QString& where, IniDocument& document,
                       QStringList& conflicts) const {
    // The file was found holding text before the first change: every save goes into it.
    SaveOutcome outcome = edit.saveInto(document);
    // Each conflict is named by member: a notice as "notices, " and its key, an Info key
    // lowercased (so "URL" becomes "url"), and an entry key through member().
    if (outcome.kind == SaveOutcome::Kind::Conflicted) {
        for (const EntryChange::Conflict& conflict : outcome.conflicts) {
            using Kind = EntryChange::Conflict::Kind;
            const QString name = conflict.kind == Kind::Notice
                                     ? QStringLiteral("notices, ") + CliText::fromFile(conflict.key)
                                 : where == QLatin1String("info") ? QString::fromLatin1(conflict.key).toLower()
                                                                  : member(conflict.key);
            conflicts << conflictText(where + QLatin1Char('.') + name, conflict);
        }
        // Written as the JSON has it, kept only when --force lets the conflicts be.
        if (outcome.overwriteOffered)
            outcome = edit.saveInto(document, outcome.conflicts);
    }
    // Any outcome other than Written or Unnamed is refused as an entry that can no longer be found
    // in one place.
    if (outcome.kind == SaveOutcome::Kind::Unnamed)
        refuse(QStringLiteral("%1: %2: the entry needs a DistinctName").arg(path, where));
    if (outcome.kind != SaveOutcome::Kind::Written)
        refuse(QStringLiteral("%1: %2: the entry the JSON names no longer stands in one place in the file")
                   .arg(path, where));
}

void ChangesFile::applyOperations(IniDocument& document, const QString& path, const Entries& entries,
                                  QStringList& conflicts) const {
    if (m_operations.isEmpty())
        return;
    // Counted after the entries were applied, so it includes the entries they added.
    const int count = softEntryCount(document);
    // The entries as the JSON numbered them, in their order now; 0 for one the JSON did
    // not see (a copy, a section a closed gap brought back).
    QList<int> order(count);
    std::iota(order.begin(), order.end(), 1);
    QHash<int, int> named;
    std::optional<int> renumbered;
    for (const Operation& operation : m_operations) {
        const QString where = QStringLiteral("operations[%1]").arg(operation.index);
        EntryOperation::Outcome outcome;
        try {
            if (operation.kind == EntryOperation::Kind::CloseGaps) {
                // Closing the gaps twice is refused, and the first renumber operation is named in
                // the message.
                if (renumbered)
                    refuse(QStringLiteral("%1: %2: operations[%3] closes the gaps already; give it once")
                               .arg(path, where)
                               .arg(*renumbered));
                renumbered = operation.index;
                outcome = EntryOperation::closeGaps().applyTo(document);
                // New numbers at the end are filled with 0, which no JSON number matches.
                order.resize(outcome.countAfter, 0);
                continue;
            }
            // Numbers are checked against the count at the start, because operations use the
            // numbering the JSON saw.
            if (operation.entry < 1 || operation.entry > count)
                refuse(QStringLiteral("%1: %2: there is no entry %3 (the file has %4)")
                           .arg(path, where)
                           .arg(operation.entry)
                           .arg(count));
            // Each entry may be named by one operation only, which also keeps indexOf below from
            // looking for an entry already removed.
            if (const auto earlier = named.constFind(operation.entry); earlier != named.cend())
                refuse(QStringLiteral("%1: %2: entry %3 is named by operations[%4] too; give one operation per entry")
                           .arg(path, where)
                           .arg(operation.entry)
                           .arg(*earlier));
            named.insert(operation.entry, operation.index);
            const std::optional<int> changer = entries.changedBy(operation.entry);
            // Removing an entry that an entries item changes would discard that change, so the two
            // are refused together; copy and move go ahead.
            if (changer && operation.kind == EntryOperation::Kind::Remove)
                refuse(QStringLiteral("%1: %2: entries[%3] changes entry %4, which this removes; give one of them")
                           .arg(path, where)
                           .arg(*changer)
                           .arg(operation.entry));
            // The JSON number is translated to the entry's current number through order.
            const int number = int(order.indexOf(operation.entry)) + 1;
            const QByteArray section = softSectionName(number);
            const QByteArray name = document.ReadWholeString(section, "DistinctName", {});
            // Another entry under the number is never acted on, --force or not.
            if (CliText::fromFile(name) != operation.distinctName)
                refuse(QStringLiteral("%1: %2: entry %3 is now \"%4\", not \"%5\": the file changed since")
                           .arg(path, where)
                           .arg(number)
                           .arg(CliText::fromFile(name), operation.distinctName));
            // Fields the file changed since the base are collected as conflicts, and the operation
            // goes ahead; applyTo refuses the whole run at the end unless force is given.
            if (operation.base) {
                for (const QString& member : changedMembers(loadSoftEntry(document, section), *operation.base))
                    conflicts << QStringLiteral("%1.%2 (the file changed it; the JSON %3 the entry)")
                                     .arg(where, member,
                                          operation.kind == EntryOperation::Kind::Remove ? QStringLiteral("removes")
                                          : operation.kind == EntryOperation::Kind::Copy ? QStringLiteral("copies")
                                                                                         : QStringLiteral("moves"));
            }
            const EntryOperation entryOperation =
                operation.kind == EntryOperation::Kind::Remove ? EntryOperation::remove(number, name)
                : operation.kind == EntryOperation::Kind::Copy ? EntryOperation::copy(number, name)
                                                               : EntryOperation::move(number, name, operation.to);
            outcome = entryOperation.applyTo(document);
        } catch (const EntryOperation::Problem& problem) {
            // A problem with the target position is named at ".to"; every other problem is named
            // at the operation itself.
            refuse(
                QStringLiteral("%1: %2%3: %4")
                    .arg(path, where,
                         problem.kind == EntryOperation::Problem::Kind::NoSuchPlace ? QStringLiteral(".to") : QString(),
                         CliText::refusal(problem)));
        }
        // order is updated only after a successful apply; the operation then keeps its JSON number
        // at its new position.
        const int at = int(order.indexOf(operation.entry));
        if (operation.kind == EntryOperation::Kind::Remove)
            order.removeAt(at);
        else if (operation.kind == EntryOperation::Kind::Move)
            order.move(at, operation.to - 1);
        order.resize(outcome.countAfter, 0);
    }
}

// Compares the entry as the base saw it with the entry now and lists, by JSON name, each field
// that differs, plus "notices" when the shown notices differ.
QStringList ChangesFile::changedMembers(const LoadedSoftEntry& now, const SoftBase& base) {
    const LoadedSoftEntry seen = baseEntry(now, base);
    QStringList changed;
    for (const char* key : {"DistinctName", "DisplayName", "Build", "Version", "Update", "GetAt", "DownGrade"}) {
        if (seen.values.value(key) != now.values.value(key))
            changed << member(key);
    }
    // Notices are compared as sorted (key, value) pairs of the lines that are not hidden, so a
    // change of order alone is not counted as a change.
    auto shown = [](const LoadedSoftEntry& entry) {
        QList<QPair<QByteArray, QByteArray>> notices;
        for (const LoadedNotice& notice : entry.notices) {
            if (!notice.hidden)
                notices.append({notice.key, notice.value});
        }
        std::sort(notices.begin(), notices.end());
        return notices;
    };
    if (shown(seen) != shown(now))
        changed << QStringLiteral("notices");
    return changed;
}

// Starts from the entry as it is now and puts back what the base saw where the file changed since,
// so an edit measured against it treats the file's later changes as conflicts.
LoadedSoftEntry ChangesFile::baseEntry(const LoadedSoftEntry& now, const SoftBase& base) {
    LoadedSoftEntry loaded = now;
    const struct {
        const char* key;
        QByteArray SoftEntryFields::*field;
        const QString SoftBase::*shown;
    } texts[] = {
        {"DistinctName", &SoftEntryFields::distinctName, &SoftBase::distinctName},
        {"DisplayName", &SoftEntryFields::displayName, &SoftBase::displayName},
        {"Version", &SoftEntryFields::version, &SoftBase::version},
        {"Update", &SoftEntryFields::update, &SoftBase::update},
        {"GetAt", &SoftEntryFields::getAt, &SoftBase::getAt},
    };
    for (const auto& text : texts) {
        const QByteArray& whole = now.values.value(text.key);
        if (changedSince(base.*text.shown, now.fields.*text.field)) {
            loaded.fields.*text.field = baseValue(base.*text.shown, now.fields.*text.field);
            loaded.values.insert(text.key, baseValue(base.*text.shown, whole));
        }
    }
    if (base.build != now.fields.build) {
        loaded.fields.build = base.build;
        loaded.values.insert("Build", QByteArray::number(base.build));
    }
    if (base.downGrade != now.fields.downGrade) {
        loaded.fields.downGrade = base.downGrade;
        // DownGrade is stored as "1" when set and as an empty value when not.
        loaded.values.insert("DownGrade", base.downGrade ? QByteArrayLiteral("1") : QByteArray());
    }
    // The notices the base saw: each as the file holds it still, or as the base saw it.
    loaded.notices.clear();
    loaded.fields.notices.clear();
    QHash<QPair<QString, QString>, QList<int>> held;
    for (int k = int(now.notices.size()) - 1; k >= 0; --k) {
        if (!now.notices[k].hidden) {
            const NoticeLine row = now.notices[k].row();
            held[{CliText::fromFile(row.target), CliText::fromFile(row.message)}].append(k);
        }
    }
    for (const Notice& notice : base.notices) {
        const auto found = held.find({notice.build, notice.text});
        if (found != held.end() && !found->isEmpty()) {
            loaded.notices.append(now.notices[found->takeLast()]);
        } else {
            // A base notice the file no longer holds is rebuilt from its text, with one byte
            // standing in where the text cannot be converted back, and is marked as not hidden.
            const KeyValue line = noticeKeyAndValue(CliText::bytesOf(notice.build).value_or("\x7f"),
                                                    CliText::bytesOf(notice.text).value_or("\x7f"));
            loaded.notices.append({line.key, line.value, false});
        }
        // fields.notices is kept in step with loaded.notices, one row for each.
        loaded.fields.notices.append(loaded.notices.last().row());
    }
    return loaded;
}

QList<EditedNotice> ChangesFile::noticeRows(const LoadedSoftEntry& loaded, const QList<Notice>& notices,
                                            const QString& where) {
    // Each row stands for the JSON notice at the same index; origin is the index of the loaded
    // line it takes, and a row left with none is added.
    QList<EditedNotice> rows(notices.size());
    QSet<int> taken;
    // A notice the entry holds as it is keeps its line, wherever the JSON lists it; an
    // entry may hold thousands, so each is looked up by what show prints for it.
    QHash<QPair<QString, QString>, QList<int>> shown;
    // Built from the end so that, as in baseEntry, identical notices are given out in file order;
    // hidden lines are left out because show never printed them.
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
        // Each lookup scans the lines in order and skips any already taken, so no line is given to
        // two rows.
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

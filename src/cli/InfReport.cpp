/*
 * Reports either the whole file (entry 0) or a single entry, as text or as JSON, from a parsed
 * IniDocument. The whole-file form adds the Info section and the Soft sections that lie past the
 * numbering gap. Both forms read each entry through readSoftEntry and hand the output to the
 * caller's function in pieces. The JSON is written by hand in QJsonObject's sorted key order. Each
 * entry carries a base copy of its fields beside the editable ones.
 */
#include "InfReport.h"

#include "cli/CliText.h"
#include "cli/JsonWriter.h"
#include "editor/LineBreaks.h"
#include "editor/UpdateInfoFile.h"
#include "platform/IniDocument.h"

#include <functional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The section name is the default passed to ReadString, so an entry without a DistinctName is
// named after its section, as in "3. Soft3".
QString entryName(const IniDocument& document, const QByteArray& section) {
    return CliText::fromFile(document.ReadString(section, "DistinctName", section));
}

// Line breaks are first decoded by DecodeLineBreaks, then every CR LF becomes a single line feed,
// so text and JSON show the same breaks.
QString infoNotice(const IniDocument& document) {
    return CliText::fromFile(DecodeLineBreaks(document.ReadString("Info", "Notice", {})))
        .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// File text for the terminal.
QString shown(const QByteArray& bytes) {
    return CliText::forTerminal(CliText::fromFile(bytes));
}

// An entry's text fields decoded once: the JSON writes them twice, as base and as fields.
struct DecodedEntry {
    explicit DecodedEntry(const SoftEntryFields& entry)
        : build(entry.build), downGrade(entry.downGrade), displayName(CliText::fromFile(entry.displayName)),
          distinctName(CliText::fromFile(entry.distinctName)), getAt(CliText::fromFile(entry.getAt)),
          update(CliText::fromFile(entry.update)), version(CliText::fromFile(entry.version)) {
        notices.reserve(entry.notices.size());
        for (const NoticeLine& notice : entry.notices)
            notices.append({CliText::fromFile(notice.target), CliText::fromFile(notice.message)});
    }
    qint32 build;
    bool downGrade;
    QString displayName;
    QString distinctName;
    QString getAt;
    QString update;
    QString version;
    QList<std::pair<QString, QString>> notices;
};

// An entry's fields in sorted order; the hooks write the members that sort between
// getAt and notices, and between notices and update.
void writeEntryFields(JsonWriter& json, const DecodedEntry& entry, const std::function<void()>& afterGetAt,
                      const std::function<void()>& afterNotices) {
    // Keys must stay in alphabetical order. A new field goes where its name sorts, or into a hook
    // if it sorts between getAt and notices or between notices and update.
    json.key("build"_L1);
    json.value(qint64(entry.build));
    json.key("displayName"_L1);
    json.value(entry.displayName);
    json.key("distinctName"_L1);
    json.value(entry.distinctName);
    json.key("downGrade"_L1);
    json.value(entry.downGrade);
    json.key("getAt"_L1);
    json.value(entry.getAt);
    afterGetAt();
    json.key("notices"_L1);
    json.beginArray();
    for (const auto& [target, text] : entry.notices) {
        json.beginObject();
        json.key("build"_L1);
        json.value(target);
        json.key("text"_L1);
        json.value(text);
        json.endObject();
    }
    json.endArray();
    afterNotices();
    json.key("update"_L1);
    json.value(entry.update);
    json.key("version"_L1);
    json.value(entry.version);
}

} // namespace

// m_reachable holds softEntryCount's result, which is the last entry number the whole-file forms
// walk to.
InfReport::InfReport(const IniDocument& document, int entry, const QList<UnreachableSections::Section>& unreachable)
    : m_document(document), m_entry(entry), m_reachable(softEntryCount(document)), m_unreachable(unreachable) {}

void InfReport::writeText(const Output& out) const {
    // Writes "  Name: value", indenting later lines of a multi-line value by four spaces; an empty
    // value leaves only "  Name:". For example, Notice "a\nb" gives "  Notice: a" followed by "
    // b".
    auto field = [](QString& text, const QString& name, const QString& value) {
        text += QStringLiteral("  ") + name + QLatin1Char(':');
        if (!value.isEmpty()) {
            text += QLatin1Char(' ');
            text += value.contains(QLatin1Char('\n'))
                        ? QString(value).replace(QLatin1Char('\n'), QStringLiteral("\n    "))
                        : value;
        }
        text += QLatin1Char('\n');
    };
    // Only the whole-file report prints the Info section, with minInfoVersion as the default
    // passed to ReadInteger.
    if (m_entry == 0) {
        QString info = QStringLiteral("[Info]\n");
        field(info, QStringLiteral("Version"),
              QString::number(m_document.ReadInteger("Info", "Version", minInfoVersion)));
        field(info, QStringLiteral("Author"), shown(m_document.ReadString("Info", "Author", {})));
        field(info, QStringLiteral("URL"), shown(m_document.ReadString("Info", "URL", {})));
        field(info, QStringLiteral("Notice"), CliText::forTerminal(infoNotice(m_document)));
        out(info.toUtf8());
    }
    // Entry 0 walks entries 1 through m_reachable and prints none when that count is 0; any other
    // number prints that entry alone.
    const int first = m_entry == 0 ? 1 : m_entry;
    const int last = m_entry == 0 ? m_reachable : m_entry;
    for (int n = first; n <= last; ++n) {
        const QByteArray section = softSectionName(n);
        const SoftEntryFields entry = readSoftEntry(m_document, section);
        // The heading falls back to the section name, while the DistinctName field below shows the
        // stored value, which may be empty.
        QString text = QStringLiteral("%1. %2\n").arg(n).arg(CliText::forTerminal(entryName(m_document, section)));
        field(text, QStringLiteral("DistinctName"), shown(entry.distinctName));
        field(text, QStringLiteral("DisplayName"), shown(entry.displayName));
        field(text, QStringLiteral("Build"), QString::number(entry.build));
        field(text, QStringLiteral("Version"), shown(entry.version));
        field(text, QStringLiteral("Update"), shown(entry.update));
        field(text, QStringLiteral("GetAt"), shown(entry.getAt));
        field(text, QStringLiteral("DownGrade"), entry.downGrade ? QStringLiteral("on") : QStringLiteral("off"));
        for (const NoticeLine& notice : entry.notices)
            field(text, QStringLiteral("Notice ") + shown(notice.target), shown(notice.message));
        out(text.toUtf8());
    }
    if (m_entry == 0) {
        for (const UnreachableSections::Section& section : m_unreachable)
            out(QStringLiteral("unreachable: [%1] on line %2, after a gap in the numbering\n")
                    .arg(shown(section.name))
                    .arg(section.headerLine)
                    .toUtf8());
    }
}

void InfReport::writeJson(const Output& out) const {
    // Members in QJsonObject's order (sorted by name); one entry per piece of output.
    JsonWriter json(1);
    // The outer braces and the top-level keys (entries, info, unreachable) are written as literal
    // text, in sorted order, around the JsonWriter's pieces.
    out("{\n    \"entries\": ");
    json.beginArray();
    const int first = m_entry == 0 ? 1 : m_entry;
    const int last = m_entry == 0 ? m_reachable : m_entry;
    for (int n = first; n <= last; ++n) {
        const QByteArray section = softSectionName(n);
        const DecodedEntry entry(readSoftEntry(m_document, section));
        json.beginObject();
        // What the entry held when this was taken: apply writes only what the JSON
        // changed against it, and names what the file changed since.
        json.key("base"_L1);
        json.beginObject();
        // Written with empty hooks, base holds only the entry's own fields, without name, number
        // or section.
        writeEntryFields(
            json, entry, [] {}, [] {});
        json.endObject();
        // This second pass fills the hooks, so name falls between getAt and notices, and number
        // and section fall between notices and update, keeping the members sorted.
        writeEntryFields(
            json, entry,
            [&] {
                json.key("name"_L1);
                json.value(entryName(m_document, section));
            },
            [&] {
                json.key("number"_L1);
                json.value(n);
                json.key("section"_L1);
                json.value(QString::fromLatin1(section));
            });
        json.endObject();
        // Each entry is taken and handed to out as soon as it is complete.
        out(json.take());
    }
    json.endArray();
    out(json.take());
    if (m_entry == 0) {
        const QString author = CliText::fromFile(m_document.ReadString("Info", "Author", {}));
        const QString notice = infoNotice(m_document);
        const QString url = CliText::fromFile(m_document.ReadString("Info", "URL", {}));
        const int version = m_document.ReadInteger("Info", "Version", minInfoVersion);
        // The Info fields are read once and written twice through this lambda; the second copy is
        // nested as base right after author, which is where base sorts.
        auto infoFields = [&](const std::function<void()>& afterAuthor) {
            json.key("author"_L1);
            json.value(author);
            afterAuthor();
            json.key("notice"_L1);
            json.value(notice);
            json.key("url"_L1);
            json.value(url);
            json.key("version"_L1);
            json.value(version);
        };
        json.beginObject();
        infoFields([&] {
            json.key("base"_L1);
            json.beginObject();
            infoFields([] {});
            json.endObject();
        });
        json.endObject();
        // The info object's text gets the separator and info key before it and the unreachable key
        // after it, so the array that follows becomes that key's value.
        out(json.take().insert(0, ",\n    \"info\": ").append(",\n    \"unreachable\": "));
        json.beginArray();
        for (const UnreachableSections::Section& section : m_unreachable) {
            json.beginObject();
            json.key("line"_L1);
            json.value(section.headerLine);
            json.key("section"_L1);
            json.value(CliText::fromFile(section.name));
            json.endObject();
        }
        json.endArray();
    }
    // For the whole file, the pending text is the unreachable array. For a single entry, the
    // entries array was already taken, so only the closing brace follows.
    out(json.take() + "\n}\n");
}

#include "InfReport.h"

#include "cli/CliText.h"
#include "cli/JsonWriter.h"
#include "editor/LineBreaks.h"
#include "editor/UpdateInfoFile.h"
#include "platform/IniDocument.h"

using namespace Qt::StringLiterals;

namespace {

QString entryName(const IniDocument& document, const QByteArray& section) {
    return CliText::fromFile(document.ReadString(section, "DistinctName", section));
}

QString infoNotice(const IniDocument& document) {
    return CliText::fromFile(DecodeLineBreaks(document.ReadString("Info", "Notice", {})))
        .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// File text for the terminal.
QString shown(const QByteArray& bytes) {
    return CliText::forTerminal(CliText::fromFile(bytes));
}

} // namespace

InfReport::InfReport(const IniDocument& document, int entry, const QList<UnreachableSections::Section>& unreachable)
    : m_document(document), m_entry(entry), m_reachable(softEntryCount(document)), m_unreachable(unreachable) {}

void InfReport::writeText(const Output& out) const {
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
    if (m_entry == 0) {
        QString info = QStringLiteral("[Info]\n");
        field(info, QStringLiteral("Version"),
              QString::number(m_document.ReadInteger("Info", "Version", minInfoVersion)));
        field(info, QStringLiteral("Author"), shown(m_document.ReadString("Info", "Author", {})));
        field(info, QStringLiteral("URL"), shown(m_document.ReadString("Info", "URL", {})));
        field(info, QStringLiteral("Notice"), CliText::forTerminal(infoNotice(m_document)));
        out(info.toUtf8());
    }
    const int first = m_entry == 0 ? 1 : m_entry;
    const int last = m_entry == 0 ? m_reachable : m_entry;
    for (int n = first; n <= last; ++n) {
        const QByteArray section = softSectionName(n);
        const SoftEntryFields entry = readSoftEntry(m_document, section);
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
    out("{\n    \"entries\": ");
    json.beginArray();
    const int first = m_entry == 0 ? 1 : m_entry;
    const int last = m_entry == 0 ? m_reachable : m_entry;
    for (int n = first; n <= last; ++n) {
        const QByteArray section = softSectionName(n);
        const SoftEntryFields entry = readSoftEntry(m_document, section);
        json.beginObject();
        json.key("build"_L1);
        json.value(qint64(entry.build));
        json.key("displayName"_L1);
        json.value(CliText::fromFile(entry.displayName));
        json.key("distinctName"_L1);
        json.value(CliText::fromFile(entry.distinctName));
        json.key("downGrade"_L1);
        json.value(entry.downGrade);
        json.key("getAt"_L1);
        json.value(CliText::fromFile(entry.getAt));
        json.key("name"_L1);
        json.value(entryName(m_document, section));
        json.key("notices"_L1);
        json.beginArray();
        for (const NoticeLine& notice : entry.notices) {
            json.beginObject();
            json.key("build"_L1);
            json.value(CliText::fromFile(notice.target));
            json.key("text"_L1);
            json.value(CliText::fromFile(notice.message));
            json.endObject();
        }
        json.endArray();
        json.key("number"_L1);
        json.value(n);
        json.key("section"_L1);
        json.value(QString::fromLatin1(section));
        json.key("update"_L1);
        json.value(CliText::fromFile(entry.update));
        json.key("version"_L1);
        json.value(CliText::fromFile(entry.version));
        json.endObject();
        out(json.take());
    }
    json.endArray();
    out(json.take());
    if (m_entry == 0) {
        json.beginObject();
        json.key("author"_L1);
        json.value(CliText::fromFile(m_document.ReadString("Info", "Author", {})));
        json.key("notice"_L1);
        json.value(infoNotice(m_document));
        json.key("url"_L1);
        json.value(CliText::fromFile(m_document.ReadString("Info", "URL", {})));
        json.key("version"_L1);
        json.value(m_document.ReadInteger("Info", "Version", minInfoVersion));
        json.endObject();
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
    out(json.take() + "\n}\n");
}

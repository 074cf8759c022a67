#include "InfReport.h"

#include "cli/CliText.h"
#include "editor/LineBreaks.h"
#include "editor/UpdateInfoFile.h"
#include "platform/IniDocument.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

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

// An object as QJsonDocument::Indented writes it at this depth inside a larger document.
QByteArray indented(const QJsonObject& object, int depth) {
    const QByteArray text = QJsonDocument(object).toJson(QJsonDocument::Indented);
    const QByteArrayView indent = QByteArrayView("                ").first(depth * 4);
    QByteArray result;
    result.reserve(text.size() * 2);
    qsizetype from = 0;
    // Every line but the last (which ends the text) gets the indent after its break.
    for (qsizetype end = text.indexOf('\n'); end >= 0 && end + 1 < text.size(); end = text.indexOf('\n', from)) {
        result.append(QByteArrayView(text).sliced(from, end + 1 - from)).append(indent);
        from = end + 1;
    }
    return result.append(QByteArrayView(text).sliced(from).chopped(1));
}

// "[" with the objects one per line at depth 2, "]" at depth 1, as Indented writes an
// array that is a member of the top object.
template <typename Each> void writeArray(const InfReport::Output& out, qsizetype count, Each objectAt) {
    out("[");
    for (qsizetype i = 0; i < count; ++i)
        out((i == 0 ? "\n" : ",\n") + QByteArray(8, ' ') + indented(objectAt(i), 2));
    out("\n    ]");
}

} // namespace

InfReport::InfReport(const IniDocument& document, int entry, const QList<UnreachableSections::Section>& unreachable)
    : m_document(document), m_entry(entry), m_reachable(softEntryCount(document)), m_unreachable(unreachable) {}

void InfReport::writeText(const Output& out) const {
    auto field = [](QString& text, const QString& name, const QString& value) {
        text += QStringLiteral("  ") + name + QLatin1Char(':');
        if (!value.isEmpty())
            text += QLatin1Char(' ') + QString(value).replace(QLatin1Char('\n'), QStringLiteral("\n    "));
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
    out("{\n    \"entries\": ");
    const int first = m_entry == 0 ? 1 : m_entry;
    const int count = m_entry == 0 ? m_reachable : 1;
    writeArray(out, count, [this, first](qsizetype i) {
        const int n = first + int(i);
        const QByteArray section = softSectionName(n);
        const SoftEntryFields entry = readSoftEntry(m_document, section);
        QJsonArray notices;
        for (const NoticeLine& notice : entry.notices)
            notices.append(QJsonObject{{QStringLiteral("build"), CliText::fromFile(notice.target)},
                                       {QStringLiteral("text"), CliText::fromFile(notice.message)}});
        QJsonObject fields{
            {QStringLiteral("distinctName"), CliText::fromFile(entry.distinctName)},
            {QStringLiteral("displayName"), CliText::fromFile(entry.displayName)},
            {QStringLiteral("build"), entry.build},
            {QStringLiteral("version"), CliText::fromFile(entry.version)},
            {QStringLiteral("update"), CliText::fromFile(entry.update)},
            {QStringLiteral("getAt"), CliText::fromFile(entry.getAt)},
            {QStringLiteral("downGrade"), entry.downGrade},
            {QStringLiteral("notices"), notices},
        };
        // What the entry held when this was taken: apply writes only what the JSON
        // changed against it, and names what the file changed since.
        QJsonObject object = fields;
        object.insert(QStringLiteral("base"), fields);
        object.insert(QStringLiteral("number"), n);
        object.insert(QStringLiteral("section"), QString::fromLatin1(section));
        object.insert(QStringLiteral("name"), entryName(m_document, section));
        return object;
    });
    if (m_entry == 0) {
        QJsonObject info{
            {QStringLiteral("version"), m_document.ReadInteger("Info", "Version", minInfoVersion)},
            {QStringLiteral("author"), CliText::fromFile(m_document.ReadString("Info", "Author", {}))},
            {QStringLiteral("url"), CliText::fromFile(m_document.ReadString("Info", "URL", {}))},
            {QStringLiteral("notice"), infoNotice(m_document)},
        };
        info.insert(QStringLiteral("base"), QJsonObject(info));
        out(",\n    \"info\": " + indented(info, 1) + ",\n    \"unreachable\": ");
        writeArray(out, m_unreachable.size(), [this](qsizetype i) {
            return QJsonObject{{QStringLiteral("section"), CliText::fromFile(m_unreachable[i].name)},
                               {QStringLiteral("line"), m_unreachable[i].headerLine}};
        });
    }
    out("\n}\n");
}

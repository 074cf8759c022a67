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

} // namespace

InfReport::InfReport(const IniDocument& document, int entry, const QList<UnreachableSections::Section>& unreachable)
    : m_document(document), m_entry(entry), m_reachable(softEntryCount(document)), m_unreachable(unreachable) {}

QByteArray InfReport::text() const {
    QString out;
    auto field = [&out](const QString& name, const QString& value) {
        out += QStringLiteral("  ") + name + QLatin1Char(':');
        if (!value.isEmpty())
            out += QLatin1Char(' ') + QString(value).replace(QLatin1Char('\n'), QStringLiteral("\n    "));
        out += QLatin1Char('\n');
    };
    if (m_entry == 0) {
        out += QStringLiteral("[Info]\n");
        field(QStringLiteral("Version"), QString::number(m_document.ReadInteger("Info", "Version", 6)));
        field(QStringLiteral("Author"), CliText::fromFile(m_document.ReadString("Info", "Author", {})));
        field(QStringLiteral("URL"), CliText::fromFile(m_document.ReadString("Info", "URL", {})));
        field(QStringLiteral("Notice"), infoNotice(m_document));
    }
    for (int n = 1; n <= m_reachable; ++n) {
        if (m_entry != 0 && n != m_entry)
            continue;
        const QByteArray section = softSectionName(n);
        const SoftEntryFields entry = readSoftEntry(m_document, section);
        out += QStringLiteral("%1. %2\n").arg(n).arg(entryName(m_document, section));
        field(QStringLiteral("DistinctName"), CliText::fromFile(entry.distinctName));
        field(QStringLiteral("DisplayName"), CliText::fromFile(entry.displayName));
        field(QStringLiteral("Build"), QString::number(entry.build));
        field(QStringLiteral("Version"), CliText::fromFile(entry.version));
        field(QStringLiteral("Update"), CliText::fromFile(entry.update));
        field(QStringLiteral("GetAt"), CliText::fromFile(entry.getAt));
        field(QStringLiteral("DownGrade"), entry.downGrade ? QStringLiteral("on") : QStringLiteral("off"));
        for (const NoticeLine& notice : entry.notices)
            field(QStringLiteral("Notice ") + CliText::fromFile(notice.target), CliText::fromFile(notice.message));
    }
    if (m_entry == 0) {
        for (const UnreachableSections::Section& section : m_unreachable)
            out += QStringLiteral("unreachable: [%1] on line %2, after a gap in the numbering\n")
                       .arg(CliText::fromFile(section.name))
                       .arg(section.headerLine);
    }
    return out.toUtf8();
}

QByteArray InfReport::json() const {
    QJsonObject root;
    if (m_entry == 0) {
        root.insert(QStringLiteral("info"),
                    QJsonObject{
                        {QStringLiteral("version"), m_document.ReadInteger("Info", "Version", 6)},
                        {QStringLiteral("author"), CliText::fromFile(m_document.ReadString("Info", "Author", {}))},
                        {QStringLiteral("url"), CliText::fromFile(m_document.ReadString("Info", "URL", {}))},
                        {QStringLiteral("notice"), infoNotice(m_document)},
                    });
    }
    QJsonArray entries;
    for (int n = 1; n <= m_reachable; ++n) {
        if (m_entry != 0 && n != m_entry)
            continue;
        const QByteArray section = softSectionName(n);
        const SoftEntryFields entry = readSoftEntry(m_document, section);
        QJsonArray notices;
        for (const NoticeLine& notice : entry.notices)
            notices.append(QJsonObject{{QStringLiteral("build"), CliText::fromFile(notice.target)},
                                       {QStringLiteral("text"), CliText::fromFile(notice.message)}});
        entries.append(QJsonObject{
            {QStringLiteral("number"), n},
            {QStringLiteral("section"), QString::fromLatin1(section)},
            {QStringLiteral("name"), entryName(m_document, section)},
            {QStringLiteral("distinctName"), CliText::fromFile(entry.distinctName)},
            {QStringLiteral("displayName"), CliText::fromFile(entry.displayName)},
            {QStringLiteral("build"), entry.build},
            {QStringLiteral("version"), CliText::fromFile(entry.version)},
            {QStringLiteral("update"), CliText::fromFile(entry.update)},
            {QStringLiteral("getAt"), CliText::fromFile(entry.getAt)},
            {QStringLiteral("downGrade"), entry.downGrade},
            {QStringLiteral("notices"), notices},
        });
    }
    root.insert(QStringLiteral("entries"), entries);
    if (m_entry == 0) {
        QJsonArray unreachable;
        for (const UnreachableSections::Section& section : m_unreachable)
            unreachable.append(QJsonObject{{QStringLiteral("section"), CliText::fromFile(section.name)},
                                           {QStringLiteral("line"), section.headerLine}});
        root.insert(QStringLiteral("unreachable"), unreachable);
    }
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

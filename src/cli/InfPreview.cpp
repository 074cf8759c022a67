/*
 * Renders notificationsForBuild's result for one user build, either as text for a terminal or as
 * indented JSON. Both forms walk the same entries, and a shared helper turns each notice's CR LF
 * breaks into single line feeds.
 */
#include "InfPreview.h"

#include "cli/CliText.h"
#include "editor/UpdateInfoFile.h"
#include "editor/UserNotification.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace {

// A notice's text with its CR LF line breaks as "\n".
QString message(const NoticeLine& notice) {
    return CliText::fromFile(notice.message).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// The reason depends only on the build comparison: an equal build reads as the same build, and any
// other build reads as older without DownGrade.
QString whyNotNotified(const UserNotification& entry, qint32 userBuild) {
    return entry.build == userBuild ? QStringLiteral("the same build")
                                    : QStringLiteral("an older build, without DownGrade");
}

} // namespace

QByteArray InfPreview::text(const IniDocument& document, qint32 userBuild) {
    const QList<UserNotification> entries = notificationsForBuild(document, userBuild);
    if (entries.isEmpty())
        return "no soft entries\n";
    QString out;
    for (const UserNotification& entry : entries) {
        out += QStringLiteral("%1. %2 (build %3%4)\n")
                   .arg(entry.entry)
                   .arg(CliText::forTerminal(CliText::fromFile(entry.distinctName)))
                   .arg(entry.build)
                   .arg(entry.downGrade ? QStringLiteral(", DownGrade") : QString());
        // An entry that is not notified gets its reason and no notice lines, even when it holds
        // notices.
        if (!entry.notified) {
            out += QStringLiteral("    not notified (%1)\n").arg(whyNotNotified(entry, userBuild));
            continue;
        }
        out += QStringLiteral("    notified\n");
        if (entry.notices.isEmpty())
            out += QStringLiteral("    no notices\n");
        for (const NoticeLine& notice : entry.notices) {
            // A target of "0" is headed as a notice for every build; any other target is headed
            // with the user's build, not with the target's own text.
            out += notice.target == "0" ? QStringLiteral("    notice for every build:\n")
                                        : QStringLiteral("    notice for build %1:\n").arg(userBuild);
            // Each message line is escaped and indented on its own, so a message that ends in a
            // line break prints one extra empty indented line.
            for (const QString& line : message(notice).split(QLatin1Char('\n')))
                out += QStringLiteral("        ") + CliText::forTerminal(line) + QLatin1Char('\n');
        }
    }
    return out.toUtf8();
}

QByteArray InfPreview::json(const QString& path, const IniDocument& document, qint32 userBuild) {
    QJsonArray entries;
    // Unlike the text form, every entry lists its notices whether or not it is notified, and each
    // notice's raw target is given as its build.
    for (const UserNotification& entry : notificationsForBuild(document, userBuild)) {
        QJsonArray notices;
        for (const NoticeLine& notice : entry.notices)
            notices.append(QJsonObject{{QStringLiteral("build"), CliText::fromFile(notice.target)},
                                       {QStringLiteral("text"), message(notice)}});
        entries.append(QJsonObject{
            {QStringLiteral("number"), entry.entry},
            {QStringLiteral("section"), QString::fromLatin1(softSectionName(entry.entry))},
            {QStringLiteral("name"), CliText::fromFile(entry.distinctName)},
            {QStringLiteral("build"), entry.build},
            {QStringLiteral("downGrade"), entry.downGrade},
            {QStringLiteral("notified"), entry.notified},
            {QStringLiteral("notices"), notices},
        });
    }
    // With no entries, the result still names the file and the build, with an empty entries array.
    return QJsonDocument(QJsonObject{{QStringLiteral("file"), path},
                                     {QStringLiteral("build"), userBuild},
                                     {QStringLiteral("entries"), entries}})
        .toJson(QJsonDocument::Indented);
}

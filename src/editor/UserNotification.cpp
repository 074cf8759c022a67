/*
 * Works out which soft entries the notifier reports to a user on a given build, and which notices
 * it shows him. notificationsForBuild walks Soft1 up to softEntryCount and reads each entry's
 * name, Build and DownGrade with their defaults. It asks isNotified for each, and gathers notices
 * only for entries that are notified.
 */
#include "UserNotification.h"

#include "editor/LineBreaks.h"
#include "editor/UpdateInfoFile.h"
#include "platform/IniDocument.h"

// Equal builds fail both tests: an entry at build 5 is never reported to a user on 5, DownGrade or
// not.
bool isNotified(qint32 entryBuild, bool downGrade, qint32 userBuild) {
    return entryBuild > userBuild || (entryBuild < userBuild && downGrade);
}

QList<UserNotification> notificationsForBuild(const IniDocument& file, qint32 userBuild) {
    QList<UserNotification> result;
    const int count = softEntryCount(file);
    for (int n = 1; n <= count; ++n) {
        const QByteArray section = softSectionName(n);
        UserNotification entry;
        entry.entry = n;
        entry.distinctName = file.ReadString(section, "DistinctName", section);
        entry.build = file.ReadInteger(section, "Build", 1);
        entry.downGrade = file.ReadBool(section, "DownGrade", false);
        entry.notified = isNotified(entry.build, entry.downGrade, userBuild);
        if (entry.notified) {
            QList<NoticeLine> forHisBuild;
            for (const QByteArray& line : file.ReadSectionValues(section)) {
                const std::optional<NoticeLine> notice = noticeFromSectionLine(line);
                const std::optional<qint32> reaches = notice ? noticeTargetBuild(notice->target) : std::nullopt;
                // An empty optional equals neither 0 nor userBuild, so lines that are no notice,
                // or whose target is no build, are skipped. Notices for every build go straight
                // in, while those for the user's build wait in forHisBuild.
                if (reaches == 0)
                    entry.notices << NoticeLine{notice->target, DecodeLineBreaks(notice->message)};
                else if (reaches == userBuild)
                    forHisBuild << NoticeLine{notice->target, DecodeLineBreaks(notice->message)};
            }
            // Appended last, so that the notices for every build come first.
            entry.notices << forHisBuild;
        }
        result << entry;
    }
    return result;
}

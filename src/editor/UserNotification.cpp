#include "UserNotification.h"

#include "editor/LineBreaks.h"
#include "editor/UpdateInfoFile.h"
#include "platform/IniDocument.h"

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
        entry.notified = entry.build > userBuild || (entry.build < userBuild && entry.downGrade);
        if (entry.notified) {
            for (const QByteArray& target : {QByteArrayLiteral("0"), QByteArray::number(userBuild)}) {
                const QByteArray key = target == "0" ? QByteArrayLiteral("Notice") : "Notice" + target;
                const QByteArray notice = file.ReadString(section, key, {});
                if (!notice.isEmpty())
                    entry.notices << NoticeLine{target, DecodeLineBreaks(notice)};
            }
        }
        result << entry;
    }
    return result;
}

#pragma once

#include "editor/NoticeKeys.h"

#include <QByteArray>
#include <QList>

class IniDocument;

// What the update notifier tells a user who runs build userBuild of a program, entry by
// entry, as the file stands: the entries it reads (Soft1 up to the first gap), whether it
// notifies him, and which notices it shows him then.
struct UserNotification {
    int entry = 0; // n of Soft<n>
    QByteArray distinctName;
    qint32 build = 1;
    bool downGrade = false;
    // isNotified(build, downGrade, userBuild).
    bool notified = false;
    // For a notified user: the notices for every build (target "0": the key Notice, or
    // Notice0), then the one for his build, in file order within each, each once, as the
    // notifier reads them: from the section's key-name list, as the editor lists notice
    // lines (noticeTargetBuild says whom each reaches), with "#r" made a CR LF line break.
    // Empty values show nothing and are left out.
    QList<NoticeLine> notices;
};

// Whether the notifier tells a user on userBuild of an entry: a newer build always, an
// older one only with DownGrade set, the same build never.
bool isNotified(qint32 entryBuild, bool downGrade, qint32 userBuild);

QList<UserNotification> notificationsForBuild(const IniDocument& file, qint32 userBuild);

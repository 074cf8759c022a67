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
    // A newer build notifies; an older one only with DownGrade set; the same build never.
    bool notified = false;
    // For a notified user: the notice for every build (key Notice, target "0"), then the
    // one for his build (key Notice<userBuild>, target his build), each as the notifier
    // reads it with "#r" made a CR LF line break. Empty values show nothing and are left out.
    QList<NoticeLine> notices;
};

QList<UserNotification> notificationsForBuild(const IniDocument& file, qint32 userBuild);

/*
 * Finds the offline guide file beside the executable and opens it, or opens the online page,
 * through the desktop shell. localGuidePath returns the exact name even when no file exists, so
 * openLocalGuide checks the result again and shows a warning naming the file and folder it looked
 * for.
 */
#include "GuideAccess.h"

#include "GuideUrl.h"
#include "platform/ExecutablePath.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ShellOpen.h"

#include <QDir>
#include <QFileInfo>

namespace {
const QString kGuideName = QStringLiteral("zorp.chm");
}

QString localGuidePath() {
    const QDir folder = QFileInfo(executablePath()).absoluteDir();
    const QString exact = folder.filePath(kGuideName);
    if (QFileInfo(exact).isFile())
        return exact;
    // QDir name filters ignore letter case unless told otherwise.
    const QStringList others = folder.entryList({kGuideName}, QDir::Files, QDir::Name);
    // The list is sorted by name, so the first match is taken. With no match, the missing exact
    // path is returned.
    return others.isEmpty() ? exact : folder.filePath(others.constFirst());
}

void openLocalGuide(QWidget* owner) {
    const QString path = localGuidePath();
    // Catches the exact path that localGuidePath returns when no file matched.
    if (QFileInfo(path).isFile()) {
        ShellOpen::openOrWarn(owner, path);
        return;
    }
    // Which file was looked for and where, so the author knows what to put where.
    Dialogs::message(
        {owner, QStringLiteral("ZORP が見つかりません"),
         QStringLiteral("Tindral 2001 対応ソフトデザインガイド をダウンロードして，同じフォルダに置いて下さい\n\n"
                        "探したファイル：%1\n場所：%2")
             .arg(kGuideName, QDir::toNativeSeparators(QFileInfo(path).absolutePath())),
         MessageIcon::Warning, MessageButtons::Ok});
}

void openOnlineGuide(QWidget* owner) {
    ShellOpen::openOrWarn(owner, QString::fromUtf8(kGuideUrl));
}

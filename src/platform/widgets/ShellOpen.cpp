/*
 * Opens a target with the desktop's default handler, and openOrWarn() tells the user in a warning
 * box when that fails. Once a test function is installed with setHandlerForTesting(), it takes the
 * desktop's place for every later call until an empty function is set again.
 */
#include "ShellOpen.h"

#include "Dialogs.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {
std::function<bool(const QString&)>& handler() {
    static std::function<bool(const QString&)> h;
    return h;
}
} // namespace

namespace ShellOpen {

bool open(const QString& target) {
    if (handler())
        return handler()(target);
    // An absolute path becomes a file URL, so characters such as '#' stay part of the name;
    // anything else, such as a web or mailto address, is parsed as a URL.
    const QUrl url = QFileInfo(target).isAbsolute() ? QUrl::fromLocalFile(target) : QUrl(target);
    return QDesktopServices::openUrl(url);
}

void openOrWarn(QWidget* owner, const QString& target) {
    if (open(target))
        return;
    // Absolute paths are shown with the platform's separators; other targets are shown as they
    // were given.
    const QString shown = QFileInfo(target).isAbsolute() ? QDir::toNativeSeparators(target) : target;
    Dialogs::message({owner, QStringLiteral("開けませんでした"),
                      QStringLiteral("%1\nを開けませんでした。\n"
                                     "開くためのアプリケーション (ブラウザーやビューアーなど) が"
                                     "設定されているか確かめてください。")
                          .arg(shown),
                      MessageIcon::Warning, MessageButtons::Ok});
}

void setHandlerForTesting(std::function<bool(const QString&)> h) {
    handler() = std::move(h);
}

} // namespace ShellOpen

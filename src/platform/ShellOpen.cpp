/*
 * Opens a target through a process-wide handler when one is set, otherwise through the desktop.
 * Absolute paths become file URLs, and anything else is parsed as a URL.
 */
#include "ShellOpen.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {
std::function<void(const QString&)>& handler() {
    static std::function<void(const QString&)> h;
    return h;
}
} // namespace

namespace ShellOpen {

void open(const QString& target) {
    if (handler()) {
        handler()(target);
        return;
    }
    const QUrl url = QFileInfo(target).isAbsolute() ? QUrl::fromLocalFile(target) : QUrl(target);
    QDesktopServices::openUrl(url);
}

void setHandlerForTesting(std::function<void(const QString&)> h) {
    handler() = std::move(h);
}

} // namespace ShellOpen

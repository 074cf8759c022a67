#include "FileDropFilter.h"

#include "platform/FilePath.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace {

// The one local file a drag carries, or nothing.
QString droppedFile(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls() || data->urls().size() != 1 || !data->urls().constFirst().isLocalFile())
        return {};
    return FilePath::recovered(data->urls().constFirst().toLocalFile());
}

} // namespace

FileDropFilter::FileDropFilter(QObject* parent, Handler handler) : QObject(parent), m_handler(std::move(handler)) {}

void FileDropFilter::watch(QWidget* widget) {
    widget->setAcceptDrops(true);
    widget->installEventFilter(this);
}

bool FileDropFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::DragEnter && event->type() != QEvent::DragMove && event->type() != QEvent::Drop)
        return false;
    auto* drop = static_cast<QDropEvent*>(event);
    const QString path = droppedFile(drop->mimeData());
    if (path.isEmpty())
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    QWidget* over = widget != nullptr ? widget->childAt(drop->position().toPoint()) : nullptr;
    if (over == nullptr)
        over = widget;
    // A text field's own drop takes the file's name as text: a file is the window's to take.
    if (m_handler(path, over, event->type() == QEvent::Drop)) {
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
    } else {
        drop->ignore();
    }
    return true;
}

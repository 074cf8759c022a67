#pragma once

#include <QObject>
#include <functional>

class QWidget;

// Files dragged from a file manager onto a window: each watched widget hands a drop of
// one local file to the window's handler (instead of taking its name as text), which
// says whether it takes that file over the widget it is over.
class FileDropFilter : public QObject {
public:
    // takes(path, over, drop): whether the file is taken there; drop is false while it
    // is only dragged over, true when it is dropped (and the handler acts on it).
    using Handler = std::function<bool(const QString& path, QWidget* over, bool drop)>;
    FileDropFilter(QObject* parent, Handler handler);
    void watch(QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Handler m_handler;
};

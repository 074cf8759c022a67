#pragma once

#include <QList>
#include <QObject>
#include <functional>

class QThread;
class QWidget;

// Work that may take seconds, such as reading and checking a whole large file, run off
// the window's thread so the window stays responsive. Each start() supersedes the work
// before it: only the newest work's answer is delivered, on the window's thread. The
// owner shows the busy cursor while work runs.
class BackgroundWork : public QObject {
    Q_OBJECT
public:
    explicit BackgroundWork(QWidget* owner);
    // Waits for work still running: it only reads, and no answer is delivered any more.
    ~BackgroundWork() override;

    // work runs on a thread of its own and must not throw; what it returns is called on
    // the owner's thread, unless newer work was started meanwhile.
    void start(std::function<std::function<void()>()> work);
    bool isRunning() const { return m_running; }
    // Drops the answer of work still running.
    void cancel();

signals:
    // After the newest work's answer was delivered.
    void finished();

private:
    QWidget* m_owner;
    QList<QThread*> m_threads;
    quint64 m_generation = 0;
    bool m_running = false;
};

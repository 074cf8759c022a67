/*
 * Runs each work on a thread of its own; a generation counter, raised by start() and cancel(),
 * lets only the newest work's answer through to the owner's thread, while each finished thread is
 * still removed and deleted.
 */
#include "BackgroundWork.h"

#include <QThread>
#include <QWidget>
#include <memory>

BackgroundWork::BackgroundWork(QWidget* owner) : QObject(owner), m_owner(owner) {}

BackgroundWork::~BackgroundWork() {
    for (QThread* thread : std::as_const(m_threads)) {
        thread->wait();
        delete thread;
    }
}

void BackgroundWork::start(std::function<std::function<void()>()> work) {
    const quint64 generation = ++m_generation;
    auto answer = std::make_shared<std::function<void()>>();
    QThread* thread = QThread::create([work = std::move(work), answer] { *answer = work(); });
    m_threads.append(thread);
    connect(thread, &QThread::finished, this, [this, thread, answer, generation] {
        m_threads.removeOne(thread);
        thread->deleteLater();
        // Superseded work: its thread is freed, but the cursor and m_running now belong to newer
        // work.
        if (generation != m_generation)
            return;
        m_running = false;
        m_owner->unsetCursor();
        if (*answer)
            (*answer)();
        emit finished();
    });
    m_running = true;
    m_owner->setCursor(Qt::BusyCursor);
    thread->start();
}

void BackgroundWork::cancel() {
    ++m_generation;
    if (m_running) {
        m_running = false;
        m_owner->unsetCursor();
    }
}

/*
 * Tries the save once with no lock wait; only a Busy failure, with the file's own wait above zero,
 * retries it with that wait on a new thread. Meanwhile a local event loop that skips user input
 * runs until the thread ends; a single-shot timer shows the wait cursor and a saving status after
 * 500 ms, and both are restored afterwards. An exception from the thread is carried back and
 * rethrown.
 */
#include "LockedSave.h"

#include "platform/IniFile.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QThread>
#include <QTimer>
#include <exception>

namespace LockedSave {

namespace {

// The lock wait, with the window said to be saving once it has lasted this long.
constexpr int slowAfterMs = 500;

void waitOffThread(QLabel* status, IniFile& file, const std::function<void(IniFile&)>& save) {
    std::exception_ptr thrown;
    QThread* thread = QThread::create([&] {
        try {
            save(file);
        } catch (...) {
            thrown = std::current_exception();
        }
    });
    QEventLoop loop;
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    const QString before = status->text();
    bool said = false;
    QTimer slow;
    slow.setSingleShot(true);
    QObject::connect(&slow, &QTimer::timeout, &loop, [&] {
        said = true;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        status->setText(QStringLiteral("保存しています..."));
    });
    thread->start();
    slow.start(slowAfterMs);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The loop has quit on finished, so the thread is over and can be deleted here.
    thread->wait();
    delete thread;
    if (said) {
        QApplication::restoreOverrideCursor();
        status->setText(before);
    }
    if (thrown)
        std::rethrow_exception(thrown);
}

} // namespace

void run(QLabel* status, const QString& path, const std::function<void(IniFile&)>& save) {
    IniFile file(path);
    const std::chrono::milliseconds wait = file.lockWait();
    // Zero first, so a free file is saved at once on the window's thread, with no thread started.
    file.setLockWait(std::chrono::milliseconds(0));
    try {
        save(file);
        return;
    } catch (const EIniFileError& error) {
        // A file another program holds was not written: the save starts again, waiting.
        if (error.cause() != EIniFileError::Cause::Busy || wait.count() == 0)
            throw;
    }
    file.setLockWait(wait);
    waitOffThread(status, file, save);
}

} // namespace LockedSave

#pragma once

#include "StressEdits.h"

#include <QByteArray>
#include <QString>
#include <sys/types.h>

// One running save_loop helper (see save_loop.cpp) with a pipe from its standard
// output. Killed and reaped when destroyed while still running.
class SaveLoopProcess {
public:
    SaveLoopProcess(StressEdits::Target target, const QString& file, const QByteArray& tag, qint64 first, qint64 count);
    ~SaveLoopProcess();
    SaveLoopProcess(const SaveLoopProcess&) = delete;
    SaveLoopProcess& operator=(const SaveLoopProcess&) = delete;

    // False when the helper could not be started.
    bool isValid() const { return m_pid > 0; }
    // The pipe from the helper, for poll(); -1 once it has been closed.
    int outputFd() const { return m_fd; }

    // Blocks until the helper reports it is about to save; false on timeout or exit.
    bool waitStarted(int timeoutMs);
    // Blocks until the helper has reported n saves; false on timeout or exit before.
    bool waitForSaves(qint64 n, int timeoutMs);
    // Reads what the helper has reported so far without blocking. Returns the number of
    // saves newly reported; closes the pipe at end of output.
    int readReports();
    // Saves reported complete so far.
    qint64 saves() const { return m_saves; }

    // SIGKILL, then reaps the helper.
    void kill();
    // Waits for the helper to end; its exit status, or -1 when it did not exit normally.
    int wait();

private:
    pid_t m_pid = -1;
    int m_fd = -1;
    bool m_started = false;
    qint64 m_saves = 0;
};

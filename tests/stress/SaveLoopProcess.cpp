/*
 * Spawns the save_loop helper with its standard output redirected into a pipe and tracks what it
 * reports: "+" once started and "." per finished save. waitStarted and waitForSaves poll the
 * pipe's read end and call readReports, which drains it without blocking and closes it at end of
 * output. kill and wait reap the child; the destructor kills one still running.
 */
#include "SaveLoopProcess.h"

#include <QFile>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// The parent's environment, passed to the child by posix_spawn.
extern char** environ;

SaveLoopProcess::SaveLoopProcess(StressEdits::Target target, const QString& file, const QByteArray& tag, qint64 first,
                                 qint64 count) {
    int fds[2];
    // O_CLOEXEC keeps the pipe ends out of the spawned program except the stdout copy made by
    // dup2, which does not carry the flag.
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return;
    const QByteArray program = QRVL_SAVE_LOOP;
    const QByteArray args[] = {program, StressEdits::targetName(target), QFile::encodeName(file),
                               tag,     QByteArray::number(first),       QByteArray::number(count)};
    // One slot more than args so argv ends in the null pointer exec needs; the pointers stay valid
    // while args lives.
    char* argv[std::size(args) + 1] = {};
    for (size_t i = 0; i < std::size(args); ++i)
        argv[i] = const_cast<char*>(args[i].constData());

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    if (::posix_spawn(&m_pid, program.constData(), &actions, nullptr, argv, environ) != 0)
        m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (m_pid > 0) {
        m_fd = fds[0];
        ::fcntl(m_fd, F_SETFL, O_NONBLOCK);
    } else {
        ::close(fds[0]);
    }
}

SaveLoopProcess::~SaveLoopProcess() {
    if (m_pid > 0)
        kill();
    if (m_fd >= 0)
        ::close(m_fd);
}

bool SaveLoopProcess::waitStarted(int timeoutMs) {
    // Stops once the pipe has closed, so an exited helper returns at once instead of timing out.
    while (!m_started && m_fd >= 0) {
        pollfd pfd{m_fd, POLLIN, 0};
        // The timeout applies to each wait, not in total: every chunk of output restarts it.
        if (::poll(&pfd, 1, timeoutMs) <= 0)
            return false;
        readReports();
    }
    return m_started;
}

bool SaveLoopProcess::waitForSaves(qint64 n, int timeoutMs) {
    while (m_saves < n && m_fd >= 0) {
        pollfd pfd{m_fd, POLLIN, 0};
        if (::poll(&pfd, 1, timeoutMs) <= 0)
            return false;
        readReports();
    }
    return m_saves >= n;
}

int SaveLoopProcess::readReports() {
    int saves = 0;
    char buffer[256];
    while (m_fd >= 0) {
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // A non-blocking read with nothing left fails here and ends the drain.
        if (n < 0)
            break;
        if (n == 0) {
            ::close(m_fd);
            m_fd = -1;
            break;
        }
        // Bytes other than "+" and "." are ignored.
        for (ssize_t i = 0; i < n; ++i) {
            if (buffer[i] == '+')
                m_started = true;
            else if (buffer[i] == '.')
                ++saves;
        }
    }
    m_saves += saves;
    return saves;
}

void SaveLoopProcess::kill() {
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGKILL);
    // wait clears m_pid, so the destructor will not kill again.
    wait();
}

int SaveLoopProcess::wait() {
    if (m_pid <= 0)
        return -1;
    int status = 0;
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_pid = -1;
    // Drains output left after exit so saves() counts the last reports.
    readReports();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

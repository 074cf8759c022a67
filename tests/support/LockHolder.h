#pragma once

#include <QByteArray>
#include <chrono>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

// Another program that reads a file and keeps a shared flock on it, as any user who may
// read the file can: a child process, run as user nobody when the tests run as root.
// It holds the lock from construction (once holding() is true) until destruction, or
// for releaseAfter when that is given, as a program that reads the file and ends.
class LockHolder {
public:
    explicit LockHolder(const QByteArray& path, std::chrono::milliseconds releaseAfter = {}) {
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ready[0]);
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
                ::_exit(2);
            const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
            if (fd < 0 || ::flock(fd, LOCK_SH) != 0)
                ::_exit(1);
            const char held = 1;
            (void)::write(ready[1], &held, 1);
            if (releaseAfter.count() > 0) {
                const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(releaseAfter);
                const timespec pause{time_t(seconds.count()),
                                     long(std::chrono::nanoseconds(releaseAfter - seconds).count())};
                ::nanosleep(&pause, nullptr);
                ::_exit(0);
            }
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        char held = 0;
        m_holding = m_pid > 0 && ::read(ready[0], &held, 1) == 1;
        ::close(ready[0]);
    }
    ~LockHolder() {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    bool holding() const { return m_holding; }
    // The holder is another user (the tests run as root), not only another process.
    static bool isAnotherUser() { return ::geteuid() == 0; }

private:
    pid_t m_pid = -1;
    bool m_holding = false;
};

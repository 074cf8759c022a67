#include "AtomicFile.h"

#include "FileDescriptor.h"

#include <QRandomGenerator>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace AtomicFile {

namespace {

using Step = Error::Step;

[[noreturn]] void fail(Step step, int code = errno) {
    throw Error(step, code);
}

QByteArray directoryOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

int lockedOrFail(int fd) {
    if (fd < 0)
        fail(Step::Lock);
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            const int code = errno;
            ::close(fd);
            fail(Step::Lock, code);
        }
    }
    return fd;
}

void writeAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            fail(Step::Write);
        done += n;
    }
}

// An exclusively created, still empty file beside the target, and its name.
std::pair<int, QByteArray> createTemporary(const QByteArray& target, mode_t mode) {
    const QByteArray stem = directoryOf(target) + "/." + target.mid(target.lastIndexOf('/') + 1) + '.';
    for (int attempt = 0;; ++attempt) {
        QByteArray name = stem + QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0)
            return {fd, name};
        if (errno != EEXIST || attempt == 100)
            fail(Step::Create);
    }
}

} // namespace

Error::Error(Step step, int code) : std::runtime_error(std::strerror(code)), m_step(step), m_code(code) {}

QByteArray resolveLinks(QByteArray path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(path.constData(), &st) != 0) {
            if (errno == ENOENT)
                return path;
            fail(Step::Resolve);
        }
        if (!S_ISLNK(st.st_mode))
            return path;
        QByteArray target(qsizetype(PATH_MAX), Qt::Uninitialized);
        const ssize_t n = ::readlink(path.constData(), target.data(), size_t(target.size()));
        if (n < 0)
            fail(Step::Resolve);
        target.truncate(n);
        path = target.startsWith('/') ? target : directoryOf(path) + '/' + target;
    }
    fail(Step::Resolve, ELOOP);
}

Lock Lock::onFolderOf(const QByteArray& file) {
    return Lock(lockedOrFail(::open(directoryOf(file).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)));
}

Lock Lock::onLockFile(const QByteArray& lockFile) {
    return Lock(lockedOrFail(::open(lockFile.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)));
}

Lock::~Lock() {
    ::close(m_fd);
}

std::optional<struct stat> writableTarget(const QByteArray& target) {
    struct stat st;
    if (::stat(target.constData(), &st) != 0) {
        if (errno == ENOENT)
            return std::nullopt;
        fail(Step::Check);
    }
    if (S_ISDIR(st.st_mode))
        fail(Step::Check, EISDIR);
    if (!S_ISREG(st.st_mode))
        fail(Step::Check, EINVAL);
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        fail(Step::Check, EACCES);
    if (::access(target.constData(), W_OK) != 0)
        fail(Step::Check);
    if (FileDescriptor(::open(target.constData(), O_WRONLY | O_CLOEXEC | O_NONBLOCK)).get() < 0)
        fail(Step::Check);
    return st;
}

struct stat replace(const QByteArray& target, const QByteArray& bytes, std::optional<mode_t> newFileMode) {
    const std::optional<struct stat> old = writableTarget(target);
    const std::optional<mode_t> mode = old ? std::optional<mode_t>(old->st_mode & 07777) : newFileMode;
    // A mode set afterwards starts from a private file, so nobody else opens the temporary one.
    auto [raw, temp] = createTemporary(target, mode ? 0600 : 0666);
    const FileDescriptor fd(raw);
    try {
        writeAll(fd.get(), bytes);
        if (mode && ::fchmod(fd.get(), *mode) != 0)
            fail(Step::Write);
        // Keeping the owner needs privileges; without them the file is ours, as a new one would be.
        if (old && (old->st_uid != ::geteuid() || old->st_gid != ::getegid()))
            (void)::fchown(fd.get(), old->st_uid, old->st_gid);
        if (::fsync(fd.get()) != 0)
            fail(Step::Write);
        if (::rename(temp.constData(), target.constData()) != 0)
            fail(Step::Replace);
    } catch (...) {
        ::unlink(temp.constData());
        throw;
    }
    struct stat after {};
    ::fstat(fd.get(), &after);
    const FileDescriptor folder(::open(directoryOf(target).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0)
        ::fsync(folder.get());
    return after;
}

} // namespace AtomicFile

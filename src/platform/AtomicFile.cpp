#include "AtomicFile.h"

#include "FileDescriptor.h"
#include "FilePath.h"
#include "SystemReason.h"

#include <QRandomGenerator>
#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/uio.h>
#include <unistd.h>

namespace AtomicFile {

namespace {

using Step = Error::Step;

// The random part of a temporary name: seven base-36 digits hold any 32-bit number.
constexpr qsizetype kRandomDigits = 7;
const QByteArray kTemporarySuffix = QByteArrayLiteral(".tmp");

[[noreturn]] void fail(Step step, int code = errno) {
    throw Error(step, code);
}

QByteArray directoryOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

QByteArray nameOf(const QByteArray& path) {
    return path.mid(path.lastIndexOf('/') + 1);
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

void lockOrFail(int fd) {
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR)
            fail(Step::Lock);
    }
}

timespec monotonicNow() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return now;
}

bool reached(const timespec& deadline) {
    const timespec now = monotonicNow();
    return now.tv_sec > deadline.tv_sec || (now.tv_sec == deadline.tv_sec && now.tv_nsec >= deadline.tv_nsec);
}

timespec deadlineAfter(std::chrono::milliseconds wait) {
    timespec deadline = monotonicNow();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(wait);
    deadline.tv_sec += time_t(seconds.count());
    deadline.tv_nsec += long((wait - seconds).count()) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    return deadline;
}

// The signal that ends a lock wait: a real-time signal nothing else in the program
// uses, caught by a handler that does nothing and without SA_RESTART, so that the
// waiting flock returns with EINTR.
int wakeSignal() {
    static const int number = [] {
        const int signal = SIGRTMIN + 2;
        struct sigaction action {};
        action.sa_handler = [](int) {};
        sigemptyset(&action.sa_mask);
        ::sigaction(signal, &action, nullptr);
        return signal;
    }();
    return number;
}

// An exclusive flock, waited for until the deadline; false when it passed first. A
// timer aimed at this thread interrupts the wait, and keeps firing every 20 ms after the
// deadline: a signal that lands just before flock is entered cannot leave it waiting.
bool lockUntil(int fd, const timespec& deadline) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return true;
    if (errno != EWOULDBLOCK)
        fail(Step::Lock);
    sigevent event{};
    event.sigev_notify = SIGEV_THREAD_ID;
    event.sigev_signo = wakeSignal();
    event._sigev_un._tid = ::gettid();
    timer_t timer;
    if (::timer_create(CLOCK_MONOTONIC, &event, &timer) != 0)
        fail(Step::Lock);
    const itimerspec ticks{{0, 20 * 1000000L}, deadline};
    sigset_t wake, saved;
    sigemptyset(&wake);
    sigaddset(&wake, event.sigev_signo);
    ::pthread_sigmask(SIG_UNBLOCK, &wake, &saved);
    int code = 0;
    if (::timer_settime(timer, TIMER_ABSTIME, &ticks, nullptr) != 0)
        code = errno;
    while (code == 0 && ::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR)
            code = errno;
        else if (reached(deadline))
            code = EWOULDBLOCK;
    }
    ::timer_delete(timer);
    ::pthread_sigmask(SIG_SETMASK, &saved, nullptr);
    if (code == EWOULDBLOCK)
        return false;
    if (code != 0)
        fail(Step::Lock, code);
    return true;
}

void writeAll(int fd, QList<QByteArrayView> pieces) {
    qsizetype next = 0;
    while (next < pieces.size()) {
        std::array<iovec, 1024> vectors;
        size_t count = 0;
        for (qsizetype i = next; i < pieces.size() && count < vectors.size(); ++i, ++count)
            vectors[count] = {const_cast<char*>(pieces[i].data()), size_t(pieces[i].size())};
        ssize_t n = ::writev(fd, vectors.data(), int(count));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            fail(Step::Write);
        // A short write leaves the rest of a piece, and the pieces after it, to go.
        while (next < pieces.size() && n >= pieces[next].size())
            n -= pieces[next++].size();
        if (n > 0)
            pieces[next] = pieces[next].sliced(n);
    }
}

void copyRange(const FileRange& range, int to) {
    loff_t from = range.offset;
    qint64 left = range.size;
    while (left > 0) {
        const ssize_t n = ::copy_file_range(range.fd, &from, to, nullptr, size_t(left), 0);
        if (n < 0 && errno == EINTR)
            continue;
        // File systems and kernels that cannot copy between these two files: the rest
        // goes through memory below.
        if (n < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP))
            break;
        if (n < 0)
            fail(Step::Write);
        // The file shrank under the lock, changed by a program that does not take it.
        if (n == 0)
            fail(Step::Read, EIO);
        left -= n;
    }
    QByteArray buffer(qsizetype(std::min<qint64>(left, 256 * 1024)), Qt::Uninitialized);
    while (left > 0) {
        const qsizetype n = readAt(range.fd, from, buffer.data(), qsizetype(std::min<qint64>(left, buffer.size())));
        if (n == 0)
            fail(Step::Read, EIO);
        writeAll(to, {QByteArrayView(buffer.constData(), n)});
        from += n;
        left -= n;
    }
}

// ".<name>." with the name cut, between UTF-8 characters, so that the whole temporary
// name fits the folder's limit on name length.
QByteArray temporaryPrefix(const QByteArray& target) {
    const QByteArray name = nameOf(target);
    const long limit = ::pathconf(directoryOf(target).constData(), _PC_NAME_MAX);
    const qsizetype room = (limit > 0 ? qsizetype(limit) : NAME_MAX) - 2 - kRandomDigits - kTemporarySuffix.size();
    qsizetype cut = std::min(name.size(), room);
    while (cut > 0 && cut < name.size() && (uchar(name[cut]) & 0xC0) == 0x80)
        --cut;
    return '.' + name.left(cut) + '.';
}

bool isTemporaryName(const QByteArray& name, const QByteArray& prefix) {
    if (!name.startsWith(prefix) || !name.endsWith(kTemporarySuffix))
        return false;
    const QByteArray random = name.mid(prefix.size(), name.size() - prefix.size() - kTemporarySuffix.size());
    return !random.isEmpty() && std::all_of(random.begin(), random.end(),
                                            [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); });
}

// Folder entries the clean-up reads at most, so that a save in a folder of any size
// does a bounded amount of work for it.
constexpr int kLeftoverEntriesRead = 16384;

// Temporary files of the target's name that this user owns and whose writer is gone: a
// live writer holds a lock on its temporary file until it is renamed. Other users' files
// stay, even for root: they are theirs to remove. Best effort and bounded: a folder this
// user cannot list, or a file he cannot open, is left as it is, and a folder crowded
// with such names is cleaned a little at every save.
void removeLeftovers(const QByteArray& target) {
    const std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(directoryOf(target).constData()), ::closedir);
    if (!folder)
        return;
    const QByteArray prefix = temporaryPrefix(target);
    const int folderFd = ::dirfd(folder.get());
    const uid_t user = ::geteuid();
    QList<QByteArray> names;
    for (int read = 0; read < kLeftoverEntriesRead; ++read) {
        const dirent* entry = ::readdir(folder.get());
        if (!entry)
            break;
        if (QByteArray name(entry->d_name); isTemporaryName(name, prefix))
            names.append(std::move(name));
    }
    // Each save goes on after the name the last one of this process looked at last, the
    // first at a random place: names that are not ours cannot keep ours from ever being
    // looked at.
    std::sort(names.begin(), names.end());
    static std::mutex resumeMutex;
    static std::optional<QByteArray> resumeAfter;
    const qsizetype count = std::min<qsizetype>(names.size(), leftoversExaminedPerSave);
    qsizetype first = 0;
    {
        const std::lock_guard<std::mutex> guard(resumeMutex);
        if (!names.isEmpty())
            first = resumeAfter ? std::upper_bound(names.cbegin(), names.cend(), *resumeAfter) - names.cbegin()
                                : qsizetype(QRandomGenerator::global()->bounded(quint32(names.size())));
        if (count > 0)
            resumeAfter = names[(first + count - 1) % names.size()];
    }
    for (qsizetype i = 0; i < count; ++i) {
        const QByteArray& name = names[(first + i) % names.size()];
        struct stat named;
        if (::fstatat(folderFd, name.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode) ||
            named.st_uid != user)
            continue;
        const FileDescriptor fd(::openat(folderFd, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat opened;
        if (fd.get() >= 0 && ::fstat(fd.get(), &opened) == 0 && sameFile(opened, named) &&
            ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(folderFd, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(opened, named))
            ::unlinkat(folderFd, name.constData(), 0);
    }
}

// An exclusively created, still empty and locked file beside the target, and its name.
std::pair<int, QByteArray> createTemporary(const QByteArray& target, mode_t mode) {
    const QByteArray stem = directoryOf(target) + '/' + temporaryPrefix(target);
    for (int attempt = 0;; ++attempt) {
        const QByteArray random =
            QByteArray::number(QRandomGenerator::global()->generate(), 36).rightJustified(kRandomDigits, '0');
        QByteArray name = stem + random + kTemporarySuffix;
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            // Another writer's clean-up may take it for a leftover in the instant before
            // the lock, and remove it, even before this lock is granted: the name must
            // still be this file's once locked. Otherwise a fresh name avoids it.
            struct stat opened, named;
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 &&
                ::stat(name.constData(), &named) == 0 && sameFile(opened, named))
                return {fd, name};
            ::close(fd);
        } else if (errno != EEXIST) {
            fail(Step::Create);
        }
        if (attempt == 100)
            fail(Step::Create, EEXIST);
    }
}

// Renames from to a missing to, atomically; a file that is there (EEXIST) stays. Where
// the file system cannot rename so, a hard link does the same, then the old name goes.
void renameIfMissing(const QByteArray& from, const QByteArray& to) {
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return;
    if (errno != EINVAL && errno != ENOSYS)
        fail(Step::Replace);
    if (::link(from.constData(), to.constData()) != 0)
        fail(Step::Replace);
    ::unlink(from.constData());
}

// Makes the rename durable. A folder the user may write and search but not read cannot
// be opened to sync it; syncing the whole file system does the same for it.
void syncFolder(const QByteArray& folderPath, int fileInFolder) {
    const FileDescriptor folder(::open(folderPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const int result = folder.get() >= 0 ? ::fsync(folder.get()) : ::syncfs(fileInFolder);
    // EINVAL: a file system that has nothing to sync for folders.
    if (result != 0 && errno != EINVAL)
        fail(Step::Sync);
}

// The kernel's rule for links in shared folders such as /tmp: there, another user's link
// is not followed unless it is the folder owner's.
void refuseForeignLink(const QByteArray& link, const struct stat& st) {
    constexpr mode_t shared = S_ISVTX | S_IWOTH;
    struct stat folder;
    if (st.st_uid != ::geteuid() && ::stat(directoryOf(link).constData(), &folder) == 0 &&
        (folder.st_mode & shared) == shared && st.st_uid != folder.st_uid)
        throw Error(Step::Link, EACCES, -1, link);
}

// The same rule for the folders on the way to path that are links, which the system
// follows by itself whatever its own setting says.
void refuseForeignFolderLinks(const QByteArray& path) {
    for (qsizetype slash = path.indexOf('/', 1); slash > 0; slash = path.indexOf('/', slash + 1)) {
        const QByteArray folder = path.left(slash);
        struct stat st;
        if (::lstat(folder.constData(), &st) == 0 && S_ISLNK(st.st_mode))
            refuseForeignLink(folder, st);
    }
}

} // namespace

// Faulting in a large fresh buffer page by page costs more than reading into it; huge
// pages, where the system grants them, take a fraction of the faults. Only advice.
void preferHugePages(char* data, qsizetype size) {
#ifdef MADV_HUGEPAGE
    constexpr quintptr huge = 2 * 1024 * 1024;
    const quintptr begin = (quintptr(data) + huge - 1) & ~(huge - 1);
    const quintptr end = (quintptr(data) + quintptr(size)) & ~(huge - 1);
    if (end > begin)
        (void)::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    Q_UNUSED(data);
    Q_UNUSED(size);
#endif
}

Error::Error(Step step, int code, qint64 size, QByteArray path)
    : std::runtime_error(systemReason(code, Language::English).toStdString()),
      m_failure(step, code, QString(), code == EFBIG && step == Step::Read ? std::max<qint64>(size, 0) : size,
                FilePath::fromNative(path)),
      m_size(size), m_link(std::move(path)) {}

QByteArray resolveLinks(QByteArray path) {
    for (int hops = 0; hops < 40; ++hops) {
        refuseForeignFolderLinks(path);
        struct stat st;
        if (::lstat(path.constData(), &st) != 0) {
            if (errno == ENOENT)
                return path;
            fail(Step::Resolve);
        }
        if (!S_ISLNK(st.st_mode))
            return path;
        refuseForeignLink(path, st);
        QByteArray target(qsizetype(PATH_MAX), Qt::Uninitialized);
        const ssize_t n = ::readlink(path.constData(), target.data(), size_t(target.size()));
        if (n < 0)
            fail(Step::Resolve);
        target.truncate(n);
        path = target.startsWith('/') ? target : directoryOf(path) + '/' + target;
    }
    fail(Step::Resolve, ELOOP);
}

Lock Lock::onFile(const QByteArray& target, std::chrono::milliseconds wait) {
    const bool bounded = wait != waitForever;
    const timespec deadline = bounded ? deadlineAfter(wait) : timespec{};
    // Each round either locks the file the path names or sees that another writer
    // replaced, created or removed it meanwhile, so every new round follows progress made
    // by others, and a writer that keeps losing the race waits for them in turn.
    for (;;) {
        FileDescriptor fd(::open(target.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
        if (fd.get() < 0 && errno == ENOENT)
            return Lock(-1);
        if (fd.get() < 0)
            fail(Step::Lock);
        struct stat locked;
        if (::fstat(fd.get(), &locked) != 0)
            fail(Step::Lock);
        if (!S_ISREG(locked.st_mode))
            fail(Step::Check, S_ISDIR(locked.st_mode) ? EISDIR : EINVAL);
        if (!bounded)
            lockOrFail(fd.get());
        else if (!lockUntil(fd.get(), deadline))
            fail(Step::Lock, EWOULDBLOCK);
        struct stat named;
        if (::stat(target.constData(), &named) == 0 && sameFile(locked, named))
            return Lock(fd.release());
    }
}

Lock Lock::onLockFile(const QByteArray& lockFile) {
    FileDescriptor fd(::open(lockFile.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (fd.get() < 0)
        fail(Step::Lock);
    lockOrFail(fd.get());
    return Lock(fd.release());
}

Lock::~Lock() {
    if (m_fd >= 0)
        ::close(m_fd);
}

qsizetype readAt(int fd, qint64 offset, char* to, qsizetype size) {
    qsizetype done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, to + done, size_t(size - done), offset + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            fail(Step::Read);
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

qint64 sizeOf(int fd, qint64 limit) {
    struct stat st;
    if (::fstat(fd, &st) != 0)
        fail(Step::Read);
    if (!S_ISREG(st.st_mode))
        fail(Step::Read, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    if (st.st_size > limit)
        throw Error(Step::Read, EFBIG, st.st_size);
    return st.st_size;
}

QByteArray readAll(int fd, qint64 limit) {
    const qint64 size = sizeOf(fd, limit);
    // Room for one block beyond the limit shows a file too large. Whole blocks, because
    // some kernel files can only be read in multiples of their record size.
    constexpr qint64 block = 65536;
    const qint64 most = (limit / block + 1) * block;
    QByteArray bytes(std::min(most, (size / block + 1) * block), Qt::Uninitialized);
    preferHugePages(bytes.data(), bytes.size());
    qsizetype filled = 0;
    for (;;) {
        if (filled == bytes.size())
            bytes.resize(std::min(most, 2 * bytes.size()));
        filled += readAt(fd, filled, bytes.data() + filled, bytes.size() - filled);
        if (filled > limit)
            throw Error(Step::Read, EFBIG);
        // Short only at the end of the file.
        if (filled < bytes.size())
            break;
    }
    bytes.truncate(filled);
    return bytes;
}

QByteArray readFile(const QByteArray& path, qint64 limit) {
    // A look before opening keeps devices, pipes and sockets from being opened at all.
    struct stat st;
    if (::stat(path.constData(), &st) != 0)
        fail(Step::Read);
    if (!S_ISREG(st.st_mode))
        fail(Step::Read, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    const FileDescriptor fd(::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0)
        fail(Step::Read);
    // What was opened is checked again there: the name may have changed meanwhile.
    return readAll(fd.get(), limit);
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
    return st;
}

struct stat replace(const QByteArray& target, const QByteArray& bytes, std::optional<mode_t> newFileMode,
                    Overwrite overwrite) {
    return replace(target, QList<QByteArrayView>{bytes}, FileRange{}, newFileMode, overwrite);
}

struct stat replace(const QByteArray& target, const QList<QByteArrayView>& pieces, const FileRange& tail,
                    std::optional<mode_t> newFileMode, Overwrite overwrite) {
    const std::optional<struct stat> old = writableTarget(target);
    if (old && overwrite == Overwrite::Never)
        fail(Step::Replace, EEXIST);
    const std::optional<mode_t> mode = old ? std::optional<mode_t>(old->st_mode & 07777) : newFileMode;
    removeLeftovers(target);
    // A mode set afterwards starts from a private file, so nobody else opens the temporary one.
    auto [raw, temp] = createTemporary(target, mode ? 0600 : 0666);
    const FileDescriptor fd(raw);
    try {
        writeAll(fd.get(), pieces);
        copyRange(tail, fd.get());
        if (mode && ::fchmod(fd.get(), *mode) != 0)
            fail(Step::Write);
        // Keeping the owner needs privileges; without them the file is ours, as a new one
        // would be, and the save goes on.
        if (old && (old->st_uid != ::geteuid() || old->st_gid != ::getegid()) &&
            ::fchown(fd.get(), old->st_uid, old->st_gid) != 0) {
        }
        if (::fsync(fd.get()) != 0)
            fail(Step::Write);
        if (overwrite == Overwrite::Never)
            renameIfMissing(temp, target);
        else if (::rename(temp.constData(), target.constData()) != 0)
            fail(Step::Replace);
    } catch (...) {
        ::unlink(temp.constData());
        throw;
    }
    struct stat after {};
    ::fstat(fd.get(), &after);
    syncFolder(directoryOf(target), fd.get());
    return after;
}

} // namespace AtomicFile

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <optional>
#include <stdexcept>
#include <sys/stat.h>

// Locked, atomic replacement of a whole file, for callers that read a file, change it
// and write it back while other processes may do the same. A write goes:
//
//     const QByteArray target = AtomicFile::resolveLinks(path);
//     const AtomicFile::Lock lock = AtomicFile::Lock::onFile(target);
//     const QByteArray before = AtomicFile::readAll(lock.fd(), limit);
//     ... work out the new bytes ...
//     AtomicFile::replace(target, bytes);
//
// Readers need no lock: they see the old file or the new one, never a mix.
// Every failure is an AtomicFile::Error carrying the step and the errno, so each caller
// words it in its own exception type.
namespace AtomicFile {

class Error : public std::runtime_error {
public:
    enum class Step {
        Resolve, // following the symlink chain
        Lock,    // opening or locking what the lock is taken on
        Read,    // reading a file: not a regular file, unreadable, or over the size limit
        Check,   // the target is not a regular file this process may write
        Create,  // the temporary file beside the target
        Write,   // writing, mode, syncing the temporary file
        Replace, // renaming it over the target
        Sync,    // making the rename durable: the new content is in place but may not survive a crash
    };
    Error(Step step, int code, qint64 size = -1);
    Step step() const { return m_step; }
    int code() const { return m_code; }
    // For a file over the size limit (EFBIG while reading): its size, or -1 when it
    // only showed itself too large while being read (files that report size 0, say).
    qint64 size() const { return m_size; }

private:
    Step m_step;
    int m_code;
    qint64 m_size;
};

// The file a write lands on: symlinks followed one after another (at most 40, then
// ELOOP), a relative link read from the link's folder, a chain ending in nothing taken
// as the path of the file to create. Writing there keeps every link in place.
QByteArray resolveLinks(QByteArray path);

// An exclusive flock held from reading a file to replacing it; blocks until granted,
// released when destroyed. Only writers that take the same lock wait for each other.
class Lock {
public:
    // On the target file itself, opened for reading (fd()), so locking needs no more
    // than reading it and replacing it need: no read permission on the folder. After
    // locking, the path must still name the locked file; when a writer replaced it
    // meanwhile, the new file is locked instead. A missing target is created empty
    // (mode newFileMode exactly, none: 0666 less the umask) to have something to lock;
    // unless a replace() put a file there, it is removed again when the lock ends.
    static Lock onFile(const QByteArray& target, std::optional<mode_t> newFileMode = std::nullopt);
    // On a separate lock file, created with mode 0600 when missing and left in place,
    // for files whose other writers are known to lock that file.
    static Lock onLockFile(const QByteArray& lockFile);

    ~Lock();
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

    // The locked file, open for reading from its start.
    int fd() const { return m_fd; }

private:
    Lock(int fd, QByteArray created) : m_fd(fd), m_created(std::move(created)) {}
    int m_fd;
    QByteArray m_created; // the empty file made to be locked, if any
};

// The size of an open regular file, which fails with Step::Read and EFBIG over limit.
qint64 sizeOf(int fd, qint64 limit);
// Up to size bytes of an open file from offset, fewer only at its end; errors fail with
// Step::Read.
qsizetype readAt(int fd, qint64 offset, char* to, qsizetype size);
// The whole content of an open regular file, read up to limit bytes: a larger one
// fails with Step::Read and EFBIG, also when it grows past the limit while being read
// or reports a smaller size than it has. Other read errors fail with Step::Read.
QByteArray readAll(int fd, qint64 limit);
// The same for a path: opened without blocking and without following into anything
// but a regular file (EISDIR for a folder, EINVAL for a device, pipe or socket).
QByteArray readFile(const QByteArray& path, qint64 limit);

// The target's status, or nothing when it does not exist yet. Anything else than a
// regular file this process may write fails with Step::Check: no write bit at all
// (which root would ignore) or no write access. The target is not opened.
std::optional<struct stat> writableTarget(const QByteArray& target);

// Replaces the target's content with bytes, all or nothing. The target must pass
// writableTarget(). A temporary file ".<name>.<random>.tmp" (the name cut short where
// the folder's name length limit needs it) is created exclusively in the same folder
// and locked for as long as it exists under that name, written in full, given the old
// file's mode and owner (the owner only where permitted) or, for a new file,
// newFileMode exactly (none: 0666 less the umask), synced, renamed over the target, and
// the folder synced. Temporary files of the same name that no live writer holds (left
// by a writer that was killed) are removed first. On failure before the rename the
// temporary file is removed and the target is untouched. Returns the new file's status
// as it stands after the rename.
struct stat replace(const QByteArray& target, const QByteArray& bytes,
                    std::optional<mode_t> newFileMode = std::nullopt);
// Bytes of an open file that a new content takes over as they are.
struct FileRange {
    int fd = -1;
    qint64 offset = 0;
    qint64 size = 0;
};
// As above, the content given as consecutive pieces, then tail copied from its file
// (inside the system where it can): a file that ends in many bytes nobody changed need
// not pass through memory. A tail shorter than stated fails with Step::Read and EIO.
struct stat replace(const QByteArray& target, const QList<QByteArrayView>& pieces, const FileRange& tail,
                    std::optional<mode_t> newFileMode = std::nullopt);

} // namespace AtomicFile

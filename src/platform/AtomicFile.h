#pragma once

#include "FileFailure.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <sys/stat.h>

// Locked, atomic replacement of a whole file, for callers that read a file, change it
// and write it back while other processes may do the same. A write goes:
//
//     const QByteArray target = AtomicFile::resolveLinks(path);
//     const AtomicFile::Lock lock = AtomicFile::Lock::onFile(target, wait);
//     const QByteArray before = lock.found() ? AtomicFile::readAll(lock.fd(), limit) : QByteArray();
//     ... work out the new bytes ...
//     AtomicFile::replace(target, bytes, std::nullopt, lock.found() ? Overwrite::Allowed : Overwrite::Never);
//
// and starts again from the lock when a file that was missing appeared meanwhile
// (Step::Replace, EEXIST).
// Readers need no lock: they see the old file or the new one, never a mix.
// Every failure is an AtomicFile::Error carrying a FileFailure: the step and the errno,
// to which each caller adds the file it named.
namespace AtomicFile {

class Error : public std::runtime_error {
public:
    using Step = FileFailure::Step;
    // path: the symlink refused by Step::Link.
    Error(Step step, int code, qint64 size = -1, QByteArray path = {});
    Step step() const { return m_failure.step; }
    int code() const { return m_failure.code; }
    // The symlink refused by Step::Link, otherwise empty.
    const QByteArray& path() const { return m_link; }
    // For a file over the size limit (EFBIG while reading): its size, or -1 when it
    // only showed itself too large while being read (files that report size 0, say).
    qint64 size() const { return m_size; }
    // The failure as callers pass it on; they name the file, which this layer only
    // works on by descriptor in places.
    const FileFailure& failure() const { return m_failure; }

private:
    FileFailure m_failure;
    qint64 m_size;
    QByteArray m_link;
};

// The file a write lands on: symlinks followed one after another (at most 40, then
// ELOOP), a relative link read from the link's folder, a chain ending in nothing taken
// as the path of the file to create. Writing there keeps every link in place.
// A link is followed only where the kernel's protected_symlinks rule would follow it,
// whatever that setting says: in a sticky folder that everyone may write to, only a
// link owned by this user or by the folder's owner; any other fails with Step::Link,
// so that a link planted by another user cannot aim a save at a file of his choice.
// Links among the folders on the way are held to the same rule.
QByteArray resolveLinks(QByteArray path);

// How long Lock::onFile waits for a lock that another holds.
constexpr std::chrono::milliseconds waitForever = std::chrono::milliseconds::max();

// An exclusive flock held from reading a file to replacing it, released when destroyed.
// Only writers that take the same lock wait for each other.
class Lock {
public:
    // On the target file itself, opened for reading (fd()), so locking needs no more
    // than reading it and replacing it need: no read permission on the folder. After
    // locking, the path must still name the locked file; when a writer replaced it
    // meanwhile, the new file is locked instead. Anyone who may read the file may hold
    // its lock, so the wait is bounded: past it, Step::Lock with EWOULDBLOCK. A missing
    // target is not created (a killed writer would leave it empty): the lock then holds
    // no file, found() is false, and the replace() that creates the file must pass
    // Overwrite::Never.
    static Lock onFile(const QByteArray& target, std::chrono::milliseconds wait = waitForever);
    // On a separate lock file, created with mode 0600 when missing and left in place,
    // for files whose other writers are known to lock that file. Waits until granted.
    static Lock onLockFile(const QByteArray& lockFile);

    ~Lock();
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

    // The locked file, open for reading from its start; -1 when the target was missing.
    int fd() const { return m_fd; }
    bool found() const { return m_fd >= 0; }

private:
    explicit Lock(int fd) : m_fd(fd) {}
    int m_fd;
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
// Advises huge pages for a large buffer about to be filled: faulting it in page by page
// costs more than reading into it. Only advice.
void preferHugePages(char* data, qsizetype size);

// The target's status, or nothing when it does not exist yet. Anything else than a
// regular file this process may write fails with Step::Check: no write bit at all
// (which root would ignore) or no write access. The target is not opened.
std::optional<struct stat> writableTarget(const QByteArray& target);

// Whether replace() may put the new file over one that is at the target. A caller whose
// Lock found no file passes Never: a file another writer created meanwhile stays, and
// replace() fails with Step::Replace and EEXIST.
enum class Overwrite { Allowed, Never };

// Replaces the target's content with bytes, all or nothing. The target must pass
// writableTarget(). A temporary file ".<name>.<random>.tmp" (the name cut short where
// the folder's name length limit needs it) is created exclusively in the same folder
// and locked for as long as it exists under that name, written in full, given the old
// file's mode and owner (the owner only where permitted) or, for a new file,
// newFileMode exactly (none: 0666 less the umask), synced, renamed over the target, and
// the folder synced. Temporary files of the same name that this user owns and no live
// writer holds (left by a writer that was killed) are removed first; other users' files
// stay, and only a bounded number of them is looked at per save
// (leftoversExaminedPerSave), however many the folder holds, each save another part of
// them. On failure before the rename the
// temporary file is removed and the target is untouched. Returns the new file's status
// as it stands after the rename.
struct stat replace(const QByteArray& target, const QByteArray& bytes, std::optional<mode_t> newFileMode = std::nullopt,
                    Overwrite overwrite = Overwrite::Allowed);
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
                    std::optional<mode_t> newFileMode = std::nullopt, Overwrite overwrite = Overwrite::Allowed);

// Names that look like temporary files a save looks at, at most, before it writes:
// the clean-up's work stays small in a folder where others planted many.
constexpr int leftoversExaminedPerSave = 64;

} // namespace AtomicFile

#pragma once

#include <QByteArray>
#include <optional>
#include <stdexcept>
#include <sys/stat.h>

// Locked, atomic replacement of a whole file, for callers that read a file, change it
// and write it back while other processes may do the same. A write goes:
//
//     const QByteArray target = AtomicFile::resolveLinks(path);
//     const AtomicFile::Lock lock = AtomicFile::Lock::onFolderOf(target);
//     ... read target, work out the new bytes ...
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
        Check,   // the target is not a regular file this process may write
        Create,  // the temporary file beside the target
        Write,   // writing, mode, syncing the temporary file
        Replace, // renaming it over the target
    };
    Error(Step step, int code);
    Step step() const { return m_step; }
    int code() const { return m_code; }

private:
    Step m_step;
    int m_code;
};

// The file a write lands on: symlinks followed one after another (at most 40, then
// ELOOP), a relative link read from the link's folder, a chain ending in nothing taken
// as the path of the file to create. Writing there keeps every link in place.
QByteArray resolveLinks(QByteArray path);

// An exclusive flock held from reading a file to replacing it; blocks until granted,
// released when destroyed. Only writers that take the same lock wait for each other.
class Lock {
public:
    // On the folder holding the file: the folder outlives every rename and nothing is
    // left behind; every locked writer of any file in that folder waits for the one before.
    static Lock onFolderOf(const QByteArray& file);
    // On a separate lock file, created with mode 0600 when missing and left in place,
    // for files whose other writers are known to lock that file.
    static Lock onLockFile(const QByteArray& lockFile);

    ~Lock();
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    explicit Lock(int fd) : m_fd(fd) {}
    int m_fd;
};

// The target's status, or nothing when it does not exist yet. Anything else than a
// regular file this process may write fails with Step::Check: no write bit at all
// (which root would ignore), no write access, or a file that refuses to be opened for
// writing (immutable, say).
std::optional<struct stat> writableTarget(const QByteArray& target);

// Replaces the target's content with bytes, all or nothing. The target must pass
// writableTarget(). A temporary file is created exclusively in the same folder, written
// in full, given the old file's mode and owner (the owner only where permitted) or, for
// a new file, newFileMode exactly (none: 0666 less the umask), synced, renamed over the
// target, and the folder synced. On failure the temporary file is removed and the target
// is untouched. Returns the new file's status as it stands after the rename.
struct stat replace(const QByteArray& target, const QByteArray& bytes,
                    std::optional<mode_t> newFileMode = std::nullopt);

} // namespace AtomicFile

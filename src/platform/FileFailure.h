#pragma once

#include <QString>
#include <QtGlobal>
#include <cerrno>

// Why an operation on a file failed, as one value that every layer passes on as it is:
// what was being done, to which file, and the system's errno. Only the front ends word
// it, through failureReason() (SystemReason.h).
struct FileFailure {
    enum class Step {
        Resolve, // following the symlink chain
        Link,    // a symlink in a shared sticky folder, refused (link names it; EACCES)
        Lock,    // opening or locking what the lock is taken on; EWOULDBLOCK: held by another past the wait
        Read,    // reading a file: not a regular file, unreadable, or over the size limit
        Check,   // the target is not a regular file this process may write
        Create,  // the temporary file beside the target
        Write,   // writing, mode, syncing the temporary file
        Replace, // renaming it over the target
        Sync,    // making the rename durable: the new content is in place but may not survive a crash
        Convert, // the text cannot be taken from or put back into the file's encoding (EILSEQ)
        Edit,    // a name or value the document refuses (EINVAL), or a result over the size limit (EFBIG)
    };

    FileFailure(Step step, int code, QString path = {}, qint64 size = -1, QString link = {})
        : step(step), code(code), path(std::move(path)), size(size), link(std::move(link)) {}

    Step step;
    int code;
    // The file the caller named. The file layer knows it only at its top: a failure it
    // throws to its callers always names it.
    QString path;
    // For a file over the size limit (EFBIG): its size, 0 when it only showed itself too
    // large while being read (files that report size 0, say); otherwise -1.
    qint64 size;
    // The symlink refused by Step::Link, otherwise empty.
    QString link;

    // The same failure against the file the caller named.
    FileFailure at(QString file) const {
        FileFailure named = *this;
        named.path = std::move(file);
        return named;
    }

    // Another program held the file's lock for longer than the wait.
    bool busy() const { return step == Step::Lock && code == EWOULDBLOCK; }
    // A symlink another user put in a shared sticky folder, not followed.
    bool foreignLink() const { return step == Step::Link; }
};

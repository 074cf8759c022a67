#pragma once

#include "FileFailure.h"
#include "IniDocument.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>

// A file that could not be read or written: the FileFailure, which always names the
// file once it leaves IniFile, and its English wording for what().
class EIniFileError : public std::runtime_error {
public:
    // Failures that callers word themselves, beyond the errno.
    enum class Cause {
        Other,
        Busy,        // another program held the file's lock for longer than the wait (EWOULDBLOCK)
        ForeignLink, // a symlink another user put in a shared sticky folder (link() names it; EACCES)
    };
    explicit EIniFileError(FileFailure failure);
    const FileFailure& failure() const { return m_failure; }
    const QString& path() const { return m_failure.path; }
    const QString& reason() const { return m_reason; }
    int code() const { return m_failure.code; }
    // The size of a file refused as larger than IniFile::maxFileSize (0 when it only
    // showed itself too large while being read), or -1.
    qint64 fileSize() const { return m_failure.size; }
    Cause cause() const;
    const QString& link() const { return m_failure.link; }

private:
    EIniFileError(FileFailure failure, QString reason);

    FileFailure m_failure;
    QString m_reason;
};

// A profile file on one path. Names and values are bytes, passed through unchanged;
// section and key names match without regard to ASCII case.
//
// Nothing is cached: every call reads the file as it is at that moment, once, so a
// change by another program is always seen; a caller that reads many values takes one
// snapshot() and reads them all from it. Every write reads the file afresh while it
// holds the lock and replaces it atomically, keeps its mode, follows a symlink, and
// refuses a target that is not writable. Lines an operation does not concern stay byte
// for byte.
//
// Files over maxFileSize bytes are not read, whatever size they report; only regular
// files are read at all. A file that starts with a UTF-16 byte-order mark is read and
// written in UTF-16 (see FileEncoding.h).
//
// Writing in detail: the lock is an exclusive flock on the target file itself, held from
// reading it to renaming the new file over it, so concurrent writers of the same file
// lose nothing; it needs no read permission on the folder (see AtomicFile.h). Anyone
// who may read the file may hold that lock: a write waits for it lockWait(), then fails
// with Cause::Busy and changes nothing. The new
// content goes to a hidden temporary file in that folder, is synced, gets the old file's
// mode (and owner where permitted) and is renamed over the target, so the file gets a
// new inode. A file without any write bit counts as read-only even for root. A missing
// file is created whole, never seen empty or in part, a missing folder is an error. A
// symlink another user put in a shared sticky folder (such as /tmp) is not followed:
// Cause::ForeignLink. A write that changes no byte leaves
// the file as it is and does not open it for writing. The INI rules themselves are in
// IniDocument.h.
class IniFile {
public:
    // Far above any real update information file, and low enough to hold in memory.
    static constexpr qint64 maxFileSize = 64 * 1024 * 1024;

    // How long a write waits for the lock when no setLockWait() or setDefaultLockWait() says otherwise.
    static constexpr std::chrono::milliseconds standardLockWait{5000};

    // A save that does not give back its document reads a file larger than above bytes
    // only as far as its edits look, starting with its first firstPiece bytes.
    struct PartialRead {
        qint64 above = 1024 * 1024;
        qsizetype firstPiece = 256 * 1024;
    };
    static PartialRead partialRead();
    // Lets a test move the edge with small files, while no save runs; the default above
    // otherwise.
    static void setPartialReadForTesting(const PartialRead& limits);

    // The path as FilePath gives it: bytes that are no UTF-8 are kept (see FilePath.h).
    explicit IniFile(QString path);
    const QString& fileName() const { return m_path; }

    // How long writes through this object wait for a lock that another program holds.
    std::chrono::milliseconds lockWait() const { return m_lockWait; }
    void setLockWait(std::chrono::milliseconds wait) { m_lockWait = wait; }
    // The wait every IniFile made from now on starts with (standardLockWait at start).
    static void setDefaultLockWait(std::chrono::milliseconds wait);

    // These reads take a file that is missing or cannot be read as empty.
    // The value, cut to 2047 bytes; the default when file, section or key is missing.
    QByteArray ReadString(const QByteArray& section, const QByteArray& key, const QByteArray& def) const;
    // Decimal with optional leading blanks and sign, or hex after "$"/"0x"; otherwise the default.
    int ReadInteger(const QByteArray& section, const QByteArray& key, int def) const;
    // An integer read; any nonzero number is true.
    bool ReadBool(const QByteArray& section, const QByteArray& key, bool def) const;
    // True when the section holds at least one key (within the 16384-byte key-name list).
    bool SectionExists(const QByteArray& section) const;
    bool ValueExists(const QByteArray& section, const QByteArray& key) const;
    // "key=value" per key in file order; keys with an empty value are left out.
    QList<QByteArray> ReadSectionValues(const QByteArray& section) const;

    // The whole file as it is now, read once and parsed, for a caller that reads many
    // values at once. A missing file is empty; a file that cannot be read (not a regular
    // file, no permission, over maxFileSize, broken UTF-16) throws EIniFileError. text
    // says how its names and values pass (IniDocument::setText).
    std::shared_ptr<const IniDocument> snapshot(IniDocument::Text text = IniDocument::Text::Cp932) const;

    // Each throws EIniFileError when the file cannot be written.
    void WriteString(const QByteArray& section, const QByteArray& key, const QByteArray& value);
    void WriteInteger(const QByteArray& section, const QByteArray& key, int value);
    void WriteBool(const QByteArray& section, const QByteArray& key, bool value);
    // A missing key or a failed write changes nothing and raises nothing.
    void DeleteKey(const QByteArray& section, const QByteArray& key) noexcept;

    // Applies all edits to one snapshot of the file and replaces it once: all or nothing.
    // When the file was missing and another writer created it meanwhile, the edits run
    // again on what that writer saved, so they must depend on nothing but the document.
    // An exception thrown by the edits leaves the file untouched and propagates;
    // a failed write throws EIniFileError, as does a result over maxFileSize bytes. A
    // large file is read only as far as the edits look into it; the rest is copied into
    // the new file as it is.
    void Update(const std::function<void(IniDocument&)>& edits);
    // As Update, and gives the document as the file holds it when the lock is let go,
    // as snapshot() would then, so a caller that shows the result needs no new reading.
    std::shared_ptr<const IniDocument> UpdateToSnapshot(const std::function<void(IniDocument&)>& edits);

    // What Update would do, worked out on a snapshot without writing: the document as
    // the file holds it now, and after the edits. Fails as Update does, against this file.
    struct Preview {
        std::shared_ptr<const IniDocument> before;
        std::shared_ptr<const IniDocument> after;
    };
    Preview UpdatePreview(const std::function<void(IniDocument&)>& edits) const;

private:
    QString m_path;
    std::chrono::milliseconds m_lockWait;
};

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>

class IniDocument;

// A write that could not be carried out; names the file and the system's reason.
class EIniFileError : public std::runtime_error {
public:
    EIniFileError(QString path, QString reason);
    const QString& path() const { return m_path; }
    const QString& reason() const { return m_reason; }

private:
    QString m_path;
    QString m_reason;
};

// A profile file on one path. Names and values are bytes, passed through unchanged;
// section and key names match without regard to ASCII case.
//
// Every operation works on the file as it is at that moment: a parsed copy is kept
// per file identity (device, inode, size, mtime, ctime), so repeated reads of an unchanged
// file cost no re-parse, yet a change by another program is seen at the next call.
// Every write replaces the file atomically under an advisory lock, keeps its mode,
// follows a symlink, and refuses a target that is not writable. Lines an operation
// does not concern stay byte for byte.
//
// Writing in detail: the lock is an exclusive flock on the target's folder (which the
// rename leaves in place), held from reading the file to renaming the new one over it,
// so concurrent writers of the same file lose nothing. The new content goes to a hidden
// temporary file in that folder, is synced, gets the old file's mode (and owner where
// permitted) and is renamed over the target. A file without any write bit counts as
// read-only even for root. A missing file is created, a missing folder is an error.
// A write that changes no byte leaves the file as it is. Reads never fail: a missing or
// unreadable file reads as empty. The INI rules themselves are in IniDocument.h.
class IniFile {
public:
    explicit IniFile(QString path);
    const QString& fileName() const { return m_path; }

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

    // The whole file as it is now, parsed, for a caller that reads many values at once.
    std::shared_ptr<const IniDocument> snapshot() const;

    // Each throws EIniFileError when the file cannot be written.
    void WriteString(const QByteArray& section, const QByteArray& key, const QByteArray& value);
    void WriteInteger(const QByteArray& section, const QByteArray& key, int value);
    void WriteBool(const QByteArray& section, const QByteArray& key, bool value);
    // A missing key or a failed write changes nothing and raises nothing.
    void DeleteKey(const QByteArray& section, const QByteArray& key) noexcept;

    // Applies all edits to one snapshot of the file and replaces it once: all or nothing.
    // An exception thrown by the edits leaves the file untouched and propagates;
    // a failed write throws EIniFileError.
    void Update(const std::function<void(IniDocument&)>& edits);

private:
    QString m_path;
};

#include "IniFile.h"

#include "AtomicFile.h"
#include "FileDescriptor.h"
#include "IniDocument.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file a writer could not read, with the errno; turned into EIniFileError with the path.
struct SystemError {
    int code;
};

struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    timespec mtime{};
    timespec ctime{};

    static Identity of(const struct stat& st) { return {st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim}; }
    bool operator==(const Identity& o) const {
        return device == o.device && inode == o.inode && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
               mtime.tv_nsec == o.mtime.tv_nsec && ctime.tv_sec == o.ctime.tv_sec && ctime.tv_nsec == o.ctime.tv_nsec;
    }
};

using Snapshot = std::shared_ptr<const IniDocument>;

struct CacheEntry {
    Identity identity;
    Snapshot document;
};

// Parsed files by path. Kept small: a handful of files are open in one session.
class DocumentCache {
public:
    Snapshot find(const QByteArray& path, const Identity& identity) {
        QMutexLocker lock(&m_mutex);
        auto it = m_entries.constFind(path);
        return it != m_entries.cend() && it->identity == identity ? it->document : Snapshot();
    }
    void store(const QByteArray& path, const Identity& identity, Snapshot document) {
        QMutexLocker lock(&m_mutex);
        if (m_entries.size() >= 16 && !m_entries.contains(path))
            m_entries.clear();
        m_entries.insert(path, {identity, std::move(document)});
    }

private:
    QMutex m_mutex;
    QHash<QByteArray, CacheEntry> m_entries;
};

DocumentCache& cache() {
    static DocumentCache instance;
    return instance;
}

Snapshot emptyDocument() {
    static const Snapshot empty = std::make_shared<const IniDocument>();
    return empty;
}

// The document as the file holds it now. A reader takes a file that cannot be read
// as empty; a writer must not, or it would replace the file with its own edits alone.
Snapshot load(const QByteArray& path, bool forWrite = false) {
    auto unreadable = [forWrite](int code) {
        if (forWrite)
            throw SystemError{code};
        return emptyDocument();
    };
    struct stat st;
    if (::stat(path.constData(), &st) != 0)
        return unreadable(errno);
    if (!S_ISREG(st.st_mode))
        return unreadable(EINVAL);
    if (Snapshot cached = cache().find(path, Identity::of(st)))
        return cached;
    FileDescriptor fd(::open(path.constData(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0)
        return unreadable(errno);
    QByteArray bytes;
    bytes.reserve(qsizetype(st.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return unreadable(errno);
        if (n == 0)
            break;
        bytes.append(buffer, n);
    }
    auto document = std::make_shared<const IniDocument>(IniDocument::parse(bytes));
    cache().store(path, Identity::of(st), document);
    return document;
}

// Read-modify-write under an exclusive lock on the file's folder, so every writer of any
// profile file there waits for the one before.
void modify(const QString& path, const std::function<void(IniDocument&)>& edits) {
    const QByteArray target = AtomicFile::resolveLinks(QFile::encodeName(path));
    const AtomicFile::Lock lock = AtomicFile::Lock::onFolderOf(target);
    const bool exists = AtomicFile::writableTarget(target).has_value();
    const Snapshot before = exists ? load(target, true) : emptyDocument();
    auto after = std::make_shared<IniDocument>(*before);
    edits(*after);
    // A write that changes nothing leaves the file alone.
    if (after->revision() == before->revision())
        return;
    const struct stat written = AtomicFile::replace(target, after->serialize());
    cache().store(target, Identity::of(written), std::move(after));
}

} // namespace

EIniFileError::EIniFileError(QString path, QString reason, int code)
    : std::runtime_error((path + QStringLiteral(": ") + reason).toStdString()), m_path(std::move(path)),
      m_reason(std::move(reason)), m_code(code) {}

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

QByteArray IniFile::ReadString(const QByteArray& section, const QByteArray& key, const QByteArray& def) const {
    return load(QFile::encodeName(m_path))->ReadString(section, key, def);
}

int IniFile::ReadInteger(const QByteArray& section, const QByteArray& key, int def) const {
    return load(QFile::encodeName(m_path))->ReadInteger(section, key, def);
}

bool IniFile::ReadBool(const QByteArray& section, const QByteArray& key, bool def) const {
    return load(QFile::encodeName(m_path))->ReadBool(section, key, def);
}

bool IniFile::SectionExists(const QByteArray& section) const {
    return load(QFile::encodeName(m_path))->SectionExists(section);
}

bool IniFile::ValueExists(const QByteArray& section, const QByteArray& key) const {
    return load(QFile::encodeName(m_path))->ValueExists(section, key);
}

QList<QByteArray> IniFile::ReadSectionValues(const QByteArray& section) const {
    return load(QFile::encodeName(m_path))->ReadSectionValues(section);
}

std::shared_ptr<const IniDocument> IniFile::snapshot() const {
    return load(QFile::encodeName(m_path));
}

void IniFile::WriteString(const QByteArray& section, const QByteArray& key, const QByteArray& value) {
    Update([&](IniDocument& doc) { doc.WriteString(section, key, value); });
}

void IniFile::WriteInteger(const QByteArray& section, const QByteArray& key, int value) {
    Update([&](IniDocument& doc) { doc.WriteInteger(section, key, value); });
}

void IniFile::WriteBool(const QByteArray& section, const QByteArray& key, bool value) {
    Update([&](IniDocument& doc) { doc.WriteBool(section, key, value); });
}

void IniFile::DeleteKey(const QByteArray& section, const QByteArray& key) noexcept {
    try {
        Update([&](IniDocument& doc) { doc.DeleteKey(section, key); });
    } catch (...) {
        // A key that cannot be removed stays, silently, as the contract says.
    }
}

void IniFile::Update(const std::function<void(IniDocument&)>& edits) {
    try {
        modify(m_path, edits);
    } catch (const SystemError& error) {
        throw EIniFileError(m_path, qt_error_string(error.code), error.code);
    } catch (const AtomicFile::Error& error) {
        throw EIniFileError(m_path, qt_error_string(error.code()), error.code());
    } catch (const EIniFileError& error) {
        if (!error.path().isEmpty())
            throw;
        // A name or value the document refused: report it against this file.
        throw EIniFileError(m_path, error.reason(), error.code());
    }
}

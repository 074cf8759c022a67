#include "RegistryStore.h"

#include "RegistryDocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void fail(const QString& what) {
    throw ERegistryError(what.toStdString());
}

[[noreturn]] void failErrno(const QString& what, const QString& path) {
    fail(what + QStringLiteral(" ") + path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)));
}

// A line break or NUL would end the line and corrupt the file.
void checkText(const QString& text) {
    for (QChar c : text) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar(0))
            fail(QStringLiteral("a registry name or value holds a line break or NUL"));
    }
}

// "\Software\Vanecall" or "Software\Vanecall" to "Software\Vanecall"; "\" is the root.
QString normalisedKey(const QString& key) {
    checkText(key);
    QString path = key.startsWith(QLatin1Char('\\')) ? key.mid(1) : key;
    if (!path.isEmpty() && path.split(QLatin1Char('\\')).contains(QString()))
        fail(QStringLiteral("empty key name in ") + key);
    return path;
}

QByteArray readHive(const QString& path) {
    QFile file(path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly) || QFileInfo(path).isDir())
        fail(QStringLiteral("cannot read ") + path);
    return file.readAll();
}

// Writes go to the file a symlink points at, so the link itself stays.
QString writeTarget(const QString& path) {
    const QFileInfo info(path);
    return info.isSymLink() && info.exists() ? info.canonicalFilePath() : path;
}

class LockGuard {
public:
    explicit LockGuard(const QString& path) {
        const QByteArray name = QFile::encodeName(path);
        m_fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0)
            failErrno(QStringLiteral("cannot open the lock"), path);
        while (::flock(m_fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                ::close(m_fd);
                failErrno(QStringLiteral("cannot lock"), path);
            }
        }
    }
    ~LockGuard() { ::close(m_fd); }
    LockGuard(const LockGuard&) = delete;
    LockGuard& operator=(const LockGuard&) = delete;

private:
    int m_fd = -1;
};

void writeAll(int fd, const QByteArray& bytes, const QString& path) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            failErrno(QStringLiteral("cannot write"), path);
        done += n;
    }
}

// Temporary file in the same folder, flushed to disk, then renamed over the target.
void replaceFile(const QString& target, const QByteArray& bytes) {
    const QByteArray name = QFile::encodeName(target);
    struct stat old {};
    const bool exists = ::stat(name.constData(), &old) == 0;
    if (exists && ::access(name.constData(), W_OK) != 0)
        failErrno(QStringLiteral("cannot write"), target);
    const mode_t mode = exists ? (old.st_mode & 07777) : 0600;

    QByteArray temp = QFile::encodeName(QFileInfo(target).absolutePath()) + "/.HKEY_CURRENT_USER.reg.XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        failErrno(QStringLiteral("cannot create a file beside"), target);
    try {
        writeAll(fd, bytes, target);
        if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0)
            failErrno(QStringLiteral("cannot write"), target);
    } catch (...) {
        ::close(fd);
        ::unlink(temp.constData());
        throw;
    }
    if (::close(fd) != 0 || ::rename(temp.constData(), name.constData()) != 0) {
        ::unlink(temp.constData());
        failErrno(QStringLiteral("cannot replace"), target);
    }
    const int dir = ::open(QFile::encodeName(QFileInfo(target).absolutePath()).constData(), O_RDONLY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// Read-modify-write under the lock; the file is left alone when nothing changed.
template <typename Edit> auto modify(const QString& path, Edit edit) {
    const QString target = writeTarget(path);
    const QString folder = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(folder))
        fail(QStringLiteral("cannot create ") + folder);
    LockGuard lock(target + QStringLiteral(".lock"));
    const QByteArray before = readHive(target);
    RegistryDocument doc = RegistryDocument::parse(before);
    const auto result = edit(doc);
    const QByteArray after = doc.serialize();
    if (after != before)
        replaceFile(target, after);
    return result;
}

} // namespace

QString RegistryStore::currentUserFile() {
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // The base directory rules ignore a relative path as they ignore an empty one.
    if (config.isEmpty() || QDir::isRelativePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/winreg/HKEY_CURRENT_USER.reg");
}

RegistryStore::RegistryStore(QString filePath) : m_path(std::move(filePath)) {}

bool RegistryStore::KeyExists(const QString& key) const {
    return RegistryDocument::parse(readHive(m_path)).keyExists(normalisedKey(key));
}

void RegistryStore::OpenKey(const QString& key, bool canCreate) {
    const QString path = normalisedKey(key);
    if (!RegistryDocument::parse(readHive(m_path)).keyExists(path)) {
        if (!canCreate)
            fail(QStringLiteral("no key ") + key);
        modify(m_path, [&](RegistryDocument& doc) {
            doc.addKey(path);
            return true;
        });
    }
    m_currentKey = path;
    m_keyOpen = true;
}

void RegistryStore::CloseKey() {
    m_currentKey.clear();
    m_keyOpen = false;
}

void RegistryStore::WriteString(const QString& name, const QString& value) {
    checkText(value);
    writeData(name, RegistryDocument::stringData(value));
}

void RegistryStore::WriteInteger(const QString& name, qint32 value) {
    writeData(name, RegistryDocument::dwordData(value));
}

bool RegistryStore::ValueExists(const QString& name) const {
    return currentData(name).has_value();
}

QString RegistryStore::ReadString(const QString& name) const {
    const std::optional<QString> text = RegistryDocument::parseString(requiredData(name));
    if (!text)
        fail(QStringLiteral("the value ") + name + QStringLiteral(" is not a string"));
    return *text;
}

qint32 RegistryStore::ReadInteger(const QString& name) const {
    const std::optional<qint32> number = RegistryDocument::parseDword(requiredData(name));
    if (!number)
        fail(QStringLiteral("the value ") + name + QStringLiteral(" is not a 32-bit number"));
    return *number;
}

bool RegistryStore::DeleteValue(const QString& name) {
    requireKey();
    return modify(m_path, [&](RegistryDocument& doc) { return doc.remove(m_currentKey, name); });
}

void RegistryStore::requireKey() const {
    if (!m_keyOpen)
        fail(QStringLiteral("no key is open"));
}

std::optional<QByteArray> RegistryStore::currentData(const QString& name) const {
    requireKey();
    return RegistryDocument::parse(readHive(m_path)).data(m_currentKey, name);
}

QByteArray RegistryStore::requiredData(const QString& name) const {
    std::optional<QByteArray> data = currentData(name);
    if (!data)
        fail(QStringLiteral("no value ") + name);
    return *data;
}

void RegistryStore::writeData(const QString& name, const QByteArray& data) {
    requireKey();
    checkText(name);
    modify(m_path, [&](RegistryDocument& doc) {
        // A key deleted since it was opened is not brought back.
        if (!doc.keyExists(m_currentKey))
            fail(QStringLiteral("the key was removed: ") + m_currentKey);
        doc.setData(m_currentKey, name, data);
        return true;
    });
}

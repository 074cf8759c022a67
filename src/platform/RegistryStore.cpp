#include "RegistryStore.h"

#include "AtomicFile.h"
#include "RegistryDocument.h"
#include "SystemReason.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

namespace {

[[noreturn]] void fail(const QString& what) {
    throw ERegistryError(what.toStdString());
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

// Words a failed file step the way the store reports its own errors.
[[noreturn]] void failFile(const AtomicFile::Error& error, const QString& path) {
    using Step = AtomicFile::Error::Step;
    QString what;
    QString where = path;
    switch (error.step()) {
    case Step::Resolve:
        what = QStringLiteral("cannot follow the link");
        break;
    case Step::Link:
        throw ERegistryError(failureReason(error.failure(), Language::English), error.failure().at(path));
    case Step::Lock:
        what = QStringLiteral("cannot lock");
        where += QStringLiteral(".lock");
        break;
    case Step::Create:
        what = QStringLiteral("cannot create a file beside");
        break;
    case Step::Read:
    case Step::Convert:
        what = QStringLiteral("cannot read");
        break;
    case Step::Check:
    case Step::Write:
    case Step::Edit:
        what = QStringLiteral("cannot write");
        break;
    case Step::Replace:
        what = QStringLiteral("cannot replace");
        break;
    case Step::Sync:
        what = QStringLiteral("cannot make the change durable in");
        break;
    }
    // Why, in the one wording of a failed file step (a busy file, a size over the limit).
    const FileFailure failure = error.failure().at(where);
    throw ERegistryError(
        what + QStringLiteral(" ") + where + QStringLiteral(": ") + failureReason(failure, Language::English), failure);
}

// Far above any real hive; a larger file, or one that is no regular file, is not read.
constexpr qint64 kMaxHiveSize = 64 * 1024 * 1024;

QByteArray readHive(const QString& path) {
    try {
        return AtomicFile::readFile(QFile::encodeName(path), kMaxHiveSize);
    } catch (const AtomicFile::Error& error) {
        if (error.code() == ENOENT)
            return {};
        failFile(error, path);
    }
}

// Read-modify-write under the lock, written through a symlink to its target; the file
// is left alone when nothing changed.
template <typename Edit> auto modify(const QString& path, Edit edit) {
    QByteArray target;
    try {
        target = AtomicFile::resolveLinks(QFile::encodeName(path));
    } catch (const AtomicFile::Error& error) {
        failFile(error, path);
    }
    const QString targetName = QFile::decodeName(target);
    const QString folder = QFileInfo(targetName).absolutePath();
    if (!QDir().mkpath(folder))
        fail(QStringLiteral("cannot create ") + folder);
    try {
        // The documented lock file beside the hive, not its folder: other writers of the hive take that one.
        const AtomicFile::Lock lock = AtomicFile::Lock::onLockFile(target + ".lock");
        const RegistryDocument before = RegistryDocument::parse(readHive(targetName));
        RegistryDocument doc = before;
        const auto result = edit(doc);
        // Compared as serialized, not with the file's bytes: serializing alone adds a
        // missing final newline, which is no change worth a new file.
        const QByteArray after = doc.serialize();
        if (after != before.serialize())
            AtomicFile::replace(target, after, 0600);
        return result;
    } catch (const AtomicFile::Error& error) {
        failFile(error, targetName);
    }
}

} // namespace

ERegistryError::ERegistryError(const QString& message, FileFailure failure)
    : std::runtime_error(message.toStdString()), m_failure(std::move(failure)) {}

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

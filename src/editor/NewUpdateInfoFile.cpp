#include "NewUpdateInfoFile.h"

#include "platform/AtomicFile.h"
#include "platform/IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <limits>

namespace {

// Runs a file step, giving an AtomicFile failure as EIniFileError against path.
template <typename Step> void reported(const QString& path, Step step) {
    try {
        step();
    } catch (const AtomicFile::Error& error) {
        const bool tooLarge = error.step() == AtomicFile::Error::Step::Read && error.code() == EFBIG;
        throw EIniFileError(path, qt_error_string(error.code()), error.code(), tooLarge ? error.size() : -1);
    }
}

} // namespace

QByteArray newUpdateInfoFileBytes() {
    return QByteArrayLiteral("[Info]\r\nVersion=6\r\n");
}

void createUpdateInfoFile(const QString& path) {
    reported(path, [&] {
        const QByteArray target = AtomicFile::resolveLinks(QFile::encodeName(path));
        const AtomicFile::Lock lock = AtomicFile::Lock::onFile(target);
        // Under the lock, so that a file another program has just written is never replaced.
        if (AtomicFile::sizeOf(lock.fd(), std::numeric_limits<qint64>::max()) > 0)
            throw AtomicFile::Error(AtomicFile::Error::Step::Check, EEXIST);
        AtomicFile::replace(target, newUpdateInfoFileBytes());
    });
}

void copyUpdateInfoFile(const QString& from, const QString& to) {
    const QString source = QFileInfo(from).canonicalFilePath();
    if (!source.isEmpty() && source == QFileInfo(to).canonicalFilePath())
        return;
    QByteArray bytes;
    reported(from, [&] { bytes = AtomicFile::readFile(QFile::encodeName(from), IniFile::maxFileSize); });
    reported(to, [&] {
        const QByteArray target = AtomicFile::resolveLinks(QFile::encodeName(to));
        const AtomicFile::Lock lock = AtomicFile::Lock::onFile(target);
        AtomicFile::replace(target, bytes);
    });
}

#include "NewUpdateInfoFile.h"

#include "editor/UpdateInfoFile.h"
#include "platform/AtomicFile.h"
#include "platform/FilePath.h"
#include "platform/IniDocument.h"
#include "platform/IniFile.h"

#include <QFileInfo>
#include <cerrno>

namespace {

// Runs a file step, giving an AtomicFile failure as EIniFileError against path.
template <typename Step> void reported(const QString& path, Step step) {
    try {
        step();
    } catch (const AtomicFile::Error& error) {
        throw EIniFileError(error.failure().at(path));
    }
}

} // namespace

QByteArray newUpdateInfoFileBytes() {
    IniDocument document;
    writeNewFile(document);
    return document.serialize();
}

void createUpdateInfoFile(const QString& path) {
    // Through the file layer's save, so a new file appears whole or not at all, and one
    // another program has just written is never replaced.
    IniFile(path).Update([&path](IniDocument& document) {
        if (!document.serialize().isEmpty())
            throw EIniFileError(FileFailure{FileFailure::Step::Replace, EEXIST, path});
        writeNewFile(document);
    });
}

void copyUpdateInfoFile(const QString& from, const QString& to) {
    const QString source = QFileInfo(from).canonicalFilePath();
    if (!source.isEmpty() && source == QFileInfo(to).canonicalFilePath())
        return;
    QByteArray bytes;
    reported(from, [&] { bytes = AtomicFile::readFile(FilePath::toNative(from), IniFile::maxFileSize); });
    reported(to, [&] {
        const QByteArray target = AtomicFile::resolveLinks(FilePath::toNative(to));
        const AtomicFile::Lock lock = AtomicFile::Lock::onFile(target, IniFile::standardLockWait);
        AtomicFile::replace(target, bytes, std::nullopt,
                            lock.found() ? AtomicFile::Overwrite::Allowed : AtomicFile::Overwrite::Never);
    });
}

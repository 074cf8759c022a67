#include "IniFile.h"

#include "AtomicFile.h"
#include "FileEncoding.h"
#include "FilePath.h"
#include "IniDocument.h"
#include "SystemReason.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <memory>
#include <optional>

namespace {

std::atomic<std::chrono::milliseconds> defaultLockWait{IniFile::standardLockWait};

// A file whose text cannot be taken apart or put back, with the errno; turned into
// EIniFileError with the path.
struct SystemError {
    int code;
};

EIniFileError::Cause causeOf(const AtomicFile::Error& error) {
    if (error.step() == AtomicFile::Error::Step::Link)
        return EIniFileError::Cause::ForeignLink;
    if (error.step() == AtomicFile::Error::Step::Lock && error.code() == EWOULDBLOCK)
        return EIniFileError::Cause::Busy;
    return EIniFileError::Cause::Other;
}

// Runs a step on the file, giving every failure as EIniFileError against path.
template <typename Step> auto reported(const QString& path, Step step) {
    try {
        return step();
    } catch (const SystemError& error) {
        throw EIniFileError(path, systemReason(error.code, Language::English), error.code);
    } catch (const AtomicFile::Error& error) {
        const bool tooLarge = error.step() == AtomicFile::Error::Step::Read && error.code() == EFBIG;
        if (tooLarge) {
            const EIniFileError failure(path, QString(), error.code(), std::max<qint64>(error.size(), 0));
            throw EIniFileError(path, failureReason(failure, Language::English), error.code(), failure.fileSize());
        }
        const QString link = FilePath::fromNative(error.path());
        const EIniFileError failure(path, QString(), error.code(), causeOf(error), link);
        throw EIniFileError(path, failureReason(failure, Language::English), error.code(), causeOf(error), link);
    } catch (const EIniFileError& error) {
        if (!error.path().isEmpty())
            throw;
        // A name or value the document refused: report it against this file.
        throw EIniFileError(path, error.reason(), error.code());
    }
}

IniDocument parsed(const QByteArray& fileBytes, const FileEncoding& encoding) {
    const std::optional<QByteArray> text = encoding.toDocument(fileBytes);
    if (!text)
        throw SystemError{EILSEQ};
    return IniDocument::parse(*text);
}

// The document as the file holds it now; a missing file is empty.
IniDocument read(const QString& path) {
    QByteArray bytes;
    try {
        // Links as a save follows them: a planted one does not show another user's file.
        bytes = AtomicFile::readFile(AtomicFile::resolveLinks(FilePath::toNative(path)), IniFile::maxFileSize);
    } catch (const AtomicFile::Error& error) {
        if (error.code() != ENOENT && error.code() != ENOTDIR)
            throw;
    }
    return parsed(bytes, FileEncoding::of(bytes));
}

// For the plain reads, which take a file that cannot be read as empty.
IniDocument readOrEmpty(const QString& path) {
    try {
        return read(path);
    } catch (const SystemError&) {
    } catch (const AtomicFile::Error&) {
    }
    return IniDocument::parse({});
}

IniFile::PartialRead partialReadLimits;

// The document of a large file read from its start on, unless the file is UTF-16, which
// is converted whole.
std::optional<IniDocument> readPartly(int fd, qint64 size) {
    QByteArray start(partialReadLimits.firstPiece, Qt::Uninitialized);
    start.truncate(AtomicFile::readAt(fd, 0, start.data(), start.size()));
    if (!FileEncoding::of(start).keepsBytes())
        return std::nullopt;
    return IniDocument::parsePartly(start, size, [fd](qint64 offset, char* to, qsizetype bytes) {
        return AtomicFile::readAt(fd, offset, to, bytes);
    });
}

// No file is written that could not be read again.
void refuseOverLimit(const QString& path, qint64 size) {
    if (size > IniFile::maxFileSize)
        throw EIniFileError(path,
                            QStringLiteral("The file would be %1 bytes, more than the limit of %2 bytes (64 MiB).")
                                .arg(size)
                                .arg(IniFile::maxFileSize),
                            EFBIG, size);
}

// Read-modify-write under an exclusive lock on the file, so every writer of the file
// waits for the one before and starts from what that one wrote. Gives the document as
// written when asked for; one that is not asked for need not be read whole. A missing
// file has no lock to wait for: it is created only while still missing, and when
// another writer created it first, the edits run again on his file, under its lock.
std::shared_ptr<const IniDocument> modify(const QString& path, std::chrono::milliseconds wait,
                                          const std::function<void(IniDocument&)>& edits, bool giveDocument) {
    const QByteArray target = AtomicFile::resolveLinks(FilePath::toNative(path));
    for (;;) {
        const AtomicFile::Lock lock = AtomicFile::Lock::onFile(target, wait);
        AtomicFile::writableTarget(target);
        const qint64 size = lock.found() ? AtomicFile::sizeOf(lock.fd(), IniFile::maxFileSize) : 0;
        std::optional<IniDocument> partly =
            !giveDocument && size > partialReadLimits.above ? readPartly(lock.fd(), size) : std::nullopt;
        const QByteArray before =
            partly || !lock.found() ? QByteArray() : AtomicFile::readAll(lock.fd(), IniFile::maxFileSize);
        // A partly read file was found to keep its bytes, and an empty before reads so too.
        const FileEncoding encoding = FileEncoding::of(before);
        IniDocument document = partly ? std::move(*partly) : parsed(before, encoding);
        const quint64 revision = document.revision();
        edits(document);
        // A write that changes nothing leaves the file alone, also when edits put back the
        // very lines they removed, as saving an entry with its notices unchanged does.
        if (document.revision() != revision && !document.isAsParsed()) {
            const auto overwrite = lock.found() ? AtomicFile::Overwrite::Allowed : AtomicFile::Overwrite::Never;
            try {
                if (encoding.keepsBytes()) {
                    const auto [offset, length] = document.unreadTail();
                    const QList<QByteArrayView> pieces = document.pieces();
                    qint64 total = length;
                    for (QByteArrayView piece : pieces)
                        total += piece.size();
                    refuseOverLimit(path, total);
                    AtomicFile::replace(target, pieces, {lock.fd(), offset, length}, std::nullopt, overwrite);
                } else {
                    const std::optional<QByteArray> after = encoding.toFile(document.serialize());
                    if (!after)
                        throw SystemError{EILSEQ};
                    refuseOverLimit(path, after->size());
                    AtomicFile::replace(target, *after, std::nullopt, overwrite);
                }
            } catch (const AtomicFile::Error& error) {
                if (lock.found() || error.step() != AtomicFile::Error::Step::Replace || error.code() != EEXIST)
                    throw;
                continue;
            }
        }
        return giveDocument ? std::make_shared<const IniDocument>(std::move(document)) : nullptr;
    }
}

} // namespace

EIniFileError::EIniFileError(QString path, QString reason, int code, qint64 fileSize)
    : std::runtime_error((FilePath::shown(path) + QStringLiteral(": ") + reason).toStdString()),
      m_path(std::move(path)), m_reason(std::move(reason)), m_code(code), m_fileSize(fileSize) {}

EIniFileError::EIniFileError(QString path, QString reason, int code, Cause cause, QString link)
    : EIniFileError(std::move(path), std::move(reason), code) {
    m_cause = cause;
    m_link = std::move(link);
}

IniFile::IniFile(QString path) : m_path(std::move(path)), m_lockWait(defaultLockWait.load()) {}

void IniFile::setDefaultLockWait(std::chrono::milliseconds wait) {
    defaultLockWait.store(wait);
}

IniFile::PartialRead IniFile::partialRead() {
    return partialReadLimits;
}

void IniFile::setPartialReadForTesting(const PartialRead& limits) {
    partialReadLimits = limits;
}

QByteArray IniFile::ReadString(const QByteArray& section, const QByteArray& key, const QByteArray& def) const {
    return readOrEmpty(m_path).ReadString(section, key, def);
}

int IniFile::ReadInteger(const QByteArray& section, const QByteArray& key, int def) const {
    return readOrEmpty(m_path).ReadInteger(section, key, def);
}

bool IniFile::ReadBool(const QByteArray& section, const QByteArray& key, bool def) const {
    return readOrEmpty(m_path).ReadBool(section, key, def);
}

bool IniFile::SectionExists(const QByteArray& section) const {
    return readOrEmpty(m_path).SectionExists(section);
}

bool IniFile::ValueExists(const QByteArray& section, const QByteArray& key) const {
    return readOrEmpty(m_path).ValueExists(section, key);
}

QList<QByteArray> IniFile::ReadSectionValues(const QByteArray& section) const {
    return readOrEmpty(m_path).ReadSectionValues(section);
}

std::shared_ptr<const IniDocument> IniFile::snapshot() const {
    return reported(m_path, [this] { return std::make_shared<const IniDocument>(read(m_path)); });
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
    reported(m_path, [&] { modify(m_path, m_lockWait, edits, false); });
}

std::shared_ptr<const IniDocument> IniFile::UpdateToSnapshot(const std::function<void(IniDocument&)>& edits) {
    return reported(m_path, [&] { return modify(m_path, m_lockWait, edits, true); });
}

#include "IniFile.h"

#include "AtomicFile.h"
#include "FileEncoding.h"
#include "FilePath.h"
#include "IniDocument.h"
#include "IniRefusal.h"
#include "SystemReason.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <memory>
#include <optional>

namespace {

std::atomic<std::chrono::milliseconds> defaultLockWait{IniFile::standardLockWait};

// Runs a step on the file, giving every failure as EIniFileError against path.
template <typename Step> auto reported(const QString& path, Step step) {
    try {
        return step();
    } catch (const AtomicFile::Error& error) {
        throw EIniFileError(error.failure().at(path));
    } catch (const IniRefusal& refusal) {
        // A name or value the document refused: an edit of this file that failed.
        throw EIniFileError(FileFailure(FileFailure::Step::Edit, refusal.code(), path));
    }
}

// A text that cannot be taken apart or put back in the file's encoding.
[[noreturn]] void failToConvert() {
    throw AtomicFile::Error(FileFailure::Step::Convert, EILSEQ);
}

IniDocument parsed(const QByteArray& fileBytes, const FileEncoding& encoding) {
    const std::optional<QByteArray> text = encoding.toDocument(fileBytes);
    if (!text)
        failToConvert();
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
    } catch (const AtomicFile::Error&) {
        // Their contract: a file that cannot be read reads as empty.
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
void refuseOverLimit(qint64 size) {
    if (size > IniFile::maxFileSize)
        throw AtomicFile::Error(FileFailure::Step::Edit, EFBIG, size);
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
                    refuseOverLimit(total);
                    AtomicFile::replace(target, pieces, {lock.fd(), offset, length}, std::nullopt, overwrite);
                } else {
                    const std::optional<QByteArray> after = encoding.toFile(document.serialize());
                    if (!after)
                        failToConvert();
                    refuseOverLimit(after->size());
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

EIniFileError::EIniFileError(FileFailure failure) : EIniFileError(failure, failureReason(failure, Language::English)) {}

EIniFileError::EIniFileError(FileFailure failure, QString reason)
    : std::runtime_error((FilePath::shown(failure.path) + QStringLiteral(": ") + reason).toStdString()),
      m_failure(std::move(failure)), m_reason(std::move(reason)) {}

EIniFileError::Cause EIniFileError::cause() const {
    if (m_failure.foreignLink())
        return Cause::ForeignLink;
    return m_failure.busy() ? Cause::Busy : Cause::Other;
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

std::shared_ptr<const IniDocument> IniFile::snapshot(IniDocument::Text text) const {
    return reported(m_path, [this, text] {
        IniDocument document = read(m_path);
        document.setText(text);
        return std::make_shared<const IniDocument>(std::move(document));
    });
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
    } catch (const EIniFileError&) {
        // A key that cannot be removed stays, silently, as the contract says.
    }
}

void IniFile::Update(const std::function<void(IniDocument&)>& edits) {
    reported(m_path, [&] { modify(m_path, m_lockWait, edits, false); });
}

std::shared_ptr<const IniDocument> IniFile::UpdateToSnapshot(const std::function<void(IniDocument&)>& edits) {
    return reported(m_path, [&] { return modify(m_path, m_lockWait, edits, true); });
}

IniFile::Preview IniFile::UpdatePreview(const std::function<void(IniDocument&)>& edits) const {
    return reported(m_path, [&] {
        auto before = std::make_shared<const IniDocument>(read(m_path));
        auto after = std::make_shared<IniDocument>(*before);
        edits(*after);
        return Preview{std::move(before), std::move(after)};
    });
}

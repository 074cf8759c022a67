#include "IniFileBuffer.h"

#include "AtomicFile.h"
#include "IniFile.h"
#include "IniLineScanner.h"
#include "SystemReason.h"

#include <algorithm>
#include <cerrno>

namespace {

[[noreturn]] void refuseShortRead() {
    // The file shrank under the lock, changed by a program that does not take it.
    throw EIniFileError(QString(), systemReason(EIO, Language::English), EIO);
}

} // namespace

IniFileBuffer::IniFileBuffer(const QByteArray& start, qint64 fileSize, FileReader read)
    : m_bytes(start), m_fileSize(fileSize), m_read(std::move(read)), m_roomForAll(start.size() >= fileSize) {}

void IniFileBuffer::loadUpTo(qint64 end) {
    const qsizetype loaded = m_bytes.size();
    if (loaded >= std::min(end, m_fileSize))
        return;
    const qsizetype wanted = qsizetype(std::min(m_fileSize, std::max(end, qint64(loaded) * 2)));
    if (!holdsRoomForAll()) {
        // Room for the whole file at once: growing would move what was read, and only the
        // pages read into are ever faulted in.
        m_bytes.reserve(qsizetype(m_fileSize));
        AtomicFile::preferHugePages(m_bytes.data(), qsizetype(m_fileSize));
        m_roomForAll = true;
    }
    m_bytes.resize(wanted);
    const qsizetype got = m_read(loaded, m_bytes.data() + loaded, wanted - loaded);
    if (got != wanted - loaded) {
        m_bytes.truncate(loaded);
        refuseShortRead();
    }
}

IniLine IniFileBuffer::lineAt(qsizetype pos) {
    for (;;) {
        const qsizetype loaded = m_bytes.size();
        const qsizetype end = IniLineScanner::lineEnd(m_bytes.constData(), pos, loaded);
        if (end + 1 < loaded || loaded == m_fileSize)
            return IniLineScanner::lineBetween(m_bytes.constData(), loaded, pos, end);
        // Searched again from pos: a line of a few bytes is not worth resuming.
        loadUpTo(loaded + 1);
    }
}

void IniFileBuffer::forEachUnreadPiece(const std::function<void(QByteArrayView piece)>& take) const {
    QByteArray piece;
    for (qint64 offset = m_bytes.size(); offset < m_fileSize;) {
        if (piece.isEmpty())
            piece.resize(qsizetype(std::min<qint64>(m_fileSize - offset, 256 * 1024)));
        const qsizetype got =
            m_read(offset, piece.data(), qsizetype(std::min<qint64>(m_fileSize - offset, piece.size())));
        if (got <= 0)
            refuseShortRead();
        take(QByteArrayView(piece).first(got));
        offset += got;
    }
}

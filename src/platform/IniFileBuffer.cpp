#include "IniFileBuffer.h"

#include "AtomicFile.h"
#include "IniLineScanner.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <new>

namespace {

[[noreturn]] void refuseShortRead() {
    // The file shrank under the lock, changed by a program that does not take it.
    throw AtomicFile::Error(FileFailure::Step::Read, EIO);
}

} // namespace

IniFileBuffer::IniFileBuffer(const QByteArray& start, qint64 fileSize, FileReader read)
    : m_bytes(start), m_fileSize(fileSize), m_read(std::move(read)), m_roomForAll(start.size() >= fileSize) {}

IniFileBuffer::IniFileBuffer(const IniFileBuffer& other)
    : m_bytes(other.m_bytes), m_fileSize(other.m_fileSize), m_read(other.m_read), m_roomForAll(other.m_roomForAll) {
    if (other.m_room)
        takeRoom();
}

IniFileBuffer& IniFileBuffer::operator=(const IniFileBuffer& other) {
    if (this != &other)
        *this = IniFileBuffer(other);
    return *this;
}

void IniFileBuffer::FreeRoom::operator()(char* room) const {
    std::free(room);
}

void IniFileBuffer::takeRoom() {
    // Whole huge pages from the start on: faulting a large buffer in page by page costs
    // more than reading into it, and only a huge page's own range can get one.
    constexpr qint64 huge = 2 * 1024 * 1024;
    const qint64 size = (m_fileSize + huge - 1) / huge * huge;
    char* room = static_cast<char*>(std::aligned_alloc(size_t(huge), size_t(size)));
    if (!room)
        throw std::bad_alloc();
    m_room.reset(room);
    AtomicFile::preferHugePages(room, qsizetype(size));
    std::copy_n(m_bytes.constData(), m_bytes.size(), room);
    m_bytes = QByteArray::fromRawData(room, m_bytes.size());
    m_roomForAll = true;
}

void IniFileBuffer::loadUpTo(qint64 end) {
    const qsizetype loaded = m_bytes.size();
    if (loaded >= std::min(end, m_fileSize))
        return;
    const qsizetype wanted = qsizetype(std::min(m_fileSize, std::max(end, qint64(loaded) * 2)));
    // Room for the whole file at once: growing would move what was read, and only the
    // pages read into are ever faulted in.
    if (!m_room)
        takeRoom();
    if (m_read(loaded, m_room.get() + loaded, wanted - loaded) != wanted - loaded)
        refuseShortRead();
    m_bytes = QByteArray::fromRawData(m_room.get(), wanted);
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

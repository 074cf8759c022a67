/*
 * Bounds-checked, little-endian reads of a memory buffer or an open regular file. Each public read
 * goes through contains() before the subclass's readChecked() sees the range. Because of that
 * order, neither subclass checks bounds itself. FileByteSource opens the file once and keeps the
 * descriptor until it is destroyed.
 */
#include "ByteSource.h"

#include <QFile>
#include <QtEndian>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::optional<QByteArray> ByteSource::read(quint64 offset, quint64 length) const {
    if (!contains(offset, length))
        return std::nullopt;
    QByteArray bytes(qsizetype(length), Qt::Uninitialized);
    if (!readInto(offset, bytes.data(), length))
        return std::nullopt;
    return bytes;
}

bool ByteSource::contains(quint64 offset, quint64 length) const {
    // The length is compared with the room left after the offset, so no sum can wrap. With size
    // 100, offset 90 and length 20, the read fails because 20 > 10.
    return length <= kMaxRead && offset <= m_size && length <= m_size - offset;
}

bool ByteSource::readInto(quint64 offset, char* out, quint64 length) const {
    if (!contains(offset, length))
        return false;
    // An empty read succeeds at any offset up to the end without touching the source.
    return length == 0 || readChecked(offset, out, qsizetype(length));
}

template <typename T> std::optional<T> ByteSource::number(quint64 offset) const {
    uchar bytes[sizeof(T)];
    if (!readInto(offset, reinterpret_cast<char*>(bytes), sizeof bytes))
        return std::nullopt;
    // The bytes 0x34 0x12 give the quint16 0x1234.
    return qFromLittleEndian<T>(bytes);
}

std::optional<quint16> ByteSource::u16(quint64 offset) const {
    return number<quint16>(offset);
}

std::optional<quint32> ByteSource::u32(quint64 offset) const {
    return number<quint32>(offset);
}

std::optional<quint64> ByteSource::u64(quint64 offset) const {
    return number<quint64>(offset);
}

BufferByteSource::BufferByteSource(QByteArray bytes) : ByteSource(quint64(bytes.size())), m_bytes(std::move(bytes)) {}

bool BufferByteSource::readChecked(quint64 offset, char* out, qsizetype length) const {
    // contains() has already kept this range inside m_bytes.
    std::memcpy(out, m_bytes.constData() + offset, size_t(length));
    return true;
}

std::unique_ptr<FileByteSource> FileByteSource::open(const QString& path) {
    // O_NONBLOCK: opening a FIFO must not wait for a writer before fstat turns it away.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return nullptr;
    struct stat st {};
    // The check runs on the descriptor, so it looks at what was actually opened. A directory, FIFO
    // or device is closed and refused here.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<FileByteSource>(new FileByteSource(fd, quint64(st.st_size)));
}

FileByteSource::~FileByteSource() {
    ::close(m_fd);
}

bool FileByteSource::readChecked(quint64 offset, char* out, qsizetype length) const {
    while (length > 0) {
        // pread can return fewer bytes than asked for, so the loop continues from where it
        // stopped. It never moves the descriptor's file position.
        const ssize_t n = ::pread(m_fd, out, size_t(length), off_t(offset));
        // A read interrupted by a signal is retried.
        if (n < 0 && errno == EINTR)
            continue;
        // A file that shrank since it was opened ends the read as a failure.
        if (n <= 0)
            return false;
        out += n;
        offset += quint64(n);
        length -= n;
    }
    return true;
}

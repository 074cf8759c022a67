#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

// Bytes of a file image, read by offset. Every read of the version code passes through
// read(), which refuses a range not wholly inside the source (checked in 64 bits) and
// any length above kMaxRead, so hostile offsets and sizes reach neither outside the
// source nor an unbounded allocation. Numbers are little-endian.
class ByteSource {
public:
    static constexpr quint64 kMaxRead = 4 * 1024 * 1024;

    virtual ~ByteSource() = default;
    ByteSource(const ByteSource&) = delete;
    ByteSource& operator=(const ByteSource&) = delete;

    quint64 size() const { return m_size; }
    std::optional<QByteArray> read(quint64 offset, quint64 length) const;
    std::optional<quint16> u16(quint64 offset) const;
    std::optional<quint32> u32(quint64 offset) const;
    std::optional<quint64> u64(quint64 offset) const;

protected:
    explicit ByteSource(quint64 size) : m_size(size) {}

private:
    // Called only with a range already checked to lie inside the source.
    virtual bool readChecked(quint64 offset, char* out, qsizetype length) const = 0;
    bool contains(quint64 offset, quint64 length) const;
    bool readInto(quint64 offset, char* out, quint64 length) const;
    template <typename T> std::optional<T> number(quint64 offset) const;

    quint64 m_size;
};

class BufferByteSource final : public ByteSource {
public:
    explicit BufferByteSource(QByteArray bytes);

private:
    bool readChecked(quint64 offset, char* out, qsizetype length) const override;

    QByteArray m_bytes;
};

// Reads a regular file by ranges; never the whole file.
class FileByteSource final : public ByteSource {
public:
    // Nothing when the path is missing, unreadable or not a regular file (a directory,
    // a FIFO, a device): those are never read, so none can block or run without end.
    static std::unique_ptr<FileByteSource> open(const QString& path);
    ~FileByteSource() override;

private:
    FileByteSource(int fd, quint64 size) : ByteSource(size), m_fd(fd) {}
    bool readChecked(quint64 offset, char* out, qsizetype length) const override;

    int m_fd;
};

#pragma once

#include "IniLine.h"

#include <QByteArray>
#include <QByteArrayView>
#include <functional>
#include <memory>
#include <utility>

// The bytes of one file as far as they were read. A buffer either holds all of its
// bytes from the start or reads the rest through a FileReader as far as asked, at least
// doubling what it holds so that a scan that asks for a little more at a time reads each
// byte once. Bytes once read never move: room for the whole file is taken at the first
// read, so views into them stay valid while more is read; a copy takes room of its own.
//
// Which calls read the file, and may throw AtomicFile::Error (Step::Read, EIO) when it
// gives fewer bytes than its size promised (changed by a program that does not take its lock): loadUpTo,
// lineAt and forEachUnreadPiece. The others only look at what was read.
class IniFileBuffer {
public:
    // Reads size bytes of a file from offset into to and gives how many it read, fewer
    // only at the file's end; throws when the file cannot be read.
    using FileReader = std::function<qsizetype(qint64 offset, char* to, qsizetype size)>;

    IniFileBuffer() = default;
    // A file of fileSize bytes whose first bytes are start; read gives the rest.
    IniFileBuffer(const QByteArray& start, qint64 fileSize, FileReader read);
    IniFileBuffer(const IniFileBuffer& other);
    IniFileBuffer& operator=(const IniFileBuffer& other);
    IniFileBuffer(IniFileBuffer&&) noexcept = default;
    IniFileBuffer& operator=(IniFileBuffer&&) noexcept = default;

    // The bytes read so far, the file's first bytes.
    const QByteArray& bytes() const { return m_bytes; }
    qsizetype loadedSize() const { return m_bytes.size(); }
    qint64 fileSize() const { return m_fileSize; }
    bool isComplete() const { return m_bytes.size() == m_fileSize; }
    // True once room for the whole file was taken, by the first read.
    bool holdsRoomForAll() const { return m_roomForAll; }
    // Where the bytes never read begin, and how many there are.
    std::pair<qint64, qint64> unreadTail() const { return {m_bytes.size(), m_fileSize - m_bytes.size()}; }

    // Reads on until the first end bytes of the file are there, or all of it.
    void loadUpTo(qint64 end);
    // The line that starts at pos, with the byte after it read to tell CR LF from CR.
    IniLine lineAt(qsizetype pos);
    // Gives the bytes never read, piece by piece in file order, without keeping them.
    void forEachUnreadPiece(const std::function<void(QByteArrayView piece)>& take) const;

private:
    struct FreeRoom {
        void operator()(char* room) const;
    };
    // Takes the room for the whole file and moves what was read into it.
    void takeRoom();

    // The bytes read: the start as given, then a view of the room.
    QByteArray m_bytes;
    qint64 m_fileSize = 0;
    FileReader m_read;
    bool m_roomForAll = false;
    std::unique_ptr<char, FreeRoom> m_room;
};

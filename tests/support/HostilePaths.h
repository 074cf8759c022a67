#pragma once

#include "platform/IniFile.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// What a path is on disk without following it, and what it names or holds, so that any
// write through it shows.
struct PathState {
    bool exists = false;
    mode_t mode = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec mtime{};
    QByteArray linkTarget;
    QStringList entries;

    static PathState of(const QByteArray& path) {
        PathState state;
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0)
            return state;
        state.exists = true;
        state.mode = st.st_mode;
        state.inode = st.st_ino;
        state.size = st.st_size;
        state.mtime = st.st_mtim;
        if (S_ISLNK(st.st_mode)) {
            char target[PATH_MAX];
            const ssize_t n = ::readlink(path.constData(), target, sizeof target);
            state.linkTarget = QByteArray(target, n > 0 ? n : 0);
        }
        if (S_ISDIR(st.st_mode))
            state.entries = QDir(QFile::decodeName(path)).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
        return state;
    }
    bool operator==(const PathState& other) const {
        return exists == other.exists && mode == other.mode && inode == other.inode && size == other.size &&
               mtime.tv_sec == other.mtime.tv_sec && mtime.tv_nsec == other.mtime.tv_nsec &&
               linkTarget == other.linkTarget && entries == other.entries;
    }
};

// Holds a FIFO open for reading while the steps run, so that anything written into it
// waits there to be found; for any other path it does nothing.
class FifoReader {
public:
    explicit FifoReader(const QByteArray& path) {
        struct stat st {};
        if (::lstat(path.constData(), &st) == 0 && S_ISFIFO(st.st_mode))
            m_fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    }
    ~FifoReader() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FifoReader(const FifoReader&) = delete;
    FifoReader& operator=(const FifoReader&) = delete;
    bool nothingWritten() const {
        char byte;
        return m_fd < 0 || ::read(m_fd, &byte, 1) <= 0;
    }

private:
    int m_fd = -1;
};

inline QByteArray longerThanPathMax(const QString& folder) {
    QByteArray path = QFile::encodeName(folder);
    while (path.size() <= PATH_MAX)
        path += "/" + QByteArray(200, 'd');
    return path + "/update.inf";
}

inline void makeSocket(const QByteArray& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (fd < 0 || size_t(path.size()) >= sizeof address.sun_path)
        qFatal("cannot make a socket at %s", path.constData());
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        qFatal("cannot bind a socket at %s", path.constData());
    // The socket file stays after the descriptor is closed: nobody is listening.
    ::close(fd);
}

// One path no update information file should be reached by.
struct HostilePath {
    const char* name;
    QByteArray path;
    // Only a file without read permission: root would read it anyway, so its access runs
    // as user nobody.
    bool asNobody = false;
    // A link to nothing reads as a missing file and a line break is just a byte of a name:
    // the library takes these two; every other one it refuses.
    bool readable = false;
};

// The hostile paths, made in a temporary folder searchable by everyone (for the access
// as nobody). Each but the system's devices and the too long path exists for real.
class HostilePaths {
public:
    // What the regular files among them hold.
    static QByteArray infText() {
        return "[Info]\r\nVersion=6\r\nAuthor=Me\r\n[Soft1]\r\nDistinctName=one\r\nBuild=3\r\n";
    }

    HostilePaths() {
        if (!m_dir.isValid())
            qFatal("no temporary folder");
        QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                                QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        const QByteArray dir = folderBytes();
        const bool made =
            QDir(m_dir.path()).mkdir(QStringLiteral("folder.inf")) && ::mkfifo(dir + "/fifo.inf", 0666) == 0 &&
            ::symlink("missing.inf", dir + "/dangling.inf") == 0 && ::symlink("loop-b.inf", dir + "/loop-a.inf") == 0 &&
            ::symlink("loop-a.inf", dir + "/loop-b.inf") == 0;
        if (!made)
            qFatal("cannot make the hostile paths in %s", dir.constData());
        makeSocket(dir + "/socket.inf");
        writeBytes(m_dir.filePath(QStringLiteral("unreadable.inf")), infText());
        writeBytes(m_dir.filePath(QStringLiteral("line\nbreak.inf")), infText());
        writeBytes(m_dir.filePath(QStringLiteral("large.inf")), infText());
        // Sparse: the size is real to every reader, the disk holds almost nothing.
        if (::chmod(dir + "/unreadable.inf", 0) != 0 || ::truncate(dir + "/large.inf", IniFile::maxFileSize + 1) != 0)
            qFatal("cannot prepare the unreadable and the large file");
    }

    QString folder() const { return m_dir.path(); }
    QByteArray folderBytes() const { return QFile::encodeName(m_dir.path()); }

    QList<HostilePath> all() const {
        const QByteArray dir = folderBytes();
        return {
            {"directory", dir + "/folder.inf"},
            {"fifo", dir + "/fifo.inf"},
            {"/dev/zero", "/dev/zero"},
            {"/dev/urandom", "/dev/urandom"},
            {"unix socket", dir + "/socket.inf"},
            {"symlink loop", dir + "/loop-a.inf"},
            {"no read permission", dir + "/unreadable.inf", true},
            {"longer than PATH_MAX", longerThanPathMax(m_dir.path())},
            {"over the size limit", dir + "/large.inf"},
            {"dangling symlink", dir + "/dangling.inf", false, true},
            {"line break", dir + "/line\nbreak.inf", false, true},
        };
    }

private:
    QTemporaryDir m_dir;
};

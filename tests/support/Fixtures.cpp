/*
 * Test fixture helpers: code page 932 encoding that throws on unmappable text, whole-file writes
 * and reads, a scope that moves root's file access to user nobody, and making a file and its
 * folder read-only.
 */
#include "Fixtures.h"

#include "platform/Cp932.h"

#include <QFile>
#include <QFileInfo>
#include <stdexcept>
#include <sys/fsuid.h>
#include <unistd.h>

QByteArray sjis(const QString& text) {
    const auto bytes = Cp932::fromUnicode(text);
    // An empty result means the text has no code page 932 form.
    if (!bytes)
        throw std::invalid_argument("text has no code page 932 form");
    return *bytes;
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // A short write fails like a failed open.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write fixture");
}

QByteArray readBytes(const QString& path) {
    QFile file(path);
    // A missing or unreadable file reads as empty.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

namespace {
constexpr uid_t nobody = 65534;
}

FileAccessAsNobody::FileAccessAsNobody() {
    if (geteuid() != 0)
        return;
    // Only the file-system IDs change; the process's other IDs stay root.
    setfsgid(nobody);
    setfsuid(nobody);
    m_switched = true;
}

FileAccessAsNobody::~FileAccessAsNobody() {
    if (!m_switched)
        return;
    // Restores the user before the group, the reverse of the switch.
    setfsuid(0);
    setfsgid(0);
}

void makeReadOnly(const QString& filePath) {
    const QFileInfo info(filePath);
    // Removing the folder's write bits stops others from replacing or removing the file.
    QFile::setPermissions(info.absolutePath(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                                                   QFile::ReadOther | QFile::ExeOther);
    QFile::setPermissions(filePath, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
}

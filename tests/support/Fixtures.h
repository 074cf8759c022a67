#pragma once

#include <QByteArray>
#include <QString>

// Code page 932 bytes of a text (which must be representable).
QByteArray sjis(const QString& text);

void writeBytes(const QString& path, const QByteArray& bytes);
QByteArray readBytes(const QString& path);

// While alive, this thread touches files as user and group nobody. Root ignores file
// modes, so read-only cases are only real this way; for anyone else it does nothing.
class FileAccessAsNobody {
public:
    FileAccessAsNobody();
    ~FileAccessAsNobody();
    FileAccessAsNobody(const FileAccessAsNobody&) = delete;
    FileAccessAsNobody& operator=(const FileAccessAsNobody&) = delete;

private:
    bool m_switched = false;
};

// Makes path read-only for the tool: no write bits, its folder locked too, both
// still readable and searchable by everyone.
void makeReadOnly(const QString& filePath);

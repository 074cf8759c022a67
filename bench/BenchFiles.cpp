#include "BenchFiles.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

namespace {

QString writeBench(const QString& dir, const QString& name, const QByteArray& bytes) {
    const QString path = QDir(dir).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

} // namespace

QString writeUpdateInfoFile(const QString& dir, int entries) {
    // "ツール" and "新しいビルドです" in code page 932.
    const QByteArray tool = "\x83\x63\x81\x5b\x83\x8b";
    const QByteArray newBuild = "\x90\x56\x82\xb5\x82\xa2\x83\x72\x83\x8b\x83\x68\x82\xc5\x82\xb7";
    QByteArray bytes = "[Info]\r\nVersion=6\r\nAuthor=Bench Author\r\nURL=http://example.invalid/\r\n"
                       "Notice=" +
                       newBuild + "#r" + newBuild + "\r\n";
    for (int n = 1; n <= entries; ++n) {
        const QByteArray number = QByteArray::number(n);
        bytes += "\r\n[Soft" + number + "]\r\n";
        bytes += "DistinctName=BenchTool" + number + "\r\n";
        bytes += "DisplayName=" + tool + number + "\r\n";
        bytes += "Build=" + QByteArray::number(100 + n) + "\r\n";
        bytes += "Version=1." + QByteArray::number(n % 100).rightJustified(2, '0') + "\r\n";
        bytes += "Update=2026/12/15\r\n";
        bytes += "GetAt=http://example.invalid/soft" + number + ".zip\r\n";
        bytes += "Notice=" + newBuild + "\r\n";
        bytes += "Notice" + QByteArray::number(100 + n) + "=" + newBuild + "#r" + tool + "\r\n";
    }
    return writeBench(dir, QStringLiteral("update.inf"), bytes);
}

QString writeNoticeFile(const QString& dir, int notices) {
    QByteArray bytes = "[Info]\r\nVersion=6\r\n\r\n[Soft1]\r\nDistinctName=BenchTool\r\nDisplayName=Bench\r\n"
                       "Build=100\r\nVersion=1.00\r\nUpdate=2026/12/15\r\nGetAt=http://example.invalid/a.zip\r\n";
    for (int n = 1; n <= notices; ++n)
        bytes += "Notice" + QByteArray::number(n) + "=old message " + QByteArray::number(n) + "\r\n";
    return writeBench(dir, QStringLiteral("notices.inf"), bytes);
}

qsizetype readAndSplit(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return file.readAll().split('\n').size();
}

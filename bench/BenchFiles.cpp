/*
 * Builds the update information files the benchmarks run on, as raw bytes with CRLF line ends, and
 * gives the least-work baselines that commands are timed against. Each writer starts from an
 * [Info] section, appends numbered [SoftN] entries, and passes the result to writeBench.
 * writeBench puts it in the given folder and returns its path. readAndSplit and readAndDecode each
 * read a file once, and return a count, or -1 when the file cannot be opened.
 */
#include "BenchFiles.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <iconv.h>

namespace {

// Returns an empty QString when the file cannot be opened or fewer bytes were written than given,
// so callers can test the path.
QString writeBench(const QString& dir, const QString& name, const QByteArray& bytes) {
    const QString path = QDir(dir).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

// "ツール" and "新しいビルドです" in code page 932.
const QByteArray tool = "\x83\x63\x81\x5b\x83\x8b";
const QByteArray newBuild = "\x90\x56\x82\xb5\x82\xa2\x83\x72\x83\x8b\x83\x68\x82\xc5\x82\xb7";

// Both Notice values join two copies of the same text with "#r".
QByteArray infoSection() {
    return "[Info]\r\nVersion=6\r\nAuthor=Bench Author\r\nURL=http://example.invalid/\r\nNotice=" + newBuild + "#r" +
           newBuild + "\r\n";
}

// Appends entry n as nine lines after a blank line. Build is 100 + n, so n = 1 gives 101. Version
// takes n modulo 100, padded to two digits: n = 5 gives "1.05" and n = 123 gives "1.23".
void appendEntry(QByteArray& bytes, int n) {
    const QByteArray number = QByteArray::number(n);
    bytes += "\r\n[Soft" + number + "]\r\n";
    bytes += "DistinctName=BenchTool" + number + "\r\n";
    bytes += "DisplayName=" + tool + number + "\r\n";
    bytes += "Build=" + QByteArray::number(100 + n) + "\r\n";
    bytes += "Version=1." + QByteArray::number(n % 100).rightJustified(2, '0') + "\r\n";
    bytes += "Update=2026/12/15\r\n";
    bytes += "GetAt=http://example.invalid/soft" + number + ".zip\r\n";
    bytes += "Notice=" + newBuild + "\r\n";
    // The numbered notice key also uses 100 + n, so entry 1 holds Notice101.
    bytes += "Notice" + QByteArray::number(100 + n) + "=" + newBuild + "#r" + tool + "\r\n";
}

} // namespace

QString writeUpdateInfoFile(const QString& dir, int entries) {
    QByteArray bytes = infoSection();
    for (int n = 1; n <= entries; ++n)
        appendEntry(bytes, n);
    return writeBench(dir, QStringLiteral("update.inf"), bytes);
}

QString writeUpdateInfoFileOfSize(const QString& dir, qint64 size, const QString& name) {
    QByteArray bytes = infoSection();
    // Appends whole entries until the size is reached, so the file can pass size by less than one
    // entry. A size no larger than the [Info] section gives no entries.
    for (int n = 1; bytes.size() < size; ++n)
        appendEntry(bytes, n);
    return writeBench(dir, name, bytes);
}

QString writeFiveLineEntries(const QString& dir, int entries) {
    QByteArray bytes = "[Info]\r\nVersion=6\r\n";
    for (int n = 1; n <= entries; ++n) {
        const QByteArray number = QByteArray::number(n);
        bytes += "\r\n[Soft" + number + "]\r\nDistinctName=Tool" + number + "\r\nBuild=" + QByteArray::number(100 + n) +
                 "\r\nNotice=" + newBuild + "\r\n";
    }
    return writeBench(dir, QStringLiteral("five-line.inf"), bytes);
}

QString writeNoticeFile(const QString& dir, int notices) {
    QByteArray bytes = "[Info]\r\nVersion=6\r\n\r\n[Soft1]\r\nDistinctName=BenchTool\r\nDisplayName=Bench\r\n"
                       "Build=100\r\nVersion=1.00\r\nUpdate=2026/12/15\r\nGetAt=http://example.invalid/a.zip\r\n";
    for (int n = 1; n <= notices; ++n)
        bytes += "Notice" + QByteArray::number(n) + "=old message " + QByteArray::number(n) + "\r\n";
    return writeBench(dir, QStringLiteral("notices.inf"), bytes);
}

// Returns the count of UTF-8 bytes written, not the input size.
qsizetype readAndDecode(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    QByteArray bytes = file.readAll();
    const iconv_t cd = iconv_open("UTF-8", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return -1;
    // Twice the input size leaves room for the output, since each two-byte character here becomes
    // three UTF-8 bytes.
    QByteArray out(bytes.size() * 2, Qt::Uninitialized);
    char* in = bytes.data();
    size_t inLeft = size_t(bytes.size());
    char* to = out.data();
    size_t toLeft = size_t(out.size());
    // An error other than a bad or cut-off sequence, such as a full output buffer, ends the loop
    // and keeps what was converted so far.
    while (inLeft > 0 && iconv(cd, &in, &inLeft, &to, &toLeft) == size_t(-1)) {
        if (errno != EILSEQ && errno != EINVAL)
            break;
        // As a decoder must: a byte that starts no character is skipped.
        ++in;
        --inLeft;
    }
    iconv_close(cd);
    // toLeft holds the unused room, so the difference is the converted length.
    return out.size() - qsizetype(toLeft);
}

qsizetype readAndSplit(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // Counts the pieces between line feeds, so a file that ends in a line feed has one more,
    // empty, piece after it.
    return file.readAll().split('\n').size();
}

// Build-time generator of the tool's own version resource: writes a C++ file that puts
// the VS_VERSIONINFO bytes into the ELF section where the version reader looks.
//   OwnVersionResourceGen <out.cpp> <a.b.c.d> <language hex> <code page hex> <Name=Value>...

#include "VersionInfoWriter.h"
#include "version/VersionResourceLocator.h"

#include <QFile>
#include <QStringList>
#include <cstdio>

namespace {

std::array<quint16, 4> versionFields(const QString& text) {
    std::array<quint16, 4> fields{};
    const QStringList parts = text.split(u'.');
    for (qsizetype i = 0; i < parts.size() && i < 4; ++i)
        fields[size_t(i)] = parts[i].toUShort();
    return fields;
}

QByteArray sourceFor(const QByteArray& resource) {
    QByteArray out = "// Generated at build time; do not edit.\n"
                     "alignas(4) extern const unsigned char qrvlOwnVersionResource[];\n"
                     "alignas(4) __attribute__((section(\"";
    out += kOwnVersionSection;
    out += "\"), used)) const unsigned char qrvlOwnVersionResource[] = {";
    for (qsizetype i = 0; i < resource.size(); ++i)
        out += (i % 16 == 0 ? "\n    " : " ") + QByteArray::number(uchar(resource[i])) + ',';
    out += "\n};\n";
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s <out.cpp> <a.b.c.d> <language> <code page> <Name=Value>...\n", argv[0]);
        return 2;
    }
    VersionInfoContent content;
    content.fileVersion = versionFields(QString::fromUtf8(argv[2]));
    content.productVersion = content.fileVersion;
    const quint16 language = QByteArray(argv[3]).toUShort(nullptr, 16);
    const quint16 codePage = QByteArray(argv[4]).toUShort(nullptr, 16);
    content.translations = {{language, codePage}};
    content.block =
        QStringLiteral("%1%2").arg(language, 4, 16, QChar(u'0')).arg(codePage, 4, 16, QChar(u'0')).toUpper();
    for (int i = 5; i < argc; ++i) {
        const QString pair = QString::fromUtf8(argv[i]);
        const qsizetype equals = pair.indexOf(u'=');
        if (equals < 1) {
            std::fprintf(stderr, "not Name=Value: %s\n", argv[i]);
            return 2;
        }
        content.strings.append({pair.left(equals), pair.mid(equals + 1)});
    }
    QFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(sourceFor(writeVersionInfo(content))) < 0) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}

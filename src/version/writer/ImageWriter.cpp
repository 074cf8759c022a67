/*
 * Builds small PE and ELF images byte by byte for tests. writePeImage puts the headers in the
 * first 0x200 file bytes, then a .data section, then a .rsrc section made by resourceSection, and
 * records in PeImage where those parts begin. writeElfImage places the contents, a section name
 * table and three section headers. Both writers size their buffer first and then only overwrite
 * bytes in it with little-endian numbers.
 */
#include "ImageWriter.h"

#include "version/VersionResourceLocator.h"

#include <QtEndian>

namespace {

constexpr quint32 kFileAlignment = 0x200;
constexpr quint32 kSectionAlignment = 0x1000;

quint32 alignUp(quint32 value, quint32 alignment) {
    // Example: alignUp(0x201, 0x200) is 0x400; a value already aligned stays as it is.
    return (value + alignment - 1) / alignment * alignment;
}

template <typename T> void put(QByteArray& out, qsizetype at, T value) {
    qToLittleEndian(value, out.data() + at);
}

void putSection(QByteArray& out, qsizetype at, const char* name, quint32 va, quint32 virtualSize, quint32 rawPointer,
                quint32 rawSize, quint32 flags) {
    out.replace(at, qsizetype(qstrlen(name)), name);
    put<quint32>(out, at + 8, virtualSize);
    put<quint32>(out, at + 12, va);
    put<quint32>(out, at + 16, rawSize);
    put<quint32>(out, at + 20, rawPointer);
    put<quint32>(out, at + 36, flags);
}

// Root, name and language directories of one entry each, then the data entry.
QByteArray resourceSection(quint32 va, const QByteArray& versionResource) {
    // Each directory is a 16-byte header plus one 8-byte entry, so the three sit 0x18 apart at
    // 0x00, 0x18 and 0x30. The 16-byte data entry at 0x48 brings the table to 0x58, where the
    // version bytes begin.
    QByteArray out(0x58, '\0');
    const auto directory = [&out](qsizetype at, quint32 id, quint32 target) {
        put<quint16>(out, at + 14, 1);
        put<quint32>(out, at + 16, id);
        put<quint32>(out, at + 20, target);
    };
    // Targets with the high bit set point at the next directory; the language entry points at the
    // data entry instead.
    directory(0x00, 16, 0x80000018);
    directory(0x18, 1, 0x80000030);
    directory(0x30, 0x0411, 0x48);
    // The data entry holds an RVA, so it is the section's address plus the offset of the version
    // bytes within it.
    put<quint32>(out, 0x48, va + 0x58);
    put<quint32>(out, 0x4C, quint32(versionResource.size()));
    return out + versionResource;
}

} // namespace

PeImage writePeImage(PeKind kind, const QByteArray& versionResource, quint32 dataSize) {
    const bool plus = kind == PeKind::Pe32Plus;
    const quint16 optionalSize = plus ? 240 : 224;
    PeImage image;
    image.peHeader = 0x40;
    // The section table follows the 4-byte signature, the 20-byte file header and the optional
    // header.
    image.sectionTable = image.peHeader + 24 + optionalSize;

    // Example with the default dataSize of 0x200: dataRaw is 0x200, and the resource section
    // starts at RVA 0x2000 and at file offset 0x400, after the headers' 0x200 bytes and the data.
    const quint32 dataVa = kSectionAlignment;
    const quint32 dataRaw = alignUp(dataSize, kFileAlignment);
    const quint32 resourceVa = dataVa + alignUp(dataSize, kSectionAlignment);
    const quint32 resourcePointer = kFileAlignment + dataRaw;
    const QByteArray resources = resourceSection(resourceVa, versionResource);
    const quint32 resourceRaw = alignUp(quint32(resources.size()), kFileAlignment);

    QByteArray& out = image.bytes;
    out = QByteArray(qsizetype(resourcePointer) + resourceRaw, '\0');
    out[0] = 'M';
    out[1] = 'Z';
    put<quint32>(out, 0x3C, quint32(image.peHeader));
    out.replace(image.peHeader, 4, QByteArrayView("PE\0\0", 4));
    const qsizetype file = image.peHeader + 4;
    put<quint16>(out, file, plus ? 0x8664 : 0x014C);
    put<quint16>(out, file + 2, 2);
    put<quint16>(out, file + 16, optionalSize);
    put<quint16>(out, file + 18, plus ? 0x0022 : 0x0102);
    const qsizetype optional = file + 20;
    put<quint16>(out, optional, plus ? 0x20B : 0x10B);
    put<quint32>(out, optional + 32, kSectionAlignment);
    put<quint32>(out, optional + 36, kFileAlignment);
    put<quint16>(out, optional + 48, 4);
    put<quint32>(out, optional + 56, resourceVa + alignUp(quint32(resources.size()), kSectionAlignment));
    put<quint32>(out, optional + 60, kFileAlignment);
    put<quint16>(out, optional + 68, 3); // console
    // The 16 data directories follow their count, which sits 4 bytes before them; the resource
    // directory is the third, at +16.
    const qsizetype directories = optional + (plus ? 112 : 96);
    put<quint32>(out, directories - 4, 16);
    put<quint32>(out, directories + 16, resourceVa);
    put<quint32>(out, directories + 20, quint32(resources.size()));
    putSection(out, image.sectionTable, ".data", dataVa, dataSize, kFileAlignment, dataRaw, 0xC0000040);
    putSection(out, image.sectionTable + 40, ".rsrc", resourceVa, quint32(resources.size()), resourcePointer,
               resourceRaw, 0x40000040);
    out.replace(resourcePointer, resources.size(), resources);

    image.resourceDirectory = resourcePointer;
    image.dataEntry = resourcePointer + 0x48;
    image.versionData = resourcePointer + 0x58;
    return image;
}

QByteArray writeElfImage(ElfClass elfClass, const QByteArray& contents) {
    const bool wide = elfClass == ElfClass::Elf64;
    const qsizetype headerSize = wide ? 64 : 52;
    const qsizetype entrySize = wide ? 64 : 40;
    // Offset 0 of the name table is the empty name, the section name starts at 1, and ".shstrtab"
    // follows that name's NUL.
    const QByteArray names = QByteArray(1, '\0') + kOwnVersionSection + '\0' + ".shstrtab" + '\0';
    const qsizetype contentsAt = headerSize;
    const qsizetype namesAt = contentsAt + contents.size();
    // The section headers start at the next multiple of 8 after the name table.
    const qsizetype table = (namesAt + names.size() + 7) / 8 * 8;

    // Header 0 stays all zero as the null section; header 1 is the version section and header 2
    // the name table.
    QByteArray out(table + 3 * entrySize, '\0');
    out.replace(0, 4,
                QByteArrayView("\x7F"
                               "ELF",
                               4));
    out[4] = char(wide ? 2 : 1);
    out[5] = 1; // little-endian
    out[6] = 1;
    put<quint16>(out, 16, 1); // relocatable
    put<quint16>(out, 18, wide ? 62 : 3);
    put<quint32>(out, 20, 1);
    const qsizetype sizes = wide ? 0x3A : 0x2E;
    if (wide)
        put<quint64>(out, 0x28, quint64(table));
    else
        put<quint32>(out, 0x20, quint32(table));
    put<quint16>(out, sizes - 6, quint16(headerSize));
    put<quint16>(out, sizes, quint16(entrySize));
    put<quint16>(out, sizes + 2, 3);
    put<quint16>(out, sizes + 4, 2);
    out.replace(contentsAt, contents.size(), contents);
    out.replace(namesAt, names.size(), names);

    const auto section = [&](int index, quint32 name, quint32 type, qsizetype offset, qsizetype size) {
        const qsizetype at = table + index * entrySize;
        put<quint32>(out, at, name);
        put<quint32>(out, at + 4, type);
        if (wide) {
            put<quint64>(out, at + 24, quint64(offset));
            put<quint64>(out, at + 32, quint64(size));
        } else {
            put<quint32>(out, at + 16, quint32(offset));
            put<quint32>(out, at + 20, quint32(size));
        }
    };
    constexpr quint32 kProgBits = 1;
    constexpr quint32 kStringTable = 3;
    section(1, 1, kProgBits, contentsAt, contents.size());
    // sizeof kOwnVersionSection counts its NUL, so adding 1 for the leading empty name gives the
    // offset of ".shstrtab".
    section(2, quint32(sizeof kOwnVersionSection + 1), kStringTable, namesAt, names.size());
    return out;
}

#pragma once

#include <QByteArray>

// Minimal executable images around a version resource, for tests and benchmarks that
// need files of known layout (and damage one field of them).
enum class PeKind { Pe32, Pe32Plus };

struct PeImage {
    QByteArray bytes;
    // File offsets of the parts a test may damage.
    qsizetype peHeader = 0;
    qsizetype sectionTable = 0;
    qsizetype resourceDirectory = 0; // the root; the type, name and language levels follow
    qsizetype dataEntry = 0;
    qsizetype versionData = 0;
};

// A .data section of `dataSize` bytes, then a .rsrc section holding `versionResource`
// as type 16, name 1, language 0x0411.
PeImage writePeImage(PeKind kind, const QByteArray& versionResource, quint32 dataSize = 0x200);

enum class ElfClass { Elf32, Elf64 };

// A little-endian ELF file with `contents` in the tool's own version section.
QByteArray writeElfImage(ElfClass elfClass, const QByteArray& contents);

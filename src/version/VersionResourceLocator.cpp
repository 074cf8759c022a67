/*
 * Finds the version resource bytes in an executable image. PeReader checks the MZ and PE headers,
 * takes the resource directory's RVA and loads the section table. findVersionDataEntry then walks
 * the type, name and language levels through chooseEntry, and fileOffset maps each RVA to a file
 * offset before anything is read. When that fails, ElfReader returns the contents of the section
 * named kOwnVersionSection. Both readers hold only a reference to the source and the header fields
 * they parsed.
 */
#include "VersionResourceLocator.h"

#include <QList>

namespace {

constexpr quint32 kResourceTypeVersion = 16;
constexpr quint32 kVersionResourceId = 1;
constexpr quint32 kLanguageNeutral = 0x0000;
constexpr quint32 kLanguageJapanese = 0x0411;
// Set in an entry's target when it points at another directory rather than at a data entry.
constexpr quint32 kHighBit = 0x80000000u;

// The three levels of the resource directory, walked from the root.
enum class Level { Type, Name, Language };
constexpr Level kLevels[] = {Level::Type, Level::Name, Level::Language};

// Only the section header fields needed to map an RVA into the file: start address, raw data size
// and raw data offset.
struct Section {
    quint32 virtualAddress;
    quint32 rawSize;
    quint32 rawPointer;
};

class PeReader {
public:
    explicit PeReader(const ByteSource& source) : m_source(source) {}

    std::optional<QByteArray> versionResource() {
        if (!readHeaders())
            return std::nullopt;
        const auto dataEntry = findVersionDataEntry();
        if (!dataEntry)
            return std::nullopt;
        const auto rva = m_source.u32(*dataEntry);
        const auto size = m_source.u32(*dataEntry + 4);
        if (!rva || !size || *size == 0)
            return std::nullopt;
        // The whole declared range must lie in one section's data; no more than a resource
        // can address is read.
        const auto offset = fileOffset(*rva, *size);
        if (!offset)
            return std::nullopt;
        return m_source.read(*offset, qMin<quint64>(*size, kMaxVersionResource));
    }

private:
    bool readHeaders() {
        // 0x5A4D is "MZ" read little-endian; the PE header offset sits at 0x3C, and its signature
        // is "PE" followed by two NULs.
        if (m_source.u16(0) != 0x5A4D)
            return false;
        const auto peHeader = m_source.u32(0x3C);
        if (!peHeader || m_source.u32(*peHeader) != 0x00004550)
            return false;
        const quint64 fileHeader = quint64(*peHeader) + 4;
        const auto sectionCount = m_source.u16(fileHeader + 2);
        const auto optionalSize = m_source.u16(fileHeader + 16);
        const quint64 optional = fileHeader + 20;
        const auto magic = m_source.u16(optional);
        if (!sectionCount || !optionalSize || !magic)
            return false;
        quint64 directoryCountAt = 0;
        // The data directory count sits 92 bytes into a PE32 optional header and 108 bytes into a
        // PE32+ one; the directories follow it, 8 bytes each.
        if (*magic == 0x10B)
            directoryCountAt = 92;
        else if (*magic == 0x20B)
            directoryCountAt = 108;
        else
            return false;
        const quint64 directories = directoryCountAt + 4;
        const auto directoryCount = m_source.u32(optional + directoryCountAt);
        // The resource directory is the third entry, so at least three must be declared and must
        // lie within the stated optional header size.
        if (!directoryCount || *directoryCount < 3 || directories + 3 * 8 > *optionalSize)
            return false;
        const auto resourceRva = m_source.u32(optional + directories + 2 * 8);
        if (!resourceRva || *resourceRva == 0)
            return false;
        m_resourceRoot = *resourceRva;
        // The section table starts right after the optional header, at the size the file header
        // states, not at a fixed offset.
        return readSections(optional + *optionalSize, *sectionCount);
    }

    bool readSections(quint64 at, quint16 count) {
        // The whole table is read at once, so every row field below comes from a buffer known to
        // hold it: virtual address at 12, raw size at 16, raw pointer at 20.
        const auto table = m_source.read(at, quint64(count) * 40);
        if (!table)
            return false;
        const BufferByteSource rows(*table);
        m_sections.reserve(count);
        for (quint64 row = 0; row < count * 40u; row += 40)
            m_sections.append({*rows.u32(row + 12), *rows.u32(row + 16), *rows.u32(row + 20)});
        return true;
    }

    // File offset of `length` bytes at `rva`, when they lie wholly in one section's data.
    std::optional<quint64> fileOffset(quint64 rva, quint64 length) const {
        // The first section that holds the whole range wins; only raw data counts. Example: a
        // section at 0x2000 with 0x200 raw bytes at 0x400 maps 0x40 bytes at 0x2058 to 0x458.
        for (const Section& s : m_sections) {
            if (rva < s.virtualAddress)
                continue;
            const quint64 within = rva - s.virtualAddress;
            if (within < s.rawSize && length <= s.rawSize - within)
                return quint64(s.rawPointer) + within;
        }
        return std::nullopt;
    }

    // Offset field of the entry chosen at `level` of the resource directory at `directory`:
    // the version type; the ID 1 (the platform's query loads no other, and a named entry
    // is never it); the neutral language, else Japanese, else the first in the directory.
    std::optional<quint32> chooseEntry(quint32 directory, Level level) const {
        // Directory offsets are relative to the resource root, as is the data entry reached at the
        // end.
        const quint64 rva = quint64(m_resourceRoot) + directory;
        const auto header = fileOffset(rva, 16);
        if (!header)
            return std::nullopt;
        // Named entries come before ID entries; both are counted, so the loop sees the whole
        // directory.
        const auto named = m_source.u16(*header + 12);
        const auto ids = m_source.u16(*header + 14);
        if (!named || !ids)
            return std::nullopt;
        const quint64 count = quint64(*named) + *ids;
        const auto entries = fileOffset(rva + 16, count * 8);
        if (!entries)
            return std::nullopt;
        std::optional<quint32> first;
        std::optional<quint32> japanese;
        for (quint64 i = 0; i < count; ++i) {
            const auto name = m_source.u32(*entries + i * 8);
            const auto target = m_source.u32(*entries + i * 8 + 4);
            if (!name || !target)
                return std::nullopt;
            switch (level) {
            case Level::Type:
                if (*name == kResourceTypeVersion)
                    return target;
                break;
            case Level::Name:
                if (*name == kVersionResourceId)
                    return target;
                break;
            case Level::Language:
                if (*name == kLanguageNeutral)
                    return target;
                if (*name == kLanguageJapanese && !japanese)
                    japanese = target;
                if (!first)
                    first = target;
                break;
            }
        }
        // At the type and name levels nothing is kept, so a missing match gives nothing; only the
        // language level falls back.
        return japanese ? japanese : first;
    }

    // File offset of the data entry of the version resource.
    std::optional<quint64> findVersionDataEntry() const {
        // Offsets come from the file, so a directory may point back at one already
        // passed; such a loop could lead the walk to a resource of another type.
        QList<quint32> visited;
        quint32 directory = 0;
        for (const Level level : kLevels) {
            if (visited.contains(directory))
                return std::nullopt;
            visited.append(directory);
            const auto target = chooseEntry(directory, level);
            if (!target)
                return std::nullopt;
            const bool isDirectory = (*target & kHighBit) != 0;
            // Type and name entries must point at directories and language entries must not; any
            // other mix is rejected.
            if (isDirectory != (level != Level::Language))
                return std::nullopt;
            directory = *target & ~kHighBit;
        }
        // The last target is a 16-byte data entry, whose first two words versionResource reads as
        // RVA and size.
        return fileOffset(quint64(m_resourceRoot) + directory, 16);
    }

    const ByteSource& m_source;
    QList<Section> m_sections;
    quint32 m_resourceRoot = 0;
};

struct ElfSection {
    quint32 name;
    quint32 type;
    quint64 offset;
    quint64 size;
};

class ElfReader {
public:
    explicit ElfReader(const ByteSource& source) : m_source(source) {}

    std::optional<QByteArray> versionSection() {
        if (!readHeader())
            return std::nullopt;
        const auto names = section(m_namesIndex);
        if (!names || names->offset > m_source.size())
            return std::nullopt;
        const QByteArray wanted(kOwnVersionSection, sizeof kOwnVersionSection);
        for (quint16 i = 0; i < m_count; ++i) {
            const auto s = section(i);
            if (!s)
                return std::nullopt;
            // The name must lie in the string table and leave room for the wanted name; wanted
            // includes its NUL, so a longer name with this prefix does not match.
            if (s->name >= names->size || quint64(wanted.size()) > names->size - s->name)
                continue;
            // A section of this type has no bytes in the file, so it is passed over.
            constexpr quint32 kNoBits = 8;
            if (s->type != kNoBits && m_source.read(names->offset + s->name, quint64(wanted.size())) == wanted)
                return m_source.read(s->offset, qMin(s->size, kMaxVersionResource));
        }
        return std::nullopt;
    }

private:
    bool readHeader() {
        const auto ident = m_source.read(0, 6);
        if (!ident || !ident->startsWith(QByteArrayView("\x7F"
                                                        "ELF",
                                                        4)))
            return false;
        constexpr char kLittleEndian = 1;
        // Byte 5 gives the data encoding, and byte 4 the class: 1 for 32-bit fields, 2 for 64-bit
        // fields.
        if (ident->at(5) != kLittleEndian)
            return false;
        m_wide = ident->at(4) == 2;
        if (!m_wide && ident->at(4) != 1)
            return false;
        const auto table = word(0x20, 0x28);
        // The section header size, count and string table index are consecutive 16-bit fields
        // whose position depends on the class.
        const quint64 sizes = m_wide ? 0x3A : 0x2E;
        const auto entrySize = m_source.u16(sizes);
        const auto count = m_source.u16(sizes + 2);
        const auto namesIndex = m_source.u16(sizes + 4);
        // Entries smaller than the standard section header are refused, so every field that
        // section() reads lies within its entry's stride.
        if (!table || !entrySize || !count || !namesIndex || *entrySize < (m_wide ? 64 : 40))
            return false;
        m_table = *table;
        m_entrySize = *entrySize;
        m_count = *count;
        m_namesIndex = *namesIndex;
        return true;
    }

    // A field whose width follows the class: 32 bits at `at32` or 64 bits at `at64`.
    std::optional<quint64> word(quint64 at32, quint64 at64) const {
        if (m_wide)
            return m_source.u64(at64);
        const auto value = m_source.u32(at32);
        return value ? std::optional<quint64>(*value) : std::nullopt;
    }

    std::optional<ElfSection> section(quint16 index) const {
        if (index >= m_count || m_table > m_source.size())
            return std::nullopt;
        const quint64 at = m_table + quint64(index) * m_entrySize;
        const auto name = m_source.u32(at);
        const auto type = m_source.u32(at + 4);
        const auto offset = word(at + 16, at + 24);
        const auto size = word(at + 20, at + 32);
        if (!name || !type || !offset || !size)
            return std::nullopt;
        return ElfSection{*name, *type, *offset, *size};
    }

    const ByteSource& m_source;
    bool m_wide = false;
    quint64 m_table = 0;
    quint16 m_entrySize = 0;
    quint16 m_count = 0;
    quint16 m_namesIndex = 0;
};

} // namespace

std::optional<QByteArray> findVersionResource(const ByteSource& image) {
    // PE is tried first; any failure there, including a PE without a version resource, falls
    // through to the ELF reader.
    if (auto resource = PeReader(image).versionResource())
        return resource;
    return ElfReader(image).versionSection();
}

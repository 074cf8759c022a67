#pragma once

#include "IniFileBuffer.h"
#include "IniLine.h"
#include "IniNameIndex.h"

#include <QByteArrayView>
#include <QList>
#include <deque>

// A section's lines once something looked into them: the header first, except in the
// lines before any section.
struct IniSectionLines {
    QList<IniLine> lines;
    IniNameIndex keys;        // line indices by key name; only in large sections (indexed)
    qsizetype listBytes = 1;  // the key-name list's size or more
    qsizetype deleted = 0;    // lines of kind Deleted
    bool unnamedLine = false; // a line "=value", with an empty name, which ends the key-name list
    bool indexed = false;
};

// Where one section stands in the file: a few integers, so that a file of many
// sections is found quickly and kept small.
struct IniSection {
    IniLine header;         // unused in the lines before any section
    quint32 begin = 0;      // the section's bytes in the file, header included, that stand
    quint32 end = 0;        // for its lines until it is split; the last section found
                            // ends at the file's end until the next is found
    quint32 nameOffset = 0; // the name within the header's text
    quint32 nameLength = 0;
    quint32 lines = noLines; // its lines in IniSectionIndex once split
    static constexpr quint32 noLines = IniNameIndex::none;
    bool isSplit() const { return lines != noLines; }
    // A section an edit removed keeps its place, its header marked as deleted.
    bool isRemoved() const { return header.kind == IniLine::Kind::Deleted; }
    // Where the lines after the header begin. A section not split whose header an edit
    // rewrote begins there, its header standing apart.
    quint32 bodyBegin() const {
        return header.added ? begin : begin + header.length + quint32(endingLength(header.ending));
    }
};

// Holds nothing that points into itself, so a growing list may move it as bytes.
Q_DECLARE_TYPEINFO(IniSection, Q_RELOCATABLE_TYPE);

// The sections of one file, found header by header as far as lookups need, and the
// first section of each name. Section 0 holds the lines before any header, the first
// part of the section with the empty name, which a later "[]" only repeats. It knows
// what a header is (a line whose first non-blank is "[" with a "]" after it) and when
// two names are the same; nothing else of the reading rules. Finding a section costs a
// record of a few integers; names are hashed only when a lookup by name needs them, so
// a caller that walks the sections in file order (findNext, nameOf) hashes none.
//
// Which calls read the file through the buffer they are given, and so may throw as
// IniFileBuffer::loadUpTo does: findNext, findAll, findEnd and find.
class IniSectionIndex {
public:
    // The file's text, its bytes from textStart on, has yet to be searched.
    void start(qsizetype textStart, qint64 fileSize, bool utf8);

    qsizetype size() const { return m_sections.size(); }
    const IniSection& operator[](qsizetype index) const { return m_sections[index]; }
    // Where the text begins, after a byte-order mark.
    qsizetype textStart() const { return m_sections.first().begin; }
    // True once the search reached the file's end.
    bool allFound() const { return m_allFound; }

    // Finds the next section header, true when there was one.
    bool findNext(IniFileBuffer& file);
    void findAll(IniFileBuffer& file);
    // Searches on until the section's end is known.
    void findEnd(qsizetype index, IniFileBuffer& file);
    // The first section of that name, its end known; -1 when there is none; 0, the lines
    // before any header, for the empty name.
    qsizetype find(QByteArrayView name, IniFileBuffer& file);
    // Tells the index that a section found is the first of its name, as a caller that
    // went through the sections in file order knows, so that looking that name up again
    // needs no index of all sections found.
    void rememberFirstOfName(qsizetype index) { m_remembered = index; }

    // The name of a section found before, as the file spells it; valid until the next
    // call that changes the index.
    QByteArrayView nameOf(qsizetype index, const IniFileBuffer& file) const;
    // Adds a section an edit wrote after all others, split: its header as its one line.
    void append(const IniLine& header, QByteArrayView name);
    // Gives a section found before a header an edit wrote, and so a new name; lookups by
    // name see it from then on.
    void rename(qsizetype index, const IniLine& header, QByteArrayView name);
    // Takes a section out of every lookup by name; it keeps its place and its lines.
    void remove(qsizetype index);

    // The section's lines, empty until they are first filled; they stay in place while
    // other sections are found and split.
    IniSectionLines& linesOf(qsizetype index);

    // The file's last line has no line ending, as far as an edit did not give it one:
    // known once all sections were found.
    bool endsOpen() const { return m_endsOpen; }
    void closeEnd() { m_endsOpen = false; }

private:
    // Where "]" closes the name of a header whose "[" is at open, and its line, for an
    // ASCII name on a line read to its end; -1 for any other, which the reading rules
    // take apart the slow way.
    static qsizetype quickHeader(const IniFileBuffer& file, qsizetype lineStart, qsizetype open, IniLine& line);
    // Puts the sections found since the last lookup into the name index.
    void indexFound(const IniFileBuffer& file);
    // Drops the name index after an edit renamed or removed a section.
    void forgetNames();
    // Takes room for as many sections as the bytes read so far promise, within reason,
    // before the first read after the start, so that finding them does not keep moving
    // the ones found.
    void expectSections(const IniFileBuffer& file);

    QList<IniSection> m_sections{IniSection{}};
    std::deque<IniSectionLines> m_lines;
    // The names of the sections that edits added.
    QByteArray m_addedNames;
    // Sections 1 to m_indexed - 1 by name, in file order; the lines before any section
    // have no name.
    IniNameIndex m_names;
    qsizetype m_indexed = 1;
    // The first section of its name that was looked up last, or 0.
    qsizetype m_remembered = 0;
    qsizetype m_findFrom = 0;
    bool m_allFound = false;
    bool m_utf8 = false;
    bool m_endsOpen = false;
};

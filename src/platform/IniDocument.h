#pragma once

#include "IniEndingCounts.h"
#include "IniFileBuffer.h"
#include "IniLine.h"
#include "IniSectionIndex.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <functional>
#include <optional>

// The parsed content of one profile file, in memory. The same read and write
// operations as IniFile, with the same rules, without touching any file.
// serialize() gives back every line an edit did not concern byte for byte.
//
// Reading, as the Windows profile functions do:
// - A line ends at LF, at CR LF, or at a lone CR. Blanks (space, tab, VT, FF) around
//   names and values are ignored, and Ctrl-Z (0x1A) around values too; a value wrapped
//   in a pair of the same quote (' or ") is read without them. No inline comments: ";"
//   after "=" is value.
// - "[name]" after optional blanks opens a section; the name runs to the line's last
//   "]" ("[a]b]" is section "a]b"), text after it is ignored. The "]" is never the
//   second byte of a double-byte (code page 932) character. A line whose first
//   non-blank is ";" is a comment; "[" without "]" is neither header nor key.
// - A line with "=" and a name before it is a key: the name before the first "=", the
//   value after. Any other line (one without "=", "#h" included) is no key: it is not
//   listed, reads as missing and makes no section exist. "#h=v" is a key named "#h".
// - Lines before the first section are the section with the empty name, which "[]"
//   names again. Only the first section of a name is read and written. Of keys that
//   share a name (ASCII letter case aside) the first copy is read, written and deleted;
//   later copies stay as they are.
// - The key-name list (SectionExists, ValueExists, ReadSectionValues, KeyLines' listed)
//   holds each name once, spelt as its first copy, in the order of the first copies,
//   within 16384 bytes (each name and a terminating byte, then one closing byte); the
//   name that no longer fits ends it with as much of its start as fits, which names
//   whatever key it happens to. A line with an empty name ("=value") ends it too.
//   ReadSectionValues gives "name=value" with the first copy's value; a name whose value
//   is empty gives no line. ValueExists, unlike the other lookups, also folds letters
//   beyond ASCII ("ｃｄ" is there when "ＣＤ" is).
// - A value longer than 2047 bytes is cut there, one byte earlier when the cut would
//   split a double-byte (code page 932) character; ReadWholeString reads it uncut.
// - A file that starts with the UTF-8 byte-order mark is UTF-8 text: names and values
//   pass in and out of this class in code page 932 all the same, converted at its edge.
//   A character that code page 932 cannot hold reads as "?". The mark stays. With
//   setText(Text::Own) they pass as the file's own UTF-8 instead, nothing lost.
//
// Writing:
// - A key that exists keeps its line up to the value (name spelling, blanks around "=").
//   In a UTF-8 file a value that already reads as the one written leaves its line alone.
// - A new key goes after the section's last line that is neither blank nor a comment,
//   or right after its header.
// - A new section goes at the end of the file, after a blank line unless the file is
//   empty or already ends with one.
// - New lines take the file's dominant line ending (CRLF on a tie or in an empty file,
//   then LF, then CR); a last line without one gets it when a line is added after it.
// - A name or value that would not stay one line of the same meaning (CR or LF anywhere,
//   "]" in a section name or a name ending in half a double-byte character, "=" in a
//   key name, a key name empty or beginning with "[", ";" or the UTF-8 mark) is refused with
//   IniRefusal, which names it and says why.
//
// Storage: the file's bytes are kept once (IniFileBuffer); a line is a few integers
// pointing into them, or into a second buffer for the text of lines that edits wrote
// (IniLine). Parsing reads nothing yet: sections are found header by header as far as a
// lookup needs (IniSectionIndex, with IniLineScanner), a section is split into lines the
// first time a read or an edit looks into it, and serialize() copies whatever nobody
// looked into as it is, so a caller that needs one entry of a large file pays for little
// more than that entry. Large sections carry a hash index of their key names
// (IniNameIndex), so an edit costs the length of the lines it touches, not of the
// section or the file. Because reads change this inner state, a document is not for use
// from several threads at once.
//
// Reading the file: a document from parsePartly reads the rest of its file as its calls
// need it, const ones included: every call that names a section (reads, writes,
// KeyLines, lineNumber, NumberedSectionsExisting), forEachLine and serialize. Each of
// them throws AtomicFile::Error (Step::Read, EIO) when the file gives fewer bytes than
// its size promised. unreadTail, pieces, isAsParsed, revision and isUtf8 read nothing and
// throw nothing. A document from parse holds all its bytes and never reads.
class IniDocument {
public:
    IniDocument();
    static IniDocument parse(const QByteArray& bytes);
    // Reads the rest of a file: see IniFileBuffer.
    using FileReader = IniFileBuffer::FileReader;
    // A document over a file of fileSize bytes whose first bytes are start, reading the
    // rest only as far as lookups and edits need it. pieces() then ends before the bytes
    // never read, which unreadTail() names, so a writer can copy them file to file.
    static IniDocument parsePartly(const QByteArray& start, qint64 fileSize, FileReader read);
    // Where the file's bytes that were never read begin, and how many there are.
    std::pair<qint64, qint64> unreadTail() const;
    QByteArray serialize() const;
    // What serialize() gives, as consecutive pieces of the document's own buffers, so a
    // writer need not copy the whole file once more. Valid until the document is edited
    // or goes.
    QList<QByteArrayView> pieces() const;
    // True when serialize() would give back the bytes the document was parsed from, as
    // after edits that put back what they took away.
    bool isAsParsed() const;
    // Grows with every edit that changed the content, so a writer can skip a no-op save.
    quint64 revision() const { return m_revision; }
    // True when the text is UTF-8 behind a byte-order mark.
    bool isUtf8() const { return m_utf8; }
    // How names and values pass in and out of a UTF-8 document: in code page 932, as the
    // notifier reads them, or in the file's own text, for a caller that hands the text
    // on as it is. Other documents pass their bytes either way.
    enum class Text { Cp932, Own };
    void setText(Text text) { m_ownText = text == Text::Own; }
    // True when names and values pass as UTF-8: setText(Text::Own) on a UTF-8 document.
    bool passesUtf8() const { return m_utf8 && m_ownText; }

    QByteArray ReadString(const QByteArray& section, const QByteArray& key, const QByteArray& def) const;
    // As ReadString, without the 2047-byte cut.
    QByteArray ReadWholeString(const QByteArray& section, const QByteArray& key, const QByteArray& def) const;
    int ReadInteger(const QByteArray& section, const QByteArray& key, int def) const;
    bool ReadBool(const QByteArray& section, const QByteArray& key, bool def) const;
    bool SectionExists(const QByteArray& section) const;
    // How many of the sections prefix1, prefix2, ... exist as SectionExists finds them,
    // counted from 1 up to the first that does not, and no further than upTo; a name for
    // each number need not be built.
    int NumberedSectionsExisting(QByteArrayView prefix, int upTo) const;
    bool ValueExists(const QByteArray& section, const QByteArray& key) const;
    QList<QByteArray> ReadSectionValues(const QByteArray& section) const;
    // As ReadSectionValues, each value uncut.
    QList<QByteArray> ReadWholeSectionValues(const QByteArray& section) const;
    // The keys that reads find in the first section of that name, in file order, for a
    // reader of many of them: each name once, spelt as its first copy, with that copy's
    // whole value as ReadWholeString gives it (code page 932; both valid during the call
    // only); listed: within the key-name list, so ReadSectionValues gives it when its
    // value is not empty. One pass over the section's lines. Returns false when the list
    // ends with a cut-off name, whose line ReadSectionValues adds and no visit marks.
    bool forEachKey(const QByteArray& section,
                    const std::function<void(QByteArrayView name, QByteArrayView value, bool listed)>& visit) const;

    void WriteString(const QByteArray& section, const QByteArray& key, const QByteArray& value);
    // As WriteString, but only a copy spelt exactly as key (the first such) is changed;
    // without one a line is added, and copies spelt in another letter case stay untouched.
    void WriteStringSameCase(const QByteArray& section, const QByteArray& key, const QByteArray& value);
    void WriteInteger(const QByteArray& section, const QByteArray& key, int value);
    void WriteBool(const QByteArray& section, const QByteArray& key, bool value);
    void DeleteKey(const QByteArray& section, const QByteArray& key);
    // Deletes the lines that ReadSectionValues lists and whose name, spelt as listed,
    // passes the test; no other line is touched.
    void DeleteListedKeys(const QByteArray& section, const std::function<bool(const QByteArray& name)>& test);

    // The most bytes of a value ReadString gives.
    static constexpr qsizetype maxValueBytes = 2047;
    // The value as ReadString cuts it: maxValueBytes, not splitting a double-byte character.
    static QByteArray cutValue(const QByteArray& value);

    // True when two names (code page 932, blanks around them aside) name the same
    // section or key.
    static bool namesMatch(const QByteArray& a, const QByteArray& b);

    // One line as the reading rules above see it, for reports that point at a line.
    struct LineView {
        enum class Kind { Blank, Comment, Header, Key, Other };
        int number = 0; // from 1; a lone CR ends a line as LF does
        Kind kind = Kind::Other;
        QByteArrayView text; // the file's bytes, without the line ending
        int section = -1;    // 0 for the first header's section onwards; -1 before any header
        QByteArray name;     // of a header its section, of a key the key, in code page 932
        QByteArray value;    // of a key, whole, as ReadWholeString gives it
        // The line of the copy that is read: of a header the first section of that name,
        // of a key the first copy of that name in its section; number when it is this one.
        int firstCopy = 0;
    };
    // Visits the name of every section in file order, as forEachLine names headers,
    // without reading their lines: for a look at the headers alone.
    void forEachSectionName(const std::function<void(QByteArrayView name)>& visit) const;
    // Visits every line in file order, as the content stands now.
    void forEachLine(const std::function<void(const LineView&)>& visit) const;
    // Visits the lines of the first section of that name, its header first, as forEachLine
    // does, but numbered from 1 at the header (lineNumber(section, {}) gives the header's
    // line in the file), so that one section costs no more than its own lines.
    void forEachLineOf(const QByteArray& section, const std::function<void(const LineView&)>& visit) const;
    // The line of the key's first copy in the first section of that name, of the
    // section's header when key is empty; 0 when there is none.
    int lineNumber(const QByteArray& section, const QByteArray& key) const;

    // Where the key-name list of the first section of that name stops before the
    // section's last key: at a line with an empty name, or at the key whose name no
    // longer fits, of which the list holds only the start (cutName; empty when no byte
    // of it fits). line counts the section's lines from 1 at its header (at its first
    // line for the lines before any header); keysBeyond: the keys from there on that the
    // list does not hold. Nothing when the list holds every key.
    struct KeyListStop {
        int line = 0;
        bool unnamed = false;
        QByteArray cutName;
        QByteArray cutKey; // the whole name that was cut
        int keysBeyond = 0;
    };
    std::optional<KeyListStop> keyListStop(const QByteArray& section) const;

    // A key line for an editor that changes an entry line by line: its place among the
    // section's lines (kept while other lines are replaced or deleted, one further on for
    // each line inserted before it), its name as spelt and its whole value.
    struct KeyLine {
        qsizetype index = 0;
        QByteArray name;
        QByteArray value;
        bool firstCopy = false; // the copy of its name that reads give
        bool listed = false;    // within the key-name list
    };
    // Every key line of the first section of that name, in file order, beyond the
    // key-name list too; nothing when there is no such section.
    QList<KeyLine> KeyLines(const QByteArray& section) const;
    // Makes the key line at index key=value, keeping its line ending; a line whose name
    // matches key keeps its text up to the value, as WriteString does.
    void ReplaceKeyLine(const QByteArray& section, qsizetype index, const QByteArray& key, const QByteArray& value);
    void DeleteKeyLine(const QByteArray& section, qsizetype index);
    // Adds key=value as the line right after the line at index.
    void InsertKeyLine(const QByteArray& section, qsizetype after, const QByteArray& key, const QByteArray& value);

    // Sections as wholes, for an editor that renumbers them. Each is one edit of the
    // lines it names; every other line keeps its bytes.
    // True when a section of that name is there at all, keys or not.
    bool HasSection(const QByteArray& section) const;
    // Rewrites the name in every header (every copy of every name) for which newName
    // gives one, all at once, so that names may trade places; the rest of each header
    // line (blanks, text after "]", ending) stays. newName gets and gives code page 932.
    // A name that would not read back as itself is refused before anything changes.
    void RenameSections(const std::function<std::optional<QByteArray>(const QByteArray& name)>& newName);
    // Deletes the first section of that name, its header and every line up to the next
    // header; a later copy of the name then is the first.
    void RemoveSection(const QByteArray& section);
    // Copies the lines of the first section named from, up to its last key line, into
    // the section named to: after that one's last line that is neither blank nor a
    // comment, or, without one, as a new section at the end of the file. Each copied
    // line keeps its bytes and its ending.
    void CopySectionLines(const QByteArray& from, const QByteArray& to);

private:
    using Line = IniLine;
    using LineKind = IniLine::Kind;
    using Ending = IniEnding;

    QByteArrayView textOf(const Line& line) const;
    QByteArrayView nameOf(const Line& line) const;
    QByteArrayView rawValueOf(const Line& line) const;
    QByteArray valueOf(const Line& line, bool whole) const;
    LineKind classify(QByteArrayView text) const;
    Line makeLine(QByteArrayView text, Ending ending);

    QByteArray toFile(QByteArrayView text) const;
    QByteArray fromFile(QByteArrayView text) const;
    bool sameName(QByteArrayView a, QByteArrayView b) const;

    // These look up sections and so may read the file and throw as IniFileBuffer::loadUpTo.
    qsizetype findSection(QByteArrayView name) const;
    // SectionExists for a name as the file spells it.
    bool sectionExists(QByteArrayView name) const;
    // True when the section's first key is within the key-name list.
    bool hasListedKey(qsizetype index) const;
    IniSectionLines& splitSection(qsizetype index) const;
    QList<QByteArray> sectionValues(const QByteArray& section, bool whole) const;
    std::optional<Line> findKey(const QByteArray& section, const QByteArray& key) const;
    // The first section of that name, split, for an edit of the key line key=value,
    // which is refused when it would not stay one line; -1 when there is no such section.
    qsizetype keyLineSection(const QByteArray& section, QByteArrayView key, const QByteArray& value);

    // Within a section's bytes or lines; these read nothing.
    qsizetype firstCopy(const IniSectionLines& section, QByteArrayView name, bool exact) const;
    bool isFirstCopy(const IniSectionLines& section, qsizetype line) const;
    // Where the key-name list ends: the index of the first line beyond it (a line with
    // an empty name, or the key whose name no longer fits), and, when names outgrew it,
    // the start of that key's name that the list ends with.
    struct ListEnd {
        qsizetype line = 0;
        QByteArrayView cutName;
    };
    ListEnd listEndOf(const IniSectionLines& section) const;
    qsizetype listEnd(const IniSectionLines& section) const;
    // The line of the first copy of the key the cut-off name names, when it is beyond the list.
    std::optional<qsizetype> cutNameLine(const IniSectionLines& section, const ListEnd& list) const;
    // A line "=value": no key, and the end of the key-name list.
    bool isUnnamed(const Line& line) const;
    // The first of a section's lines, read from the file's bytes, that passes the test.
    template <typename Test> std::optional<Line> firstLine(qsizetype section, Test test) const;
    // True when a lookup in the section should read its bytes rather than split it.
    bool readsUnsplit(qsizetype section) const;
    void indexKeys(IniSectionLines& section) const;

    void write(const QByteArray& section, const QByteArray& key, const QByteArray& value, bool sameCase);
    void insertLine(qsizetype section, qsizetype at, Line line);
    void removeLine(qsizetype section, qsizetype line);
    // The first section of that name (as the file spells names), appended when missing.
    qsizetype sectionToWrite(const QByteArray& name);
    qsizetype appendSection(QByteArrayView name);
    Line* lastVisible(IniSectionLines& section, qsizetype before);
    // Reads what was not read yet to count the file's own endings, once.
    Ending dominantEnding();
    int linesBefore(qsizetype section, qsizetype line) const;
    // Visits section s's lines numbered on from number; headerCopy gives, for a header
    // of that name on that line, the line of the first section of the name.
    void visitLines(qsizetype s, int& number, const std::function<int(QByteArrayView, int)>& headerCopy,
                    const std::function<void(const LineView&)>& visit) const;

    // The file's bytes as far as they were read, and the sections found in them; both
    // mutable, as reads find sections and split them.
    mutable IniFileBuffer m_file;
    mutable IniSectionIndex m_sections;
    // The text of lines that edits wrote.
    QByteArray m_added;
    quint64 m_revision = 0;
    // Lines per ending: those edits added less those they removed, plus, once a new
    // line first needs the dominant ending, the file's own.
    IniEndingCounts m_endings;
    bool m_fileEndingsCounted = false;
    bool m_utf8 = false;
    bool m_ownText = false;
};

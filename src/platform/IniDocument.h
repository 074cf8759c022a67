#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>

// The parsed content of one profile file, in memory. The same read and write
// operations as IniFile, with the same rules, without touching any file.
// serialize() gives back every line an edit did not concern byte for byte.
//
// Reading, as the Windows profile functions do:
// - Lines end at LF; a CR before it belongs to the line ending. Blanks (space, tab, CR,
//   VT, FF) around names and values are ignored; a value wrapped in a pair of the same
//   quote (' or ") is read without them. No inline comments: ";" after "=" is value.
// - "[name]" after optional blanks opens a section; text after "]" is ignored. A line
//   whose first non-blank is ";" is a comment; "[" without "]" is neither header nor key.
// - Any other non-blank line is a key: the name before the first "=", the value after.
//   A line without "=" is a key without a value: listed by ValueExists, SectionExists,
//   read as the default. A line with an empty name is no key.
// - Lines before the first section belong to no section. Only the first section of a
//   name, and in it the first key of a name, is read and written; later duplicates stay.
// - ReadSectionValues gives one line per key line within the key-name list, each with
//   its own value, so deleting every key it lists also removes duplicates.
// - A value longer than 2047 bytes is cut there, one byte earlier when the cut would
//   split a double-byte (code page 932) character.
//
// Writing:
// - A key that exists keeps its line up to the value (name spelling, blanks around "=").
// - A new key goes after the section's last key line, or right after its header.
// - A new section goes at the end of the file, after a blank line unless the file is
//   empty or already ends with one.
// - New lines take the file's dominant line ending (CRLF on a tie or in an empty file);
//   a last line without one gets it when a line is added after it.
// - A name or value that would not stay one line of the same meaning (CR or LF anywhere,
//   "]" in a section name, "=" in a key name, a key name empty or beginning with "[" or
//   ";") is refused with EIniFileError carrying an empty path.
class IniDocument {
public:
    IniDocument();
    static IniDocument parse(const QByteArray& bytes);
    QByteArray serialize() const;
    // Grows with every edit that changed the content, so a writer can skip a no-op save.
    quint64 revision() const { return m_revision; }

    QByteArray ReadString(const QByteArray& section, const QByteArray& key, const QByteArray& def) const;
    int ReadInteger(const QByteArray& section, const QByteArray& key, int def) const;
    bool ReadBool(const QByteArray& section, const QByteArray& key, bool def) const;
    bool SectionExists(const QByteArray& section) const;
    bool ValueExists(const QByteArray& section, const QByteArray& key) const;
    QList<QByteArray> ReadSectionValues(const QByteArray& section) const;

    void WriteString(const QByteArray& section, const QByteArray& key, const QByteArray& value);
    void WriteInteger(const QByteArray& section, const QByteArray& key, int value);
    void WriteBool(const QByteArray& section, const QByteArray& key, bool value);
    void DeleteKey(const QByteArray& section, const QByteArray& key);

private:
    enum class LineKind : quint8 { Other, Blank, Comment, Header, Key };
    struct Line {
        QByteArray text;   // without its line ending
        QByteArray ending; // "\r\n", "\n", or empty on the last line
        LineKind kind = LineKind::Other;
        QByteArray name;           // header or key name, blanks removed
        qsizetype valueStart = -1; // offset after "=" in a key line
    };
    struct Section {
        Line header;
        QList<Line> body;
        QHash<QByteArray, qsizetype> firstKey; // folded key name to its first body index
        qsizetype listEnd = 0;                 // body lines before this are in the key-name list
        bool hasListedKey = false;
    };

    static Line makeLine(QByteArray text, QByteArray ending);
    static QByteArray valueOf(const Line& line);
    void indexSection(Section& section) const;
    const Section* findSection(const QByteArray& section) const;
    const Line* findKey(const QByteArray& section, const QByteArray& key) const;
    Line* lastLine();
    QByteArray dominantEnding() const;
    void terminate(Line& line, const QByteArray& ending);
    void countEnding(const QByteArray& ending, int delta);

    QList<Line> m_preamble;
    QList<Section> m_sections;
    QHash<QByteArray, qsizetype> m_sectionIndex; // folded name to the first section of it
    quint64 m_revision = 0;
    qsizetype m_crlfCount = 0;
    qsizetype m_lfCount = 0;
};

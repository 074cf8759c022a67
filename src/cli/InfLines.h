#pragma once

#include <QByteArray>
#include <QList>

class IniDocument;

// The lines of an update information file as the profile functions see them, with
// their line numbers, for reports that point the author at a line. Reading itself is
// IniDocument's; this only classifies lines the way IniDocument.h lays down.
class InfLines {
public:
    enum class Kind { Blank, Comment, Header, Key, Other };
    struct Line {
        int number = 0;  // from 1
        QByteArray text; // without its line ending
        Kind kind = Kind::Other;
        QByteArray name;  // section or key name, blanks removed
        QByteArray value; // of a key line: blanks removed, one pair of quotes removed
        bool hasEquals = false;
        int section = -1; // index into sections() of the section the line is in
    };
    struct Section {
        QByteArray name;
        int headerLine = 0;
    };

    explicit InfLines(const QByteArray& bytes);
    const QList<Line>& lines() const { return m_lines; }
    const QList<Section>& sections() const { return m_sections; }
    // Sections named Soft<N> that hold keys but lie beyond the first gap in the
    // numbering, which the entry list never reaches; the first of each name only.
    QList<Section> sectionsBeyondGap(const IniDocument& document) const;

private:
    QList<Line> m_lines;
    QList<Section> m_sections;
};

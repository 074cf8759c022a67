#pragma once

#include <QByteArray>
#include <QList>

class IniDocument;
class InfLines;

// What `show` prints: the Info header and the soft entries as the window lists them,
// and the sections it never reaches. The JSON form is UTF-8, its schema in the man page.
class InfReport {
public:
    // entry: 0 for the whole file, or one entry's number.
    InfReport(const IniDocument& document, const InfLines& lines, int entry);
    QByteArray text() const;
    QByteArray json() const;

private:
    const IniDocument& m_document;
    const InfLines& m_lines;
    int m_entry;
    int m_reachable;
};

#pragma once

#include "cli/UnreachableSections.h"

#include <QByteArray>
#include <QList>

class IniDocument;

// What `show` prints: the Info header and the soft entries as the window lists them,
// and the sections it never reaches. The JSON form is UTF-8, its schema in the man page.
class InfReport {
public:
    // entry: 0 for the whole file, or one entry's number; unreachable: the sections
    // beyond the numbering gap, reported with the whole file only.
    InfReport(const IniDocument& document, int entry, const QList<UnreachableSections::Section>& unreachable);
    QByteArray text() const;
    QByteArray json() const;

private:
    const IniDocument& m_document;
    int m_entry;
    int m_reachable;
    QList<UnreachableSections::Section> m_unreachable;
};

#pragma once

#include "cli/UnreachableSections.h"

#include <QByteArray>
#include <QList>
#include <functional>

class IniDocument;

// What `show` prints: the Info header and the soft entries as the window lists them,
// and the sections it never reaches. The JSON form is UTF-8, its schema in the man page.
// Both forms are given to out a piece at a time, one entry per piece, so the report of
// a large file never stands whole in memory.
class InfReport {
public:
    using Output = std::function<void(const QByteArray&)>;

    // entry: 0 for the whole file, or one entry's number; unreachable: the sections
    // beyond the numbering gap, reported with the whole file only.
    InfReport(const IniDocument& document, int entry, const QList<UnreachableSections::Section>& unreachable);
    // For a terminal: control characters of the file show escaped (CliText::forTerminal).
    void writeText(const Output& out) const;
    // Byte for byte what QJsonDocument::Indented gives for the whole report.
    void writeJson(const Output& out) const;

private:
    const IniDocument& m_document;
    int m_entry;
    int m_reachable;
    QList<UnreachableSections::Section> m_unreachable;
};

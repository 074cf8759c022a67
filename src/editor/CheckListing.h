#pragma once

#include "editor/UpdateInfoCheck.h"

#include <QList>
#include <QString>

class IniDocument;

// The check's findings as the window lists them: in Japanese, each with the entry it
// belongs to, named as the item list names it, and the row of that list which opens it.
class CheckListing {
public:
    struct Row {
        UpdateInfoCheck::Finding finding;
        // The item-list row: 0 for [Info], N for Soft<N>; -1 for what no row shows
        // (a section the list does not reach, text before the first section).
        int listRow = -1;
        QString entry;
        QString field;
        QString problem;
        QString effect;
    };

    explicit CheckListing(const IniDocument& document);
    QList<Row> rows() const { return m_rows; }
    // The rows the whole listing gives for soft entry n (its own lines, fields and
    // notices), in line order, at the cost of that entry (UpdateInfoCheck::entryFindings).
    static QList<Row> rowsOfEntry(const IniDocument& document, int n);

private:
    QList<Row> m_rows;
};

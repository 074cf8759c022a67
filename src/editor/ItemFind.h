#pragma once

#include <QString>
#include <QStringList>

// Finding a soft entry in a long item list by its number or its name. Rows keep their
// numbers: a search only decides which rows are shown and which one Enter opens.

// Whether row n (1 for Soft1) with its name is shown for the query. Every entry is shown
// for an empty query (blanks around it do not count); digits show the entries whose
// number begins with them; any text shows the entries whose name holds it, whatever
// its case.
bool itemMatches(int row, const QString& name, const QString& query);

// The row Enter opens for the query, names[0] being row 1's: the entry whose number is
// the query, else the first entry shown; -1 for an empty query or when none is shown.
int itemToOpen(const QStringList& names, const QString& query);

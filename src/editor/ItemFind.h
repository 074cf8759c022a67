#pragma once

#include "editor/SearchFold.h"

#include <QList>
#include <QString>

// Finding a soft entry in a long item list by its number or its names. Rows keep their
// numbers: a search only decides which rows are shown and which one Enter opens.

// The names a row is found by.
struct ItemNames {
    ItemNames(QString distinct = {}, QString display = {})
        : distinctName(std::move(distinct)), displayName(std::move(display)) {}
    QString distinctName;
    QString displayName;
};

// Whether row n (1 for Soft1) with its names is shown for the query. Every entry is shown
// for an empty query (blanks around it do not count); digits show the entries whose
// number begins with them; any text shows the entries whose DistinctName or DisplayName
// holds it, folded as foldForSearch folds (width and letter case aside, hiragana as
// katakana when kana is Alike).
bool itemMatches(int row, const ItemNames& names, const QString& query, KanaFold kana = KanaFold::Alike);

// The row Enter opens for the query, names[0] being row 1's: the entry whose number is
// the query, else the first entry shown; -1 for an empty query or when none is shown.
int itemToOpen(const QList<ItemNames>& names, const QString& query, KanaFold kana = KanaFold::Alike);

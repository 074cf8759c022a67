/*
 * Decides which item rows a search shows and which one Enter opens. The query is folded and
 * trimmed first. Digits then match a row number by its start, and any text matches either name
 * after the same folding.
 */
#include "ItemFind.h"

namespace {

// Only ASCII digits count. Folding has already turned full-width digits into ASCII, while "-1" or
// "1a" fall to the name search.
bool isNumber(const QString& text) {
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

bool itemMatches(int row, const ItemNames& names, const QString& query, KanaFold kana) {
    const QString wanted = foldForSearch(query, kana).trimmed();
    if (wanted.isEmpty())
        return true;
    // A prefix test, so the query "1" shows rows 1, 10, 11 and so on, as well as any row whose
    // names hold "1".
    if (isNumber(wanted) && QString::number(row).startsWith(wanted))
        return true;
    return foldForSearch(names.distinctName, kana).contains(wanted) ||
           foldForSearch(names.displayName, kana).contains(wanted);
}

int itemToOpen(const QList<ItemNames>& names, const QString& query, KanaFold kana) {
    const QString wanted = foldForSearch(query, kana).trimmed();
    if (wanted.isEmpty())
        return -1;
    if (isNumber(wanted)) {
        bool ok = false;
        // An exact number in range wins over an earlier row whose name holds it. With 20 rows,
        // "30" falls through to the first row shown.
        const int row = wanted.toInt(&ok);
        if (ok && row >= 1 && row <= names.size())
            return row;
    }
    for (qsizetype i = 0; i < names.size(); ++i)
        if (itemMatches(int(i) + 1, names[i], wanted, kana))
            return int(i) + 1;
    return -1;
}

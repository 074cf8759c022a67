#include "ItemFind.h"

namespace {

bool isNumber(const QString& text) {
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

bool itemMatches(int row, const QString& name, const QString& query) {
    const QString wanted = query.trimmed();
    if (wanted.isEmpty())
        return true;
    if (isNumber(wanted) && QString::number(row).startsWith(wanted))
        return true;
    return name.contains(wanted, Qt::CaseInsensitive);
}

int itemToOpen(const QStringList& names, const QString& query) {
    const QString wanted = query.trimmed();
    if (wanted.isEmpty())
        return -1;
    if (isNumber(wanted)) {
        bool ok = false;
        const int row = wanted.toInt(&ok);
        if (ok && row >= 1 && row <= names.size())
            return row;
    }
    for (qsizetype i = 0; i < names.size(); ++i)
        if (itemMatches(int(i) + 1, names[i], wanted))
            return int(i) + 1;
    return -1;
}

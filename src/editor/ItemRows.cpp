/*
 * Builds and reads the item list's row strings, whose "n. " start ties each row to its entry
 * number.
 */
#include "ItemRows.h"

QString ItemRows::infoRow() {
    return QStringLiteral("[Info] セクション");
}

QString ItemRows::placeholder(int row) {
    return QString::number(row) + QStringLiteral(". Undefined - QRVL");
}

bool ItemRows::holdPlaceholder(const QStringList& rows) {
    // Index i is compared with placeholder(i), so rows[1] must be entry 1's placeholder. Row 0,
    // the Info row, can never match.
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (rows[i] == placeholder(int(i)))
            return true;
    return false;
}

QString ItemRows::entryName(const QString& row) {
    return row.mid(row.indexOf(QStringLiteral(". ")) + 2);
}

QString ItemRows::withDisplayName(const QString& row, const QString& displayName) {
    const QString display = displayName.trimmed();
    // A DisplayName that equals the shown name, blanks aside, adds nothing, so the row stays as it
    // is.
    if (display.isEmpty() || display == entryName(row).trimmed())
        return row;
    return row + QStringLiteral(" — ") + display;
}

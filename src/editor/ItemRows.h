#pragma once

#include <QString>
#include <QStringList>

// The rows of the item list as the window shows them: the Info row first, then one
// "n. name" row per soft entry (as softEntryRows gives them), its DisplayName after a dash
// when that says something more, and a placeholder for an entry added but not yet saved.
class ItemRows {
public:
    static QString infoRow();
    // The placeholder for the entry at row n (1 for Soft1).
    static QString placeholder(int row);
    // Whether some row is the placeholder of its own place, rows[0] being the Info row.
    static bool holdPlaceholder(const QStringList& rows);
    // The name of an entry's row: what follows its number and ". ".
    static QString entryName(const QString& row);
    // An entry's row "n. DistinctName — DisplayName" from its "n. name" row: the
    // DisplayName only when it is not empty and not the name already shown.
    static QString withDisplayName(const QString& row, const QString& displayName);
};

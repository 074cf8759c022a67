#pragma once

#include "editor/EntryChange.h"
#include "editor/LoadedText.h"

#include <QString>
#include <optional>

class QTreeWidgetItem;

// A row of the notice list: its target build and text, the bytes each was loaded from
// (so a cell left alone is written back as read), and the loaded notice it shows.
class NoticeRowItem {
public:
    // A row for a notice of the file; its origin is the notice's index when it has one.
    static QTreeWidgetItem* loaded(const EditedNotice& row);
    // A row the author added, with no bytes and no origin.
    static QTreeWidgetItem* added(const QString& target, const QString& text);
    // What column 0 (the target build) or 1 (the text) was loaded as.
    static LoadedText loadedCell(const QTreeWidgetItem* item, int column);
    // Whether a cell now reads other than it was loaded.
    static bool changed(const QTreeWidgetItem* item);
    // The index of the loaded notice a row shows; none for a row the author added.
    static std::optional<int> origin(const QTreeWidgetItem* item);
    static void setOrigin(QTreeWidgetItem* item, std::optional<int> origin);
    // The columns are narrow, so a row shows all of itself on hover.
    static void setToolTip(QTreeWidgetItem* item);
};

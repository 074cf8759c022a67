/*
 * Redefines cursor moves for the notice rows and turns a plain Enter into an edit of the current
 * cell. Left and Right jump to the first or last column; Next and Previous step one cell, wrapping
 * onto the neighbouring row.
 */
#include "NoticeList.h"

#include <QKeyEvent>

NoticeList::NoticeList(QWidget* parent) : QTreeWidget(parent) {}

QModelIndex NoticeList::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return QTreeWidget::moveCursor(cursorAction, modifiers);
    const int row = current.row();
    const int last = columnCount() - 1;
    switch (cursorAction) {
    case MoveLeft:
        return current.siblingAtColumn(0);
    case MoveRight:
        return current.siblingAtColumn(last);
    case MoveNext:
        if (current.column() < last)
            return current.siblingAtColumn(current.column() + 1);
        // Example: from row 2's last cell, Next gives row 3, column 0; from the last row's last
        // cell, an invalid index.
        return row + 1 < topLevelItemCount() ? model()->index(row + 1, 0) : QModelIndex();
    case MovePrevious:
        if (current.column() > 0)
            return current.siblingAtColumn(current.column() - 1);
        return row > 0 ? model()->index(row - 1, last) : QModelIndex();
    default:
        return QTreeWidget::moveCursor(cursorAction, modifiers);
    }
}

void NoticeList::keyPressEvent(QKeyEvent* event) {
    // Enter edits here, as F2 does; it must not reach the window, where it saves the entry.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // While a cell is edited, Enter is left to the base handling.
    if (enter && event->modifiers() == Qt::NoModifier && state() != EditingState && currentIndex().isValid()) {
        edit(currentIndex(), EditKeyPressed, event);
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

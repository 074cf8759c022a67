#pragma once

#include <QTreeWidget>

// The notice list, worked from the keyboard as well as with the mouse: Left and Right move
// between a row's two cells, F2 or Enter edits the cell in focus, and while a cell is
// edited Tab and Shift+Tab go on to the next or the previous cell (the text after the
// target build, the next row's target build after the text).
class NoticeList : public QTreeWidget {
    Q_OBJECT
public:
    explicit NoticeList(QWidget* parent = nullptr);

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent* event) override;
};

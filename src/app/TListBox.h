#pragma once

#include <QListWidget>

// A list of rows 12 pixels high whose Click() fires when the user picks a row, by mouse (also the row already
// selected) or by keyboard, but never when code sets the selection.
class TListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TListBox(QWidget* parent = nullptr);

signals:
    void Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

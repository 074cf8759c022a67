#pragma once

#include <QListWidget>

// A list of rows 12 pixels high whose Click() fires when the user picks a row, by mouse (also the row already
// selected) or by keyboard, but never when code sets the selection. Only the left button picks: the other
// buttons leave the current row alone, so the highlight never moves without a load. A row the list is too
// narrow for shows its whole text as its tooltip.
class TListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TListBox(QWidget* parent = nullptr);

signals:
    void Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    int m_rowAtPress = -1;
};

/*
 * Turns the user's picks into one Click() signal: a key press that moves the current row, or a
 * left-button release over a row or after the row changed. Presses, moves and double-clicks with
 * other buttons are swallowed before QListWidget sees them, so they cannot move the current row.
 * m_rowAtPress carries the current row from the press to the release. A tooltip is shown only for
 * a row the viewport clips.
 */
#include "TListBox.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QToolTip>

namespace {
bool picks(const QMouseEvent* event) {
    // Both checks are needed: a move event has no button of its own, only the buttons held.
    return event->button() == Qt::LeftButton || (event->buttons() & Qt::LeftButton);
}

class FixedHeightRows : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // Keeps the style's width but sets every row to 12 pixels, whatever the font.
        return {QStyledItemDelegate::sizeHint(option, index).width(), 12};
    }
};
} // namespace

TListBox::TListBox(QWidget* parent) : QListWidget(parent) {
    setItemDelegate(new FixedHeightRows(this));
}

void TListBox::keyPressEvent(QKeyEvent* event) {
    const int before = currentRow();
    QListWidget::keyPressEvent(event);
    // A key that does not move the highlight, such as Up on the first row, emits nothing.
    if (currentRow() != before)
        emit Click();
}

void TListBox::mousePressEvent(QMouseEvent* event) {
    if (!picks(event)) {
        event->accept();
        return;
    }
    m_rowAtPress = currentRow();
    QListWidget::mousePressEvent(event);
}

void TListBox::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() == Qt::NoButton || picks(event))
        QListWidget::mouseMoveEvent(event);
    else
        event->accept();
}

void TListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    if (picks(event))
        QListWidget::mouseDoubleClickEvent(event);
    else
        event->accept();
}

void TListBox::mouseReleaseEvent(QMouseEvent* event) {
    if (!picks(event)) {
        event->accept();
        return;
    }
    // A release over any row emits, even when the row is unchanged, so picking the selected row
    // again loads it again.
    QListWidget::mouseReleaseEvent(event);
    // A row pressed and the button let go off the rows has moved the highlight all the same.
    if (event->button() == Qt::LeftButton &&
        (itemAt(event->position().toPoint()) != nullptr || currentRow() != m_rowAtPress))
        emit Click();
}

bool TListBox::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip)
        return QListWidget::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    // A row is clipped when its left edge is scrolled off or its hinted width runs past the
    // viewport, e.g. a row 300 pixels wide in a viewport 250 wide.
    const QRect shown = visualRect(index);
    // Rows carry no tooltips of their own: a long file has too many to give each one.
    if (index.isValid() && (shown.left() < 0 || shown.left() + sizeHintForIndex(index).width() > viewport()->width()))
        QToolTip::showText(help->globalPos(), index.data(Qt::DisplayRole).toString(), viewport(), shown);
    else
        QToolTip::hideText();
    // The tooltip event is always taken here, so the base class never shows a tooltip of its own.
    return true;
}

/*
 * Signals Click only for user picks: keys by comparing the current row before and after, mouse by
 * checking the release lands on an item.
 */
#include "TListBox.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>

namespace {
class FixedHeightRows : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // Keeps the base width but fixes each row at 12 pixels.
        return {QStyledItemDelegate::sizeHint(option, index).width(), 12};
    }
};
} // namespace

TListBox::TListBox(QWidget* parent) : QListWidget(parent) {
    setItemDelegate(new FixedHeightRows(this));
}

void TListBox::keyPressEvent(QKeyEvent* event) {
    // A key that leaves the row unchanged, such as Up on the first row, emits nothing.
    const int before = currentRow();
    QListWidget::keyPressEvent(event);
    if (currentRow() != before)
        emit Click();
}

void TListBox::mouseReleaseEvent(QMouseEvent* event) {
    QListWidget::mouseReleaseEvent(event);
    // A release over empty space below the rows emits nothing.
    if (event->button() == Qt::LeftButton && itemAt(event->position().toPoint()) != nullptr)
        emit Click();
}

#pragma once

#include <QStyledItemDelegate>

// A notice row is edited in place as its entry fields are typed: the target build as one
// line of digits, the text as one line.
class NoticeCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

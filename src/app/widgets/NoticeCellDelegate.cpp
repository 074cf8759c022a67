#include "NoticeCellDelegate.h"

#include "app/widgets/SingleLineValidator.h"

#include <QLineEdit>

QWidget* NoticeCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* edit = qobject_cast<QLineEdit*>(editor))
        edit->setValidator(new SingleLineValidator(edit, index.column() == 0 ? SingleLineValidator::Digits::Ascii
                                                                             : SingleLineValidator::Digits::AsTyped));
    return editor;
}

/*
 * Gives each line-edit cell editor a SingleLineValidator: column 0, the target build, with
 * Digits::Ascii; the text column with Digits::AsTyped and Breaks::Escape. Other editors are
 * returned as the base delegate made them.
 */
#include "NoticeCellDelegate.h"

#include "app/widgets/SingleLineValidator.h"

#include <QLineEdit>

QWidget* NoticeCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* edit = qobject_cast<QLineEdit*>(editor))
        edit->setValidator(index.column() == 0 ? new SingleLineValidator(edit, SingleLineValidator::Digits::Ascii)
                                               : new SingleLineValidator(edit, SingleLineValidator::Digits::AsTyped,
                                                                         SingleLineValidator::Breaks::Escape));
    return editor;
}

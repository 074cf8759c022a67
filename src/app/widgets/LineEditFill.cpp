/*
 * Each fill lifts the field's validator for one change, then restores it and moves the cursor to
 * the start; replaceUndoably's select-all and insert form one undo step.
 */
#include "LineEditFill.h"

#include <QLineEdit>

void LineEditFill::load(QLineEdit* edit, const QString& text) {
    const QValidator* oneLine = edit->validator();
    edit->setValidator(nullptr);
    edit->setText(text);
    edit->setValidator(oneLine);
    edit->setCursorPosition(0);
}

void LineEditFill::replaceUndoably(QLineEdit* edit, const QString& text) {
    const QValidator* oneLine = edit->validator();
    edit->setValidator(nullptr);
    edit->selectAll();
    edit->insert(text);
    edit->setValidator(oneLine);
    edit->setCursorPosition(0);
}

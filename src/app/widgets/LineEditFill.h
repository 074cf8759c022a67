#pragma once

#include <QString>

class QLineEdit;

// A value put into a one-line field by the window, past the validator that keeps what
// the author types or pastes to one line: a value is shown whole, as read, so that it is
// written back unchanged. A long value shows its beginning, not its end.
class LineEditFill {
public:
    static void load(QLineEdit* edit, const QString& text);
    // As an edit the author can undo (Ctrl+Z), so taking the file's value in place of
    // his text never loses what he typed.
    static void replaceUndoably(QLineEdit* edit, const QString& text);
};

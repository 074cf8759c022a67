#pragma once

#include <QValidator>
#include <functional>

// Keeps a one-line field to one line, as the platform's single-line edits do, but never
// drops pasted text unsaid: its line breaks are joined into one line with blanks (Join),
// written as the "#r" a notice message stands for one (Escape), or, where a second line
// cannot belong (a path, a number), cut off there (Cut). A field for a number also takes
// full-width digits, which a Japanese input method gives, as the digits they are.
class SingleLineValidator : public QValidator {
    Q_OBJECT
public:
    enum class Digits { AsTyped, Ascii };
    enum class Breaks { Cut, Join, Escape };

    explicit SingleLineValidator(QObject* parent, Digits digits = Digits::AsTyped, Breaks breaks = Breaks::Cut);

    // Called when text with line breaks was joined or cut (not escaped), to say so.
    void onBreaks(std::function<void(Breaks)> report) { m_report = std::move(report); }

    State validate(QString& input, int& pos) const override;

private:
    Digits m_digits;
    Breaks m_breaks;
    std::function<void(Breaks)> m_report;
};

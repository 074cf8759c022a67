#pragma once

#include <QValidator>

// Keeps a one-line field to one line, as the platform's single-line edits do: pasted or
// set text is cut at its first line break. A field for a number also takes full-width
// digits, which a Japanese input method gives, as the digits they are.
class SingleLineValidator : public QValidator {
    Q_OBJECT
public:
    enum class Digits { AsTyped, Ascii };

    explicit SingleLineValidator(QObject* parent, Digits digits = Digits::AsTyped);

    State validate(QString& input, int& pos) const override;

private:
    Digits m_digits;
};

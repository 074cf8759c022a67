#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

// Why a text given for the update information file cannot be saved as it is. One rule
// each, for the window and the command line alike; each front end words the problem for
// its user, naming the field and what to do.
struct ValueProblem {
    enum class Kind {
        LineBreak,        // a CR or LF: every value is one line of the file
        EqualsSign,       // "=" in a notice's target build, where it would end the key name
        Blank,            // nothing left once bytes 0 to 32 and full-width spaces are trimmed away
        ControlCharacter, // a byte below 32 or DEL, which the notifier shows as it is
        NotADate,         // an Update that is neither empty nor YYYY/MM/DD
        NotABuild,        // a notice's target build that is not decimal digits
    };
    Kind kind;
    // For LineBreak: "CR" or "LF", whichever comes first; for ControlCharacter: the
    // first one as "U+0000".
    QString lineBreak;

    // A value of one line: every field but the Info notice, whose breaks become "#r".
    static std::optional<ValueProblem> inOneLineValue(const QByteArray& value);
    // A notice's target build: one line, without "=".
    static std::optional<ValueProblem> inNoticeTarget(const QByteArray& target);
    // The text of a notice given anew: one line that is not blank throughout.
    static std::optional<ValueProblem> inNewNoticeText(const QByteArray& text);

    // The rules for a value written anew (a value left as the file holds it is not
    // judged again): no control characters; an Update is a day or empty; a notice is
    // for a build given in decimal digits and says something.
    static std::optional<ValueProblem> inNewText(const QByteArray& value);
    static std::optional<ValueProblem> inNewUpdate(const QByteArray& value);
    static std::optional<ValueProblem> inNewNoticeTarget(const QByteArray& target);
    // The Info notice: its line breaks are CR LF pairs, any other control character is refused.
    static std::optional<ValueProblem> inNewMemo(const QByteArray& value);

    // A byte below 32 or DEL. Trail bytes of code page 932 start at 0x40, so such a
    // byte is always a character of its own.
    static bool hasControlCharacter(QByteArrayView value);
    // Blanks, control characters and full-width spaces only: a notice that says nothing.
    static bool isBlank(const QByteArray& value);
    // More than the notifier reads of a value: it cuts the rest off.
    static bool isTooLong(QByteArrayView value);
};

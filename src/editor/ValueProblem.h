#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Why a text given for the update information file cannot be saved as it is. One rule
// each, for the window and the command line alike; each front end words the problem for
// its user, naming the field and what to do.
struct ValueProblem {
    enum class Kind {
        LineBreak,  // a CR or LF: every value is one line of the file
        EqualsSign, // "=" in a notice's target build, where it would end the key name
        Blank,      // nothing left once bytes 0 to 32 are trimmed away
    };
    Kind kind;
    // For LineBreak: "CR" or "LF", whichever comes first.
    QString lineBreak;

    // A value of one line: every field but the Info notice, whose breaks become "#r".
    static std::optional<ValueProblem> inOneLineValue(const QByteArray& value);
    // A notice's target build: one line, without "=".
    static std::optional<ValueProblem> inNoticeTarget(const QByteArray& target);
    // The text of a notice given anew: one line that is not blank throughout.
    static std::optional<ValueProblem> inNewNoticeText(const QByteArray& text);
};

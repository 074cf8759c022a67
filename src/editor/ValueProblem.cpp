/*
 * Checks a text before it is saved and returns the first problem found, or nothing when there is
 * none. Most checks run inOneLineValue first and only then look for control bytes in the trimmed
 * value, followed by the field's own rule. As a result, a CR or LF is reported as a line break
 * even though it is also a control byte.
 */
#include "ValueProblem.h"

#include "editor/UpdateInfoFile.h"
#include "platform/Cp932.h"
#include "platform/IniDocument.h"

#include <algorithm>

namespace {

bool isControl(char c) {
    return uchar(c) < 32 || uchar(c) == 127;
}

// The byte is written as four hex digits and the whole string is upper-cased, so byte 0x1B gives
// "U+001B".
ValueProblem controlCharacter(char c) {
    return ValueProblem{ValueProblem::Kind::ControlCharacter,
                        QStringLiteral("U+%1").arg(uint(uchar(c)), 4, 16, QLatin1Char('0')).toUpper()};
}

std::optional<ValueProblem> firstControl(QByteArrayView value) {
    const auto found = std::find_if(value.begin(), value.end(), isControl);
    if (found == value.end())
        return std::nullopt;
    return controlCharacter(*found);
}

} // namespace

// Whichever break comes first is reported: "a\nb\r" gives "LF".
std::optional<ValueProblem> ValueProblem::inOneLineValue(const QByteArray& value) {
    for (const char c : value) {
        if (c == '\r' || c == '\n')
            return ValueProblem{Kind::LineBreak, c == '\r' ? QStringLiteral("CR") : QStringLiteral("LF")};
    }
    return std::nullopt;
}

std::optional<ValueProblem> ValueProblem::inNoticeTarget(const QByteArray& target) {
    if (auto problem = inOneLineValue(target))
        return problem;
    // The target build becomes part of the key "Notice<build>", whose name ends at "=".
    if (target.contains('='))
        return ValueProblem{Kind::EqualsSign, {}};
    return std::nullopt;
}

std::optional<ValueProblem> ValueProblem::inNewNoticeText(const QByteArray& text) {
    if (auto problem = inOneLineValue(text))
        return problem;
    // Saved trimmed, such a text would be an empty notice, or one that says nothing.
    if (isBlank(text))
        return ValueProblem{Kind::Blank, {}};
    // The control check runs on the trimmed text, so bytes that trimming removes from either end
    // are not reported.
    return firstControl(Cp932::trimmed(text));
}

std::optional<ValueProblem> ValueProblem::inNewText(const QByteArray& value) {
    if (auto problem = inOneLineValue(value))
        return problem;
    return firstControl(Cp932::trimmed(value));
}

std::optional<ValueProblem> ValueProblem::inNewUpdate(const QByteArray& value) {
    if (auto problem = inNewText(value))
        return problem;
    const QByteArray day = Cp932::trimmed(value);
    // An empty value is allowed. Surrounding blanks are trimmed before the date is read, so they
    // do not count against it.
    if (!day.isEmpty() && !isUpdateDate(day))
        return ValueProblem{Kind::NotADate, {}};
    return std::nullopt;
}

std::optional<ValueProblem> ValueProblem::inNewNoticeTarget(const QByteArray& target) {
    if (auto problem = inNoticeTarget(target))
        return problem;
    // The notifier compares the build with the user's as a number.
    const QByteArray build = Cp932::trimmed(target);
    // "12" and "007" pass, while "+12", "1 2" and a target that is blank throughout are refused.
    if (build.isEmpty() || !std::all_of(build.begin(), build.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return ValueProblem{Kind::NotABuild, {}};
    return std::nullopt;
}

std::optional<ValueProblem> ValueProblem::inNewMemo(const QByteArray& value) {
    const QByteArray text = Cp932::trimmed(value);
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A CR directly followed by LF counts as one line break, so the loop steps over both bytes
        // together.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
            continue;
        }
        // Any other byte below 32, or DEL, is reported, and the first one found names the problem.
        if (text[i] != '\r' && text[i] != '\n' && isControl(text[i]))
            return controlCharacter(text[i]);
    }
    return std::nullopt;
}

bool ValueProblem::hasControlCharacter(QByteArrayView value) {
    return std::any_of(value.begin(), value.end(), isControl);
}

bool ValueProblem::isBlank(const QByteArray& value) {
    QByteArray rest = Cp932::trimmed(value);
    // Full-width space pairs are taken off both ends, with a fresh trim after each, so blanks and
    // full-width spaces mixed together come down to nothing.
    while (rest.startsWith("\x81\x40"))
        rest = Cp932::trimmed(rest.mid(2));
    while (rest.endsWith("\x81\x40"))
        rest = Cp932::trimmed(rest.chopped(2));
    return rest.isEmpty();
}

bool ValueProblem::isTooLong(QByteArrayView value) {
    // A value of exactly maxValueBytes still passes; one byte more is too long.
    return value.size() > IniDocument::maxValueBytes;
}

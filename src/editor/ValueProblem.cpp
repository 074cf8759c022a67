#include "ValueProblem.h"

#include "platform/Cp932.h"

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
    // Saved trimmed, such a text would be an empty notice.
    if (Cp932::trimmed(text).isEmpty())
        return ValueProblem{Kind::Blank, {}};
    return std::nullopt;
}

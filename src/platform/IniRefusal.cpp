/*
 * Turns each refusal reason into its English message and maps the reasons to the errno a file
 * failure carries. The refused text is decoded from code page 932 for display.
 */
#include "IniRefusal.h"

#include "Cp932.h"

#include <cerrno>

namespace {

QString worded(IniRefusal::Why why, const QByteArray& text) {
    const QString shown = Cp932::toUnicode(text);
    switch (why) {
    case IniRefusal::Why::LineBreak:
        return QStringLiteral("\"%1\" holds a line break, and a name or value is one line").arg(shown);
    case IniRefusal::Why::BracketInSection:
        return QStringLiteral("the section name \"%1\" holds \"]\", which would end its header").arg(shown);
    case IniRefusal::Why::HalfCharacter:
        return QStringLiteral("the section name \"%1\" ends in half a double-byte character").arg(shown);
    case IniRefusal::Why::BlanksAroundSection:
        return QStringLiteral("the section name \"%1\" has blanks around it, which reading would trim").arg(shown);
    case IniRefusal::Why::EqualsInKey:
        return QStringLiteral("the key name \"%1\" holds \"=\", which would end the name").arg(shown);
    case IniRefusal::Why::EmptyKey:
        return QStringLiteral("the key name is empty");
    case IniRefusal::Why::KeyLikeOtherLine:
        return QStringLiteral("the key name \"%1\" would make its line another kind of line").arg(shown);
    case IniRefusal::Why::TooLarge:
        return QStringLiteral("the text would grow past the 4 GiB a document holds");
    }
    // Reached only by a value outside the enumerators, which gives an empty message.
    return {};
}

} // namespace

// The base is built before m_text, so worded reads text before it is moved into the member.
IniRefusal::IniRefusal(Why why, QByteArray text)
    : std::runtime_error(worded(why, text).toStdString()), m_why(why), m_text(std::move(text)) {}

int IniRefusal::code() const {
    return m_why == Why::TooLarge ? EFBIG : EINVAL;
}

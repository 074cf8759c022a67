#pragma once

#include <QByteArray>
#include <QString>
#include <stdexcept>

// A name or value IniDocument will not write, because the line it would make would not
// read back as that name and value, or an edit that would make the document larger than
// it can hold. No file is at fault: IniFile reports it against its file as a failed edit
// (FileFailure::Step::Edit with code()), as a value no line can hold is one.
class IniRefusal : public std::runtime_error {
public:
    enum class Why {
        LineBreak,           // CR or LF in a name or value
        BracketInSection,    // "]" in a section name, which ends the header there
        HalfCharacter,       // a section name ending in half a double-byte character
        BlanksAroundSection, // blanks around a new section name, which reading would trim
        EqualsInKey,         // "=" in a key name, which ends the name there
        EmptyKey,            // no key name once blanks are trimmed
        KeyLikeOtherLine,    // a key name that begins with "[" or ";" (a header or a comment) or the UTF-8 mark
        TooLarge,            // the document would pass the 4 GiB its offsets reach
    };
    // text: the name or value refused, as given (code page 932 or the document's own
    // text); what() says why in English, for a report that names no file.
    IniRefusal(Why why, QByteArray text);
    Why why() const { return m_why; }
    const QByteArray& text() const { return m_text; }
    // The errno a file failure carries for it: EFBIG for TooLarge, otherwise EINVAL.
    int code() const;

private:
    Why m_why;
    QByteArray m_text;
};

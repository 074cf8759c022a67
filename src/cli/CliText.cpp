/*
 * Converts text between QString and the bytes of the file being edited, builds the refusal
 * messages the commands print, and escapes control characters for the terminal. The encoding of
 * those bytes, UTF-8 or code page 932, is a per-thread flag that an OwnText sets from the document
 * for as long as it lives. bytesOf, toFile, oneLineToFile and fromFile all read that flag, so they
 * treat a UTF-8 file as UTF-8 only inside that scope. A conversion that fails is reported as a
 * CliError of status Failed.
 */
#include "CliText.h"

#include "cli/CliError.h"
#include "editor/EntryProblem.h"
#include "editor/ValueProblem.h"
#include "platform/Cp932.h"
#include "platform/IniDocument.h"

#include <QStringList>
#include <algorithm>

namespace {

// Whether the file's bytes are UTF-8 (an OwnText lives) rather than code page 932.
thread_local bool utf8File = false;

} // namespace

// Keeps the flag it replaces, so that when nested OwnText objects end, the outer document's
// encoding comes back.
CliText::OwnText::OwnText(const IniDocument& document) : m_before(utf8File) {
    utf8File = document.passesUtf8();
}

CliText::OwnText::~OwnText() {
    utf8File = m_before;
}

// Gives no value when the text has no form in the current encoding; the caller decides how to
// report that.
std::optional<QByteArray> CliText::bytesOf(const QString& text) {
    if (!utf8File)
        return Cp932::fromUnicode(text);
    // A lone surrogate has no UTF-8 form.
    if (!QStringView(text).isValidUtf16())
        return std::nullopt;
    return text.toUtf8();
}

// Explains a failed conversion in this order: first a byte that was not UTF-8 on the command line,
// then the first character code page 932 lacks, then a bare refusal. For example, an argument byte
// 0xE9 arrives as U+DCE9 and is reported as \xE9.
QByteArray CliText::toFile(const QString& text, const QString& argument) {
    if (const auto bytes = bytesOf(text))
        return *bytes;
    // A byte of no UTF-8 sequence is kept as U+DC80 + (byte - 0x80): named as that byte,
    // not as a character it never was.
    for (const QChar c : text) {
        if (c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF)
            throw CliError(CliError::Failed,
                           QStringLiteral("%1: the byte \\x%2 is not UTF-8, and arguments are read as UTF-8; "
                                          "nothing written")
                               .arg(argument, QString::number(c.unicode() - 0xDC00, 16).toUpper()));
    }
    const QStringList unstorable = Cp932::unstorableCharacters(text);
    if (!unstorable.isEmpty()) {
        const QString character = unstorable.first();
        // A character made of a surrogate pair is joined into one code point. The hex is padded to
        // at least four digits, so U+2A prints as U+002A while U+1F600 keeps all five.
        const char32_t code =
            character.size() == 2 ? QChar::surrogateToUcs4(character[0], character[1]) : character[0].unicode();
        const QString codePoint = QString::number(uint(code), 16).toUpper().rightJustified(4, QLatin1Char('0'));
        throw CliError(CliError::Failed,
                       QStringLiteral("%1: the character \"%2\" (U+%3) cannot be stored in code page 932; "
                                      "nothing written")
                           .arg(argument, character, codePoint));
    }
    throw CliError(CliError::Failed, QStringLiteral("%1: cannot be stored in code page 932").arg(argument));
}

// Encodes first and then checks the bytes as one line of the file, so a refusal judges what would
// be written, while the message quotes the text as given.
QByteArray CliText::oneLineToFile(const QString& text, const QString& argument) {
    const QByteArray bytes = toFile(text, argument);
    if (const auto problem = ValueProblem::inOneLineValue(bytes))
        throw CliError(CliError::Failed, refusal(*problem, argument, text));
    return bytes;
}

QString CliText::refusal(const ValueProblem& problem, const QString& argument, const QString& value) {
    switch (problem.kind) {
    case ValueProblem::Kind::LineBreak:
        return QStringLiteral("%1: the value holds a line break (%2), and every value is one line of the file; "
                              "give it on one line; nothing written")
            .arg(argument, problem.lineBreak);
    case ValueProblem::Kind::EqualsSign:
        return QStringLiteral("%1: the build \"%2\" holds \"=\", which cannot be part of the key name "
                              "Notice<build>; give the build without \"=\"; nothing written")
            .arg(argument, value);
    case ValueProblem::Kind::Blank:
        return QStringLiteral("%1: the text is blank (nothing is left once spaces and control characters are "
                              "trimmed); give the notice's text; nothing written")
            .arg(argument);
    case ValueProblem::Kind::ControlCharacter:
        return QStringLiteral("%1: the value holds the control character %2, which the notifier would show as it "
                              "is; leave it out; nothing written")
            .arg(argument, problem.lineBreak);
    case ValueProblem::Kind::NotADate:
        return QStringLiteral("%1: \"%2\" is no date YYYY/MM/DD (nor empty); nothing written").arg(argument, value);
    case ValueProblem::Kind::NotABuild:
        return QStringLiteral("%1: the build \"%2\" is not a number (decimal digits, 0 for every build); nothing "
                              "written")
            .arg(argument, value);
    }
    return {};
}

// A line break in the Info notice gets its own wording, since that field stores line breaks as
// "#r" and refuses only a break outside a CR LF pair. Every other problem uses the plain value
// refusal.
QString CliText::refusal(const EntryProblem& problem, const QString& argument, const QString& value) {
    if (problem.field == EntryProblem::Field::InfoNotice && problem.problem.kind == ValueProblem::Kind::LineBreak)
        return QStringLiteral("%1: the notice holds a line break (%2) outside a CR LF pair, which the file cannot "
                              "store (its line breaks are stored as \"#r\"); give line breaks as LF or CR LF; "
                              "nothing written")
            .arg(argument, problem.problem.lineBreak);
    return refusal(problem.problem, argument, value);
}

QString CliText::refusal(const EntryOperation::Problem& problem) {
    using Kind = EntryOperation::Problem::Kind;
    switch (problem.kind) {
    case Kind::EntryReplaced:
        return QStringLiteral("entry %1 is now \"%2\", changed by another program")
            .arg(problem.number)
            .arg(fromFile(problem.fileName));
    case Kind::SecondSection:
        return QStringLiteral("a second section [Soft%1] further on would take the place of entry %1; rename or "
                              "remove that section first (qrvl-inf check lists it)")
            .arg(problem.number);
    // A vanished entry and a number with no place both print the shared no-entry message below,
    // with the number and the file's count.
    case Kind::EntryGone:
    case Kind::NoSuchPlace:
        break;
    }
    return QStringLiteral("there is no entry %1 (the file has %2)").arg(problem.number).arg(problem.count);
}

QString CliText::fromFile(const QByteArray& bytes) {
    return utf8File ? QString::fromUtf8(bytes) : Cp932::toUnicode(bytes);
}

// Collapses CR LF pairs first so they are not doubled: "a\r\nb\nc" becomes "a\nb\nc" and then
// "a\r\nb\r\nc". A lone CR is left as it is.
QString CliText::withCrLf(const QString& text) {
    QString lf = text;
    lf.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return lf.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

namespace {

QString escapedControls(const QString& text, bool keepLineFeeds) {
    auto escaped = [keepLineFeeds](QChar c) {
        const char16_t code = c.unicode();
        return (code < 0x20 && !(keepLineFeeds && code == u'\n')) || (code >= 0x7f && code < 0xa0);
    };
    // Most text has nothing to escape: it goes as it is, unshared and uncopied.
    if (std::none_of(text.cbegin(), text.cend(), escaped))
        return text;
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        if (escaped(c))
            shown += QStringLiteral("\\u%1").arg(uint(c.unicode()), 4, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}

} // namespace

QString CliText::forTerminal(const QString& text) {
    return escapedControls(text, true);
}

// Escapes line feeds too, so a value prints on a single terminal line.
QString CliText::forTerminalLine(const QString& text) {
    return escapedControls(text, false);
}

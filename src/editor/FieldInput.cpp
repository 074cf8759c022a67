/*
 * Converts the editor's Unicode text into the code-page-932 bytes of fields and notice rows, and
 * back again for the multi-line notice. Each conversion returns either the bytes or an
 * InputProblem worded for the window. newNoticeTarget and newNoticeText check a row before it is
 * added, using the same shared rules as EntryProblem.
 */
#include "FieldInput.h"

#include "editor/EntryProblemWording.h"
#include "editor/LineBreaks.h"
#include "editor/ValueProblem.h"
#include "platform/Cp932.h"
#include "platform/IniDocument.h"
#include "platform/IntegerText.h"

#include <QStringList>

namespace {

const QString unsavable = QStringLiteral("保存できない文字");

// The characters code page 932 cannot hold, for a message that quotes them in 「」.
QString unsavableCharacters(const QString& text) {
    // The characters are joined so that, inside the message's 「」, each appears in brackets of its
    // own.
    return Cp932::unstorableCharacters(text).join(QStringLiteral("」「"));
}

} // namespace

std::optional<qint32> FieldInput::build(const QString& text) {
    // The text is trimmed before parsing, and the integer parse runs on its Latin-1 bytes.
    return parseInteger(Cp932::trimmed(text).toLatin1());
}

QString FieldInput::memoText(const QByteArray& notice) {
    // The stored value is cut and its encoded line breaks restored. CR LF pairs then become the
    // "\n" the text box uses.
    return Cp932::toUnicode(DecodeLineBreaks(IniDocument::cutValue(notice)))
        .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

std::variant<QByteArray, InputProblem> FieldInput::bytes(const QString& fieldName, const LoadedText& loaded,
                                                         const QString& text, Lines lines) {
    const bool memo = lines == Lines::Memo;
    // Unchanged text reuses the loaded bytes, so a value the file held is written back byte for
    // byte.
    const auto bytes =
        text == loaded.text()
            ? std::optional(loaded.bytes())
            : Cp932::fromUnicode(memo ? QString(text).replace(QLatin1Char('\n'), QStringLiteral("\r\n")) : text);
    if (!bytes)
        return InputProblem{unsavable, QStringLiteral("%1 に、ファイルに保存できない文字「%2」が含まれています")
                                           .arg(fieldName, unsavableCharacters(text))};
    // A line break the file read inside a value cannot be written back as one line.
    const auto lineBreak = memo ? std::nullopt : ValueProblem::inOneLineValue(*bytes);
    if (lineBreak)
        return InputProblem{unsavable, QStringLiteral("%1 に、ファイルに保存できない改行文字 (%2) が含まれています")
                                           .arg(fieldName, lineBreak->lineBreak)};
    return *bytes;
}

std::variant<NoticeLine, InputProblem> FieldInput::noticeRow(int number, const LoadedText& target,
                                                             const QString& targetText, const LoadedText& message,
                                                             const QString& messageText) {
    const QString rowName = QStringLiteral("お知らせ の %1 行目").arg(number);
    const auto targetBytes = target.bytesFor(targetText);
    const auto messageBytes = message.bytesFor(messageText);
    // If the target converts, the message is the part that failed. Otherwise the target is the one
    // named and quoted.
    if (!targetBytes || !messageBytes)
        return InputProblem{unsavable,
                            QStringLiteral("%1 の%2に、ファイルに保存できない文字「%3」が含まれています")
                                .arg(rowName, targetBytes ? QStringLiteral("内容") : QStringLiteral("対象ビルド"),
                                     unsavableCharacters(targetBytes ? messageText : targetText))};
    // Checking the two values joined covers both with one call.
    const auto lineBreak = ValueProblem::inOneLineValue(*targetBytes + *messageBytes);
    if (lineBreak)
        return InputProblem{unsavable, QStringLiteral("%1 に、ファイルに保存できない改行文字 (%2) が含まれています")
                                           .arg(rowName, lineBreak->lineBreak)};
    if (ValueProblem::inNoticeTarget(*targetBytes))
        return InputProblem{QStringLiteral("使えない文字"),
                            QStringLiteral("%1 の対象ビルドに「=」は使えません").arg(rowName)};
    // A target left empty is every build, as "0" is.
    return NoticeLine{Cp932::trimmed(*targetBytes).isEmpty() ? QByteArrayLiteral("0") : *targetBytes, *messageBytes};
}

std::optional<InputProblem> FieldInput::newNoticeTarget(const QString& targetText) {
    const QByteArray target = Cp932::trimmed(Cp932::fromUnicodeLossy(targetText));
    // An empty target is checked as "0", the value noticeRow stores for it.
    const auto problem = ValueProblem::inNewNoticeTarget(target.isEmpty() ? QByteArrayLiteral("0") : target);
    if (!problem)
        return std::nullopt;
    return EntryProblemWording::refusal({EntryProblem::Field::NoticeTarget, -1, *problem}, targetText.trimmed());
}

std::optional<InputProblem> FieldInput::newNoticeText(const QString& messageText) {
    const auto problem = ValueProblem::inNewNoticeText(Cp932::fromUnicodeLossy(messageText));
    // Only a blank text is refused before adding. Any other problem is left to the checks made on
    // save.
    if (!problem || problem->kind != ValueProblem::Kind::Blank)
        return std::nullopt;
    return InputProblem{QStringLiteral("お知らせの未入力"),
                        QStringLiteral("お知らせの内容が空白だけです。内容を入力してから追加してください")};
}

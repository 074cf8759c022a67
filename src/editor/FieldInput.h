#pragma once

#include "editor/LoadedText.h"
#include "editor/NoticeKeys.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <variant>

// A refusal of what the author typed, worded for him as a warning.
struct InputProblem {
    QString caption;
    QString text;
};

// What the author typed into the editors' fields, as the file gets it, or why it cannot.
// Each refusal names the field (or the notice row) and the characters at fault.
class FieldInput {
public:
    // One line, or the Info notice's memo, whose line breaks the file escapes.
    enum class Lines { One, Memo };

    // A build number as typed: an integer by the file's rule, blanks around it trimmed.
    static std::optional<qint32> build(const QString& text);
    // The memo's text for the Info notice as the file holds it: cut as a read cuts it,
    // its escapes decoded, its CR LF pairs shown as line breaks.
    static QString memoText(const QByteArray& notice);
    // The bytes to write for the field fieldName, loaded as loaded and holding text now:
    // the loaded bytes while the text is unchanged (so a value goes back as read), else
    // the text in code page 932, the memo's line breaks as CR LF. Refused when the text
    // holds characters code page 932 cannot, or a one-line field holds a line break (as a
    // value read from the file can).
    static std::variant<QByteArray, InputProblem> bytes(const QString& fieldName, const LoadedText& loaded,
                                                        const QString& text, Lines lines);
    // The notice row at position number (from 1) of the list, its target build and text
    // each loaded as given and reading as given now. Refused as a field is, and for "=" in
    // the target build.
    // The text of a notice about to be added as a row: refused when it is blank
    // throughout, by the rule the command line's notice --add keeps.
    static std::optional<InputProblem> newNoticeText(const QString& messageText);
    // The target build of a notice about to be added: decimal digits (empty for every
    // build), by the rule notice --add keeps.
    static std::optional<InputProblem> newNoticeTarget(const QString& targetText);
    static std::variant<NoticeLine, InputProblem> noticeRow(int number, const LoadedText& target,
                                                            const QString& targetText, const LoadedText& message,
                                                            const QString& messageText);
};

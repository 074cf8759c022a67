#pragma once

#include "editor/EntryOperation.h"

#include <QByteArray>
#include <QString>
#include <optional>

class IniDocument;
struct EntryProblem;
struct ValueProblem;

// Text between the terminal (UTF-8) and the file (code page 932 bytes).
class CliText {
public:
    // While one lives, the file's bytes are UTF-8 when the document passes its own UTF-8
    // text (IniDocument::passesUtf8): what show --json prints and apply takes is then the
    // file's text, characters code page 932 lacks included, and none is refused for it.
    class OwnText {
    public:
        explicit OwnText(const IniDocument& document);
        ~OwnText();
        OwnText(const OwnText&) = delete;
        OwnText& operator=(const OwnText&) = delete;

    private:
        bool m_before;
    };

    // The file bytes of an argument; a character the file cannot hold is refused
    // (CliError naming the argument and the character), so nothing gets written.
    static QByteArray toFile(const QString& text, const QString& argument);
    // The file bytes of a one-line value: as toFile, and a line break is refused too.
    static QByteArray oneLineToFile(const QString& text, const QString& argument);
    // The refusal of a value given for argument (an option, or where the value came from),
    // saying what is wrong with it and what to do; "nothing written" ends it.
    static QString refusal(const ValueProblem& problem, const QString& argument, const QString& value);
    // The same for a field of an entry or of the Info header, given as argument.
    static QString refusal(const EntryProblem& problem, const QString& argument, const QString& value);
    // Why an entry operation wrote nothing, without the file's name.
    static QString refusal(const EntryOperation::Problem& problem);
    // File bytes as text; bytes that are not code page 932 show as U+FFFD.
    static QString fromFile(const QByteArray& bytes);
    // The file bytes of a text; nothing when the file cannot hold it.
    static std::optional<QByteArray> bytesOf(const QString& text);
    // Text for a terminal: control characters (C0 but the line feed, DEL, C1) as "\u001b",
    // so that bytes in a file cannot move the cursor or retitle the terminal.
    static QString forTerminal(const QString& text);
    // The same for text that must stay on one line, a file name or a message: the line
    // feed too.
    static QString forTerminalLine(const QString& text);
    // Line breaks typed as LF (or CR LF) in the form the file's escape expects: CR LF.
    static QString withCrLf(const QString& text);
};

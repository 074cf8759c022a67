#pragma once

#include "editor/EntryOperation.h"

#include <QByteArray>
#include <QString>

struct EntryProblem;
struct ValueProblem;

// Text between the terminal (UTF-8) and the file (code page 932 bytes).
class CliText {
public:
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
    // Text for a terminal: control characters (C0 but the line feed, DEL, C1) as "\u001b",
    // so that bytes in a file cannot move the cursor or retitle the terminal.
    static QString forTerminal(const QString& text);
    // The same for text that must stay on one line, a file name or a message: the line
    // feed too.
    static QString forTerminalLine(const QString& text);
    // Line breaks typed as LF (or CR LF) in the form the file's escape expects: CR LF.
    static QString withCrLf(const QString& text);
};

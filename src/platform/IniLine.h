#pragma once

#include <QtGlobal>

// How a line ends: not at all (the file's last line may not), LF, CR LF or a lone CR.
enum class IniEnding : quint8 { None, Lf, CrLf, Cr };

// How many bytes a line ending takes.
inline qsizetype endingLength(IniEnding ending) {
    return ending == IniEnding::None ? 0 : ending == IniEnding::CrLf ? 2 : 1;
}

// One line of a profile file: a few integers pointing into the bytes that hold its text,
// the file's own or those that edits wrote.
struct IniLine {
    // What the reading rules make of the line; Deleted for a line an edit removed.
    enum class Kind : quint8 { Other, Blank, Comment, Header, Key, Deleted };
    quint32 offset = 0; // of the text in the file's bytes, or in the edits' bytes when added is set
    quint32 length = 0; // of the text without its line ending
    IniEnding ending = IniEnding::None;
    Kind kind = Kind::Other;
    bool added = false;
};

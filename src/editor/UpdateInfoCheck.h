#pragma once

#include <QByteArray>
#include <QList>

class IniDocument;

// What in an update information file will surprise the notifier or its author, found
// once for every caller: the command line words the findings, the window can show them.
// Lines are counted and read by IniDocument's rules. A finding never blocks a save.
class UpdateInfoCheck {
public:
    enum class Kind {
        InvalidBytes,          // not valid code page 932 (UTF-8 behind its mark)
        DuplicateSection,      // count: the line of the first copy
        TextBeforeSections,    //
        DuplicateKey,          // count: the line of the first copy
        ValueTooLong,          // count: the value's bytes
        ControlCharacters,     // a byte 0..31 or 127 inside a value
        NoEquals,              // a line without "=" inside a section
        NotAKey,               // a line with "=" that is no key (an empty name)
        OldInfoVersion,        // count: the Version read, 5 or less
        NoDistinctName,        //
        EmptyDistinctName,     //
        DuplicateDistinctName, // count: the entry that has the name first
        BuildNotInteger,       //
        BuildNotPositive,      // count: the Build
        UpdateNotDate,         //
        EmptyNotice,           // empty, or blanks and full-width spaces only
        NoticeNotNotified,     // count: the entry's Build; the target is the field's rest
        NoticesUnseen,         // count: how many notices lie beyond the key-name list
        HiddenSection,         // count: the last reachable entry; revived: see Finding
        KeyListEnds,           // count: keys beyond; field, value: the name cut and what is left of it
        HeaderTextAfter,       // text after the name's "]", or "]" inside it; value: the name read
        HeaderNotClosed,       // "[" without "]"; value: the section whose lines it joins
        EmptySectionName,      // "[]": the lines before the first header are that section
        KeyNameFolded,         // a key name with letters beyond ASCII
        CtrlZAroundValue,      // value: the value as read, without it
        NoticeZero,            // the notice for every build, spelt Notice0
        NoticeTargetNotBuild,  // the target is no build number: it reaches nobody
    };

    // What the notifier (or, for the Info Version, the window) does with it.
    enum class Effect {
        NotRead,         // the line, key or section is never read
        ReadAsDefault,   // read as its default: Build 1, the section name for a name
        ReadCut,         // only the first 2047 bytes are read
        ShownGarbled,    // bytes shown as whatever they happen to decode to
        ShownAsIs,       // shown as it is written, though it hardly means that
        NotShown,        // a notice nobody is shown
        NeverNotified,   // no user is told about this entry
        Ambiguous,       // which of the entries the notifier takes is not defined
        CorrectedOnOpen, // the window rewrites it when the file is opened
        ReadTrimmed,     // read without what surrounds it
        ReadDifferently, // the notifier's lookups disagree on it
    };

    struct Finding {
        Kind kind = Kind::InvalidBytes;
        Effect effect = Effect::NotRead;
        int line = 0;       // from 1; 0 when the file has no line for it
        int entry = 0;      // the soft entry's number; 0 for Info, other sections and lines outside them
        QByteArray section; // as the file spells it; empty before the first section
        QByteArray field;   // the key concerned; empty for a whole line or section
        QByteArray value;   // the value concerned, whole, where the kind names one
        qint64 count = 0;   // a number the kind names (see Kind)
        // A hidden section that the next added entry brings back into the list.
        bool revived = false;
    };

    explicit UpdateInfoCheck(const IniDocument& document);
    // In line order; findings without a line first. A copy (shared, so cheap), which
    // stays valid in a loop over the findings of a temporary check.
    QList<Finding> findings() const { return m_findings; }

    // The findings of the whole check whose entry is soft entry n, in the same order,
    // found from that entry's own lines and fields and the names of the entries before
    // it, so that one entry of a large file costs little more than its own lines.
    static QList<Finding> entryFindings(const IniDocument& document, int n);

private:
    QList<Finding> m_findings;
};

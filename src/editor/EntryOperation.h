#pragma once

#include <QByteArray>
#include <QList>

class IniDocument;

// One change to the soft entries as wholes: remove an entry (those after it move down
// one number), copy one as a new last entry, move one to another number (those between
// move by one), or close the gaps in the numbering (the sections beyond the first gap
// get the numbers after the last entry, in the order of their numbers).
//
// An entry that takes a new number keeps its lines: only the name in its header changes,
// as the header spells it ("[soft7]" becomes "[soft6]"), and every later section of the
// same name goes with it, so a copy the notifier ignores stays ignored. Every other line
// keeps its bytes, notices beyond the key-name list included. A copy takes the entry's
// lines up to its last key, with "のコピー" after its DistinctName (a number after
// that while another entry has the name).
//
// The operation names the entry the author saw by its number and DistinctName. Applied
// to the file as it is when it is saved (read afresh under the lock), it throws a
// Problem when that entry is no longer there: the caller asks or refuses, and never
// undoes another program's change.
class EntryOperation {
public:
    enum class Kind { Remove, Copy, Move, CloseGaps };

    struct Problem {
        enum class Kind {
            EntryGone,     // no entry has that number now (count: how many there are)
            EntryReplaced, // the entry there has another DistinctName (fileName)
            NoSuchPlace,   // a move to a number no entry has (count: how many there are)
            SecondSection, // a later section of the removed entry's name would take its place
        };
        Kind kind = Kind::EntryGone;
        int number = 0;
        QByteArray fileName;
        int count = 0;
        // Another program changed the file since the author saw it.
        bool byAnotherProgram() const { return kind == Kind::EntryGone || kind == Kind::EntryReplaced; }
    };

    struct Outcome {
        // The entry to show afterwards: the moved or copied one, the one now at the
        // removed number (or the last), the first that came back; 0 for none.
        int entry = 0;
        // The entries before and after: a copy that fills a gap brings back the sections
        // beyond it, as closing the gaps does.
        int countBefore = 0;
        int countAfter = 0;
    };

    // Closes the gaps, as closeGaps() does.
    EntryOperation() = default;
    static EntryOperation remove(int number, const QByteArray& distinctName);
    static EntryOperation copy(int number, const QByteArray& distinctName);
    static EntryOperation move(int number, const QByteArray& distinctName, int to);
    static EntryOperation closeGaps();

    Kind kind() const { return m_kind; }
    int number() const { return m_number; }

    // Throws Problem, or EIniFileError for a name the file cannot hold; the document is
    // then to be dropped, as a save drops it when its edits throw.
    Outcome applyTo(IniDocument& document) const;

    // The DistinctName a copy of an entry of that name gets among the names given.
    static QByteArray copyName(const QByteArray& name, const QList<QByteArray>& taken);

private:
    EntryOperation(Kind kind, int number, QByteArray distinctName, int to);
    // Throws Problem when entry m_number is not the one the author saw.
    void expectEntry(const IniDocument& document, int count) const;

    Kind m_kind = Kind::CloseGaps;
    int m_number = 0;
    QByteArray m_distinctName;
    int m_to = 0;
};

/*
 * Carries out one change to the numbered soft sections of an IniDocument: removing, copying or
 * moving an entry, or closing the gaps in the numbering. applyTo reads the entry count first. For
 * a remove, copy or move it then checks through expectEntry that the entry the author saw is still
 * at its number. Each change of number goes through renumber, which renames every header in one
 * RenameSections pass from a number-to-number map. In that map 0 means the section keeps its name.
 * Outcome reports the entry to show and the counts before and after.
 */
#include "EntryOperation.h"

#include "editor/UpdateInfoFile.h"
#include "platform/IniDocument.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <charconv>
#include <functional>
#include <iterator>

namespace {

const QByteArray distinctKey = QByteArrayLiteral("DistinctName");

// Gives every section Soft<n> (any copy, any letter case) the name Soft<to(n)>, all at
// once, as its header spells "Soft"; to gives 0 for a number that stays.
void renumber(IniDocument& document, const std::function<int(int)>& to) {
    // The map is applied to all headers in one pass, so a chain such as 3→2, 4→3 never has two
    // sections meeting on one name partway through.
    document.RenameSections([&to](const QByteArray& name) -> std::optional<QByteArray> {
        const int number = softSectionNumber(name);
        // Names that are not soft sections give 0 and are never passed to the map.
        const int now = number == 0 ? 0 : to(number);
        if (now == 0 || now == number)
            return std::nullopt;
        // softSectionNumber takes "soft" and digits only: the first four bytes are its spelling.
        char digits[16];
        // Sixteen chars hold any int in decimal. For now = 6, digits gets "6" and the header
        // "Soft7" becomes "Soft6".
        const char* end = std::to_chars(std::begin(digits), std::end(digits), now).ptr;
        QByteArray renamed;
        renamed.reserve(4 + (end - digits));
        return renamed.append(name.constData(), 4).append(digits, end - digits);
    });
}

} // namespace

EntryOperation::EntryOperation(Kind kind, int number, QByteArray distinctName, int to)
    : m_kind(kind), m_number(number), m_distinctName(std::move(distinctName)), m_to(to) {}

EntryOperation EntryOperation::remove(int number, const QByteArray& distinctName) {
    return {Kind::Remove, number, distinctName, 0};
}

EntryOperation EntryOperation::copy(int number, const QByteArray& distinctName) {
    return {Kind::Copy, number, distinctName, 0};
}

EntryOperation EntryOperation::move(int number, const QByteArray& distinctName, int to) {
    return {Kind::Move, number, distinctName, to};
}

EntryOperation EntryOperation::closeGaps() {
    return {Kind::CloseGaps, 0, {}, 0};
}

void EntryOperation::expectEntry(const IniDocument& document, int count) const {
    // An entry beyond the current count has gone. The problem carries the count so the message can
    // say how many there are now.
    if (m_number > count)
        throw Problem{Problem::Kind::EntryGone, m_number, {}, count};
    // A section without DistinctName reads as empty, so it matches an operation made with an empty
    // name.
    const QByteArray name = document.ReadWholeString(softSectionName(m_number), distinctKey, {});
    if (name != m_distinctName)
        throw Problem{Problem::Kind::EntryReplaced, m_number, name, count};
}

QByteArray EntryOperation::copyName(const QByteArray& name, const QList<QByteArray>& taken) {
    // With "Foo" and the marked name already taken, the loop tries the marked name, then appends
    // 2, 3 and so on. It returns the marked name plus "2" when that is free.
    const QSet<QByteArray> names(taken.cbegin(), taken.cend());
    // "のコピー" in code page 932.
    const QByteArray marked = name + QByteArrayLiteral("\x82\xcc\x83\x52\x83\x73\x81\x5b");
    QByteArray candidate = marked;
    for (int n = 2; names.contains(candidate); ++n)
        candidate = marked + QByteArray::number(n);
    return candidate;
}

EntryOperation::Outcome EntryOperation::applyTo(IniDocument& document) const {
    Outcome outcome;
    // Both counts start equal. Only the branches that change the number of entries overwrite
    // countAfter.
    const int count = softEntryCount(document);
    outcome.countBefore = count;
    outcome.countAfter = count;
    switch (m_kind) {
    case Kind::Remove: {
        expectEntry(document, count);
        const QByteArray section = softSectionName(m_number);
        document.RemoveSection(section);
        // If a section of the same name is still there after the removal, a later duplicate would
        // take the entry's place. The document has already been changed, so the caller drops it.
        if (document.HasSection(section))
            throw Problem{Problem::Kind::SecondSection, m_number, {}, count};
        const int removed = m_number;
        // Worked example with count 5 and entry 2 removed: 3→2, 4→3, 5→4. Sections numbered above
        // count map to 0 and keep their numbers.
        renumber(document, [removed, count](int n) { return n > removed && n <= count ? n - 1 : 0; });
        outcome.countAfter = count - 1;
        // The entry now at the removed number is shown. If the last entry was removed, the one
        // before it is shown, and 0 when none are left.
        outcome.entry = std::min(m_number, count - 1);
        return outcome;
    }
    case Kind::Copy: {
        expectEntry(document, count);
        QList<QByteArray> taken;
        // The names of all current entries are gathered so that copyName can pick one none of them
        // has.
        for (int n = 1; n <= count; ++n)
            taken << document.ReadWholeString(softSectionName(n), distinctKey, {});
        const QByteArray target = softSectionName(count + 1);
        document.CopySectionLines(softSectionName(m_number), target);
        if (!m_distinctName.isEmpty())
            document.WriteString(target, distinctKey, copyName(m_distinctName, taken));
        outcome.entry = count + 1;
        // The count is read again because the new section can fill a gap and bring back the
        // sections beyond it.
        outcome.countAfter = softEntryCount(document);
        return outcome;
    }
    case Kind::Move: {
        expectEntry(document, count);
        // The target is checked only after the entry itself, so a changed file is reported before
        // a bad target number.
        if (m_to < 1 || m_to > count)
            throw Problem{Problem::Kind::NoSuchPlace, m_to, {}, count};
        const int from = m_number;
        const int to = m_to;
        if (from != to)
            renumber(document, [from, to](int n) {
                if (n == from)
                    return to;
                if (to < from && n >= to && n < from)
                    return n + 1;
                return from < to && n > from && n <= to ? n - 1 : 0;
            });
        outcome.entry = m_to;
        return outcome;
    }
    case Kind::CloseGaps:
        break;
    }
    // Hidden sections take the numbers after the last entry in the order of their own;
    // a section without keys that held one of those numbers (and so made the gap) takes
    // a number they left.
    QHash<int, int> numbers;
    QList<int> hidden;
    for (const HiddenSoftSection& section : hiddenSoftSections(document))
        hidden << section.number;
    std::sort(hidden.begin(), hidden.end());
    QList<int> freed;
    QList<int> blocking;
    const QSet<int> hiddenSet(hidden.cbegin(), hidden.cend());
    for (int i = 0; i < hidden.size(); ++i) {
        // Worked example with count 3 and hidden {5, 7}. The targets are 4 and 5, giving 5→4 and
        // 7→5. Target 4 is held by no hidden section, so it goes to blocking. 7 lies beyond 3 + 2,
        // so it goes to freed.
        const int target = count + 1 + i;
        if (hidden[i] != target)
            numbers.insert(hidden[i], target);
        if (!hiddenSet.contains(target))
            blocking << target;
        if (hidden[i] > count + hidden.size())
            freed << hidden[i];
    }
    for (int i = 0; i < blocking.size(); ++i)
        numbers.insert(blocking[i], freed[i]);
    if (!numbers.isEmpty())
        renumber(document, [&numbers](int n) { return numbers.value(n, 0); });
    outcome.countAfter = count + int(hidden.size());
    // The first section that came back is shown, or none when nothing was hidden.
    outcome.entry = hidden.isEmpty() ? 0 : count + 1;
    return outcome;
}

#include "UpdateInfoCheck.h"

#include "editor/NoticeKeys.h"
#include "editor/UpdateInfoFile.h"
#include "editor/UserNotification.h"
#include "editor/ValueProblem.h"
#include "platform/Cp932.h"
#include "platform/IniDocument.h"
#include "platform/IniNames.h"
#include "platform/IntegerText.h"

#include <QHash>
#include <QStringDecoder>
#include <algorithm>
#include <optional>

namespace {

using Kind = UpdateInfoCheck::Kind;
using Effect = UpdateInfoCheck::Effect;
using Finding = UpdateInfoCheck::Finding;
using LineKind = IniDocument::LineView::Kind;

bool validText(QByteArrayView bytes, bool utf8) {
    // Most lines are ASCII, which is valid in either encoding: no decoding for them.
    if (std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return quint8(c) < 0x80; }))
        return true;
    if (!utf8)
        return !Cp932::toUnicode(bytes.toByteArray()).contains(QChar::ReplacementCharacter);
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString decoded = decoder(bytes);
    return !decoder.hasError();
}

// The keys the entry rules read, as ReadString and ValueExists give them, read in one
// pass over the entry's section: the check reads every entry.
struct EntryKeys {
    std::optional<QByteArray> distinctName; // cut as ReadString cuts; nothing when missing
    bool distinctNameListed = false;        // ValueExists
    std::optional<QByteArray> build;
    bool buildListed = false;
    std::optional<QByteArray> downGrade;
    std::optional<QByteArray> update;
    // The first copy of each notice key in file order, its value whole, and whether the
    // key-name list holds it; when that list holds every key, this is ValueExists for an
    // ASCII name.
    struct Notice {
        QByteArray name;
        QByteArray value;
        bool listed = false;
    };
    QList<Notice> notices;
    bool wholeList = true;
};

EntryKeys entryKeys(const IniDocument& document, const QByteArray& section) {
    EntryKeys keys;
    auto is = [](QByteArrayView name, QByteArrayView key) {
        return name.size() == key.size() && IniNames::equalNames(name, key, false);
    };
    const bool wholeList = document.forEachKey(section, [&](QByteArrayView name, QByteArrayView value, bool listed) {
        if (is(name, "DistinctName")) {
            keys.distinctName = IniDocument::cutValue(value.toByteArray());
            keys.distinctNameListed = listed;
        } else if (is(name, "Build")) {
            keys.build = IniDocument::cutValue(value.toByteArray());
            keys.buildListed = listed;
        } else if (is(name, "DownGrade")) {
            keys.downGrade = IniDocument::cutValue(value.toByteArray());
        } else if (is(name, "Update")) {
            keys.update = IniDocument::cutValue(value.toByteArray());
        }
        const QByteArray key = QByteArray::fromRawData(name.data(), name.size());
        if (isNoticeKey(key))
            keys.notices << EntryKeys::Notice{name.toByteArray(), value.toByteArray(), listed};
    });
    keys.wholeList = wholeList;
    if (!wholeList) {
        // The list ends with the start of a name, which may name either key.
        keys.distinctNameListed = document.ValueExists(section, "DistinctName");
        keys.buildListed = document.ValueExists(section, "Build");
    }
    return keys;
}

// The name the duplicate rule compares: DistinctName when it is there and not empty.
QByteArray countedName(const EntryKeys& keys) {
    return keys.distinctName && !keys.distinctName->isEmpty() && keys.distinctNameListed ? *keys.distinctName
                                                                                         : QByteArray();
}

QByteArray countedName(const IniDocument& document, const QByteArray& section) {
    return countedName(entryKeys(document, section));
}

// Ctrl-Z next to a value, inside its blanks: the notifier reads the value without it.
bool ctrlZAroundValue(QByteArrayView keyLine) {
    const QByteArrayView value = IniNames::trimmed(keyLine.sliced(keyLine.indexOf('=') + 1));
    return !value.isEmpty() && (value.front() == '\x1A' || value.back() == '\x1A');
}

// A header that ends at its only "]" (no second byte of a double-byte character).
bool plainHeader(QByteArrayView text, bool utf8) {
    const QByteArrayView content = IniNames::trimmed(text);
    for (qsizetype i = 1; i < content.size(); ++i) {
        if (content[i] == ']')
            return i == content.size() - 1;
        if (!utf8 && IniNames::isLeadByte(content[i]))
            ++i;
    }
    return false;
}

bool asciiOnly(const QByteArray& name) {
    return std::all_of(name.begin(), name.end(), [](char c) { return quint8(c) < 0x80; });
}

// The rules, each once: the whole file's check runs them on every line and entry, the
// one-entry check on the lines of one entry's section and on its fields.
class Checker {
public:
    Checker(const IniDocument& document, QList<Finding>& out, int reachable)
        : m_document(document), m_out(out), m_reachable(reachable) {}

    void run() {
        m_document.forEachLine([this](const IniDocument::LineView& line) { checkLine(line); });
        std::stable_sort(m_noticeLines.begin(), m_noticeLines.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        m_firstCopy = true;
        checkInfo();
        QHash<QByteArray, int> firstWithName;
        for (int n = 1; n <= m_reachable; ++n) {
            const EntryKeys keys = entryKeys(m_document, softSectionName(n));
            const QByteArray name = countedName(keys);
            const int first = name.isEmpty() ? 0 : firstWithName.value(name);
            if (!name.isEmpty() && first == 0)
                firstWithName.insert(name, n);
            checkEntry(n, first, keys);
        }
        checkHidden();
    }

    // Entry n must be reachable (m_reachable n or more); firstWithName: the entry before
    // it that has its name first, or 0.
    void runEntry(int n, int firstWithName) {
        m_numberedFrom = softSectionName(n);
        m_document.forEachLineOf(m_numberedFrom, [this](const IniDocument::LineView& line) { checkLine(line); });
        checkEntry(n, firstWithName, entryKeys(m_document, m_numberedFrom));
    }

private:
    // The line in the file of a line a visit numbered.
    int fileLine(int visited) {
        if (m_numberedFrom.isEmpty())
            return visited;
        // Counted from the section's header: only a finding needs the header's place in
        // the file, which costs the lines of every section before it.
        if (!m_linesBefore)
            m_linesBefore = m_document.lineNumber(m_numberedFrom, {}) - 1;
        return visited + *m_linesBefore;
    }

    void add(Kind kind, Effect effect, int line, const QByteArray& section, const QByteArray& field = {},
             const QByteArray& value = {}, qint64 count = 0) {
        // Lines of a second section of a name belong to no entry: that section is never read.
        const int n = m_firstCopy ? softSectionNumber(section) : 0;
        m_out << Finding{kind, effect, line, n <= m_reachable ? n : 0, section, field, value, count, false};
    }

    void checkLine(const IniDocument::LineView& line) {
        if (line.kind == LineKind::Header) {
            m_section = line.name;
            m_firstCopy = line.firstCopy == line.number;
            m_listStop = 0;
            const int n = m_firstCopy && m_numberedFrom.isEmpty() ? softSectionNumber(line.name) : 0;
            if (n >= 1 && n <= m_reachable)
                m_headerLines.insert(n, line.number);
        }
        const QByteArray& section = line.section < 0 ? QByteArray() : m_section;
        if (!validText(line.text, m_document.isUtf8()))
            add(Kind::InvalidBytes, Effect::ShownGarbled, fileLine(line.number), section);
        switch (line.kind) {
        case LineKind::Header:
            checkHeader(line);
            break;
        case LineKind::Key:
            if (line.section < 0) {
                add(Kind::TextBeforeSections, Effect::NotRead, fileLine(line.number), {}, line.name);
                break;
            }
            if (line.firstCopy != line.number)
                add(Kind::DuplicateKey, Effect::NotRead, fileLine(line.number), section, line.name, {},
                    fileLine(line.firstCopy));
            else if (m_firstCopy && !asciiOnly(line.name))
                checkFoldedName(line, section);
            if (ctrlZAroundValue(line.text))
                add(Kind::CtrlZAroundValue, Effect::ReadTrimmed, fileLine(line.number), section, line.name, line.value);
            if (ValueProblem::isTooLong(line.value))
                add(Kind::ValueTooLong, Effect::ReadCut, fileLine(line.number), section, line.name, {},
                    line.value.size());
            if (ValueProblem::hasControlCharacter(line.value))
                add(Kind::ControlCharacters, Effect::ShownAsIs, fileLine(line.number), section, line.name, line.value);
            if (m_firstCopy && line.firstCopy == line.number && isNoticeKey(line.name)) {
                const int n = softSectionNumber(section);
                if (n >= 1 && n <= m_reachable)
                    m_noticeLines << std::pair{n, line.number};
            }
            break;
        case LineKind::Other:
            if (line.section < 0)
                add(Kind::TextBeforeSections, Effect::NotRead, fileLine(line.number), {});
            else if (IniNames::trimmed(line.text).startsWith('['))
                add(Kind::HeaderNotClosed, Effect::NotRead, fileLine(line.number), section, {}, section);
            else if (!line.text.contains('='))
                add(Kind::NoEquals, Effect::NotRead, fileLine(line.number), section);
            else if (line.number != m_listStop) // the key-name list's end says more
                add(Kind::NotAKey, Effect::NotRead, fileLine(line.number), section);
            break;
        case LineKind::Blank:
        case LineKind::Comment:
            break;
        }
    }

    void checkHeader(const IniDocument::LineView& line) {
        if (line.name.isEmpty())
            add(Kind::EmptySectionName, Effect::NotRead, fileLine(line.number), {});
        else if (line.firstCopy != line.number)
            add(Kind::DuplicateSection, Effect::NotRead, fileLine(line.number), line.name, {}, {},
                fileLine(line.firstCopy));
        // The name runs to the line's last "]"; what follows it is not read.
        if (!plainHeader(line.text, m_document.isUtf8()))
            add(Kind::HeaderTextAfter, Effect::ReadTrimmed, fileLine(line.number), line.name, {}, line.name);
        if (!m_firstCopy || line.name.isEmpty())
            return;
        if (const auto stop = m_document.keyListStop(line.name)) {
            m_listStop = line.number + stop->line - 1;
            add(Kind::KeyListEnds, Effect::NotRead, fileLine(m_listStop), line.name, stop->cutKey, stop->cutName,
                stop->keysBeyond);
        }
    }

    // A name with letters beyond ASCII: the key-name list's own lookup (ValueExists)
    // finds it in either letter case of them, a read only as spelt.
    void checkFoldedName(const IniDocument::LineView& line, const QByteArray& section) {
        const QString name = Cp932::toUnicode(line.name);
        if (std::any_of(name.cbegin(), name.cend(),
                        [](QChar c) { return c.unicode() >= 0x80 && (c.toLower() != c || c.toUpper() != c); }))
            add(Kind::KeyNameFolded, Effect::ReadDifferently, fileLine(line.number), section, line.name);
    }

    void checkInfo() {
        const int version = m_document.ReadInteger("Info", "Version", minInfoVersion);
        if (version <= 5)
            add(Kind::OldInfoVersion, Effect::CorrectedOnOpen, m_document.lineNumber("Info", "Version"), "Info",
                "Version", {}, version);
    }

    // The line of the key's first copy in entry n's section, of its header when key is
    // empty, 0 when there is none. Counted on from the header's line the visit saw, so a
    // finding costs the lines of its own section rather than of every section before it.
    int lineOf(int n, const QByteArray& section, const QByteArray& key) const {
        const int header = m_headerLines.value(n);
        if (header == 0)
            return m_document.lineNumber(section, key);
        if (key.isEmpty())
            return header;
        int found = 0;
        m_document.forEachLineOf(section, [&](const IniDocument::LineView& line) {
            if (found == 0 && line.kind == LineKind::Key && IniDocument::namesMatch(line.name, key))
                found = line.firstCopy;
        });
        return found == 0 ? 0 : header + found - 1;
    }

    // firstWithName: the entry before n that has its countedName first, or 0.
    void checkEntry(int n, int firstWithName, const EntryKeys& keys) {
        const QByteArray section = softSectionName(n);
        auto lineOf = [&](const QByteArray& key) { return this->lineOf(n, section, key); };
        const QByteArray name = keys.distinctName.value_or(QByteArray());
        if (!keys.distinctNameListed)
            add(Kind::NoDistinctName, Effect::ReadAsDefault, lineOf({}), section, "DistinctName");
        else if (name.isEmpty())
            add(Kind::EmptyDistinctName, Effect::ReadAsDefault, lineOf("DistinctName"), section, "DistinctName");
        else if (firstWithName != 0)
            add(Kind::DuplicateDistinctName, Effect::Ambiguous, lineOf("DistinctName"), section, "DistinctName", name,
                firstWithName);

        // As ReadBool and ReadInteger read them.
        const bool downGrade = parseInteger(keys.downGrade.value_or(QByteArray())).value_or(0) != 0;
        const qint32 build = parseInteger(keys.build.value_or(QByteArray())).value_or(1);
        if (keys.buildListed) {
            const QByteArray text = keys.build.value_or(QByteArray());
            if (!parseInteger(text))
                add(Kind::BuildNotInteger, Effect::ReadAsDefault, lineOf("Build"), section, "Build", text);
            else if (build <= 0)
                add(Kind::BuildNotPositive, downGrade ? Effect::ShownAsIs : Effect::NeverNotified, lineOf("Build"),
                    section, "Build", text, build);
        }

        const QByteArray update = keys.update.value_or(QByteArray());
        if (!update.isEmpty() && !isUpdateDate(update))
            add(Kind::UpdateNotDate, Effect::ShownAsIs, lineOf("Update"), section, "Update", update);

        checkNotices(n, section, build, downGrade, keys);
    }

    void checkNotices(int n, const QByteArray& section, qint32 build, bool downGrade, const EntryKeys& keys) {
        int unseen = 0;
        int firstUnseen = 0;
        // Beyond ASCII the list's own lookup folds letters that the names may differ in.
        auto listed = [&](const EntryKeys::Notice& notice) {
            return keys.wholeList && asciiOnly(notice.name) ? notice.listed
                                                            : m_document.ValueExists(section, notice.name);
        };
        // The visit met the same keys in the same order, and numbered their lines.
        const auto [from, to] = std::equal_range(m_noticeLines.cbegin(), m_noticeLines.cend(), std::pair{n, 0},
                                                 [](const auto& a, const auto& b) { return a.first < b.first; });
        for (qsizetype i = 0; i < std::min<qsizetype>(to - from, keys.notices.size()); ++i) {
            const EntryKeys::Notice& notice = keys.notices[i];
            const int line = from[i].second;
            if (!listed(notice)) {
                // Beyond the key-name list: the notifier never learns of it.
                if (unseen++ == 0)
                    firstUnseen = line;
                continue;
            }
            if (ValueProblem::isBlank(notice.value)) {
                add(Kind::EmptyNotice, notice.value.isEmpty() ? Effect::NotShown : Effect::ShownAsIs, fileLine(line),
                    section, notice.name, notice.value);
                continue;
            }
            const std::optional<qint32> user = noticeTargetBuild(noticeTarget(notice.name));
            if (!user)
                add(Kind::NoticeTargetNotBuild, Effect::NotShown, fileLine(line), section, notice.name, notice.value);
            else if (*user == 0 && notice.name == "Notice0")
                add(Kind::NoticeZero, Effect::ShownAsIs, fileLine(line), section, notice.name, notice.value);
            else if (*user != 0 && !isNotified(build, downGrade, *user))
                add(Kind::NoticeNotNotified, Effect::NotShown, fileLine(line), section, notice.name, notice.value,
                    build);
        }
        if (unseen > 0)
            add(Kind::NoticesUnseen, Effect::NotRead, fileLine(firstUnseen), section, {}, {}, unseen);
    }

    void checkHidden() {
        // Adding entry m_reachable + 1 brings back every section from the one after it
        // up to the next gap.
        int revivedUpTo = m_reachable + 1;
        while (m_document.SectionExists(softSectionName(revivedUpTo + 1)))
            ++revivedUpTo;
        for (const HiddenSoftSection& section : hiddenSoftSections(m_document))
            m_out << Finding{
                Kind::HiddenSection,          Effect::NotRead, section.headerLine, 0, section.name, {}, {}, m_reachable,
                section.number <= revivedUpTo};
    }

    const IniDocument& m_document;
    QList<Finding>& m_out;
    const int m_reachable;
    QByteArray m_section;
    bool m_firstCopy = true;
    // Per entry number the lines of its notice keys' first copies, as the visit numbered
    // them; the values are read again with the entry's other keys rather than kept.
    QList<std::pair<int, int>> m_noticeLines;
    // The line where the current section's key-name list ends early, as the visit numbers it.
    int m_listStop = 0;

    // The header line of each reachable entry's section, as the whole file's visit saw it.
    QHash<int, int> m_headerLines;
    // The section whose lines a visit numbered from its header; empty when the whole file's were.
    QByteArray m_numberedFrom;
    std::optional<int> m_linesBefore;
};

void sortByLine(QList<Finding>& findings) {
    std::stable_sort(findings.begin(), findings.end(),
                     [](const Finding& a, const Finding& b) { return a.line < b.line; });
}

} // namespace

UpdateInfoCheck::UpdateInfoCheck(const IniDocument& document) {
    Checker(document, m_findings, softEntryCount(document)).run();
    sortByLine(m_findings);
}

QList<UpdateInfoCheck::Finding> UpdateInfoCheck::entryFindings(const IniDocument& document, int n) {
    QList<Finding> findings;
    if (n < 1)
        return findings;
    // The item list must reach n; then the first entry before it with its name. A save
    // runs this, so the earlier entries cost one plain read each.
    if (document.NumberedSectionsExisting("Soft", n) < n)
        return findings;
    const QByteArray name = countedName(document, softSectionName(n));
    int firstWithName = 0;
    for (int m = 1; m < n && !name.isEmpty(); ++m) {
        const QByteArray section = softSectionName(m);
        if (document.ReadString(section, "DistinctName", {}) == name && countedName(document, section) == name) {
            firstWithName = m;
            break;
        }
    }
    Checker(document, findings, n).runEntry(n, firstWithName);
    sortByLine(findings);
    return findings;
}

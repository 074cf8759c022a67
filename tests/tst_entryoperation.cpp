/*
 * Table-driven checks of EntryOperation. Each row gives the file bytes before, an operation built
 * by Op::remove, Op::copy, Op::move or Op::closeGaps, and one of two expectations: the exact bytes
 * after together with the entry to show, or the Problem kind the operation must throw. operation()
 * applies every row twice, once to a document parsed whole and once to one read in pieces by
 * readPartly, and then checks that the edited document agrees with a fresh parse of the expected
 * bytes. Two further tests check that notices past the notifier's list survive each kind of
 * operation, and how copyName picks a free name.
 */
#include "editor/EntryChange.h"
#include "editor/EntryOperation.h"
#include "editor/UpdateInfoFile.h"
#include "platform/IniDocument.h"
#include "support/Fixtures.h"

#include <QTest>
#include <cstring>

// Lets QTest carry EntryOperation values in its data columns.
Q_DECLARE_METATYPE(EntryOperation)

class TestEntryOperation : public QObject {
    Q_OBJECT
private slots:
    void operation_data();
    void operation();
    void noticesBeyondTheKeyListGoAlong_data();
    void noticesBeyondTheKeyListGoAlong();
    void copyNameIsFree_data();
    void copyNameIsFree();
};

namespace {

using Op = EntryOperation;
// Marks a row that must succeed; rows that must be refused put the Problem kind, cast to int, in
// the same column.
constexpr int none = -1;

const QByteArray info = "[Info]\r\nVersion=6\r\n\r\n";
// The three sections differ in spelling: b's header has spaces, lower case and a trailing comment,
// and c has LF endings and a key with spaces around '='. The expected bytes then show what each
// operation keeps byte for byte.
const QByteArray a = "[Soft1]\r\nDistinctName=A\r\nBuild=1\r\n\r\n";
const QByteArray b = "[ soft2 ]  ; the second\r\nDistinctName=B\r\nNotice=b\r\n\r\n";
const QByteArray c = "[SOFT3]\nDistinctName=C\nbuild = 0x10\n";

// The same file read as a large one is: from its first bytes on, the rest as needed.
IniDocument readPartly(const QByteArray& bytes) {
    // Hands the parser at most the first 7 bytes, and it must fetch the rest through the reader: a
    // 20-byte file starts with 7, and the reader serves offsets 7 onward.
    const qsizetype start = std::min<qsizetype>(7, bytes.size());
    return IniDocument::parsePartly(bytes.first(start), bytes.size(), [bytes](qint64 offset, char* to, qsizetype size) {
        // Copies what was asked, but no more than is left: asked for 10 bytes at offset 15 of a
        // 20-byte file, it copies 5 and returns 5.
        const qsizetype n = std::min<qsizetype>(size, bytes.size() - offset);
        std::memcpy(to, bytes.constData() + offset, size_t(n));
        return n;
    });
}

} // namespace

void TestEntryOperation::operation_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<EntryOperation>("op");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<int>("entry");   // the entry to show afterwards
    QTest::addColumn<int>("problem"); // EntryOperation::Problem::Kind, or none

    const QByteArray abc = info + a + b + c;
    // Removing renumbers every later section down by one but rewrites only the number in each
    // header, keeping its spaces, case and comment. The entry shown is the removed number, the new
    // last entry when the last was removed, or 0 when none remain.
    QTest::newRow("remove the first: the others move down, headers keep their spelling")
        << abc << Op::remove(1, "A")
        << info + "[ soft1 ]  ; the second\r\nDistinctName=B\r\nNotice=b\r\n\r\n[SOFT2]\nDistinctName=C\nbuild = 0x10\n"
        << 1 << none;
    QTest::newRow("remove the middle") << abc << Op::remove(2, "B")
                                       << info + a + "[SOFT2]\nDistinctName=C\nbuild = 0x10\n"
                                       << 2 << none;
    QTest::newRow("remove the last, the file without a final line end")
        << QByteArray(abc).chopped(1) << Op::remove(3, "C") << info + a + b << 2 << none;
    QTest::newRow("remove the only entry") << info + a << Op::remove(1, "A") << info << 0 << none;
    // Soft4 sits past a gap after Soft2, so it is not an entry and keeps its number while Soft2
    // becomes Soft1.
    QTest::newRow("remove: a hidden section stays hidden")
        << info + a + b + "[Soft4]\r\nDistinctName=D\r\n"
        << Op::remove(1, "A")
        << info + "[ soft1 ]  ; the second\r\nDistinctName=B\r\nNotice=b\r\n\r\n[Soft4]\r\nDistinctName=D\r\n"
        << 1 << none;
    // The second [Soft3] is renumbered along with the first and so stays a duplicate of the new
    // [SOFT2].
    QTest::newRow("remove: a later copy of a name goes with it, still a copy")
        << info + a + b + c + "[Soft3]\r\nDistinctName=Ignored\r\n"
        << Op::remove(1, "A")
        << info + "[ soft1 ]  ; the second\r\nDistinctName=B\r\nNotice=b\r\n\r\n[SOFT2]\nDistinctName=C\nbuild = "
                  "0x10\n[Soft2]\r\nDistinctName=Ignored\r\n"
        << 1 << none;
    // Once this [Soft1] goes, the trailing [Soft1] would be the first section of that number and
    // stand in as entry 1, so SecondSection is thrown. Refused rows never compare their after and
    // entry columns, which hold empty values.
    QTest::newRow("remove: refused when a later copy would take the entry's place")
        << info + a + b + "[Soft1]\r\nDistinctName=Ignored\r\n"
        << Op::remove(1, "A") << QByteArray() << 0 << int(Op::Problem::Kind::SecondSection);
    // The name must match the DistinctName of the numbered entry: entry 2 is B, so EntryReplaced
    // is thrown. A number no longer present, as in the next row, throws EntryGone.
    QTest::newRow("remove: another program renamed the entry")
        << abc << Op::remove(2, "Old") << QByteArray() << 0 << int(Op::Problem::Kind::EntryReplaced);
    QTest::newRow("remove: another program removed the entry")
        << info + a + b << Op::remove(3, "C") << QByteArray() << 0 << int(Op::Problem::Kind::EntryGone);

    // The copy takes the lines from the header through the last key, Notice1, keeping the comment
    // between keys but not the blank line and comment after them. It is appended as number 4 after
    // one blank line, with sjis(...) added to the name.
    QTest::newRow("copy: every line up to the last key, the name marked")
        << info + a + b + "[Soft3]\r\nDistinctName=C\r\n; kept\r\nX-Own=1\r\nNotice1=n\r\n\r\n; trailing\r\n"
        << Op::copy(3, "C")
        << info + a + b +
               "[Soft3]\r\nDistinctName=C\r\n; kept\r\nX-Own=1\r\nNotice1=n\r\n\r\n; trailing\r\n\r\n"
               "[Soft4]\r\nDistinctName=C" +
               sjis(QStringLiteral("のコピー")) + "\r\n; kept\r\nX-Own=1\r\nNotice1=n\r\n"
        << 4 << none;
    // The file ends without a line end. The copied DistinctName line keeps its LF, while the
    // source's unterminated last line and the copy's header and last line get CR LF like the lines
    // of [Info] and Soft1.
    QTest::newRow("copy: lines keep their own endings, the last one gets the file's")
        << info + a + QByteArray(c).chopped(1).replace("3", "2") << Op::copy(2, "C")
        << info + a + "[SOFT2]\nDistinctName=C\nbuild = 0x10\r\n\r\n[Soft3]\r\nDistinctName=C" +
               sjis(QStringLiteral("のコピー")) + "\nbuild = 0x10\r\n"
        << 3 << none;
    // [Soft2] has no keys, so it is not an entry, yet it holds the next number. The copy's lines
    // go right after its header, ahead of its comment, rather than into a new section.
    QTest::newRow("copy: into a section without keys that holds the number")
        << info + a + "[Soft2]\r\n; empty\r\n"
        << Op::copy(1, "A")
        << info + a + "[Soft2]\r\nDistinctName=A" + sjis(QStringLiteral("のコピー")) + "\r\nBuild=1\r\n; empty\r\n"
        << 2 << none;
    // Given no name, the copy gets no DistinctName line and no suffix.
    QTest::newRow("copy: an entry without DistinctName stays without")
        << info + "[Soft1]\r\nBuild=2\r\n"
        << Op::copy(1, QByteArray()) << info + "[Soft1]\r\nBuild=2\r\n\r\n[Soft2]\r\nBuild=2\r\n"
        << 2 << none;
    // The operation names the entry through sjis(...) as the other rows do, while the file keeps
    // its leading three bytes, its UTF-8 text and its LF endings in the copy.
    QTest::newRow("copy in a UTF-8 file")
        << "\xEF\xBB\xBF[Soft1]\nDistinctName=" + QStringLiteral("表").toUtf8() + "\n"
        << Op::copy(1, sjis(QStringLiteral("表")))
        << "\xEF\xBB\xBF[Soft1]\nDistinctName=" + QStringLiteral("表").toUtf8() +
               "\n\n[Soft2]\nDistinctName=" + QStringLiteral("表のコピー").toUtf8() + "\n"
        << 2 << none;
    QTest::newRow("copy: another program renamed the entry")
        << abc << Op::copy(1, "Old") << QByteArray() << 0 << int(Op::Problem::Kind::EntryReplaced);

    // A move rewrites only header numbers and leaves sections where they stand in the text: C
    // takes 2 and B takes 3. The entry shown is the target number.
    QTest::newRow("move up: the two trade numbers")
        << abc << Op::move(3, "C", 2)
        << info + a +
               "[ soft3 ]  ; the second\r\nDistinctName=B\r\nNotice=b\r\n\r\n[SOFT2]\nDistinctName=C\nbuild = 0x10\n"
        << 2 << none;
    QTest::newRow("move down") << abc << Op::move(1, "A", 2)
                               << info +
                                      "[Soft2]\r\nDistinctName=A\r\nBuild=1\r\n\r\n[ soft1 ]  ; the second\r\n"
                                      "DistinctName=B\r\nNotice=b\r\n\r\n" +
                                      c
                               << 2 << none;
    // Moving 1 to 3 shifts the entries between up by one: A becomes 3, B becomes 1 and C becomes
    // 2.
    QTest::newRow("move the first to the last: the others move up")
        << abc << Op::move(1, "A", 3)
        << info + "[Soft3]\r\nDistinctName=A\r\nBuild=1\r\n\r\n[ soft1 ]  ; the second\r\nDistinctName=B\r\n"
                  "Notice=b\r\n\r\n[SOFT2]\nDistinctName=C\nbuild = 0x10\n"
        << 3 << none;
    QTest::newRow("move to its own number changes nothing") << abc << Op::move(2, "B", 2) << abc << 2 << none;
    // With three entries, 4 names no place, so NoSuchPlace is thrown.
    QTest::newRow("move: no entry has the number")
        << abc << Op::move(2, "B", 4) << QByteArray() << 0 << int(Op::Problem::Kind::NoSuchPlace);
    QTest::newRow("move: another program removed the entry")
        << info + a << Op::move(2, "B", 1) << QByteArray() << 0 << int(Op::Problem::Kind::EntryGone);

    // Soft1 is the only entry. Soft4 and Soft7, hidden past the gap, take 2 and 3 in the order of
    // their numbers, not of their place in the file.
    QTest::newRow("close gaps: hidden sections take the next numbers in order")
        << info + a + "[Soft7]\r\nDistinctName=G\r\n[Soft4]\r\nDistinctName=D\r\n"
        << Op::closeGaps() << info + a + "[Soft3]\r\nDistinctName=G\r\n[Soft2]\r\nDistinctName=D\r\n"
        << 2 << none;
    // The keyless [Soft2] does not count as an entry, so it hands 2 to the section holding C and
    // takes 3.
    QTest::newRow("close gaps: a section without keys trades its number")
        << info + a + "[Soft2]\r\n; to do\r\n[Soft3]\r\nDistinctName=C\r\n"
        << Op::closeGaps() << info + a + "[Soft3]\r\n; to do\r\n[Soft2]\r\nDistinctName=C\r\n"
        << 2 << none;
    // Without a gap the bytes stay as they were, and entry 0 is shown.
    QTest::newRow("close gaps: none, nothing changes") << abc << Op::closeGaps() << abc << 0 << none;
}

void TestEntryOperation::operation() {
    QFETCH(QByteArray, before);
    QFETCH(EntryOperation, op);
    QFETCH(QByteArray, after);
    QFETCH(int, entry);
    QFETCH(int, problem);
    // Both readers must yield the same edit, the same bytes and the same refusals.
    for (const bool partly : {false, true}) {
        IniDocument document = partly ? readPartly(before) : IniDocument::parse(before);
        try {
            const EntryOperation::Outcome outcome = op.applyTo(document);
            // Reaching this point means the operation succeeded, which fails the row whenever it
            // names a problem.
            QCOMPARE(none, problem);
            QCOMPARE(document.serialize(), after);
            QCOMPARE(outcome.entry, entry);
        } catch (const EntryOperation::Problem& refused) {
            QCOMPARE(int(refused.kind), problem);
            // byAnotherProgram must be true exactly for EntryGone and EntryReplaced, the kinds the
            // rows blame on another program, and false for SecondSection and NoSuchPlace.
            QCOMPARE(refused.byAnotherProgram(), refused.kind == EntryOperation::Problem::Kind::EntryGone ||
                                                     refused.kind == EntryOperation::Problem::Kind::EntryReplaced);
            // A refused row has no bytes to compare, so the checks below are skipped.
            continue;
        }
        // The edited document reads as the file it writes would.
        const IniDocument written = IniDocument::parse(after);
        QCOMPARE(softEntryRows(document), softEntryRows(written));
        QCOMPARE(hiddenSoftSections(document).size(), hiddenSoftSections(written).size());
    }
}

void TestEntryOperation::noticesBeyondTheKeyListGoAlong_data() {
    QTest::addColumn<EntryOperation>("op");
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    // The many-notice section starts as [Soft2], and to is its header afterwards: Soft1 after a
    // removal or a move up, Soft3 for the copy.
    QTest::newRow("remove the entry before it") << Op::remove(1, "A") << QByteArray("[Soft2]") << QByteArray("[Soft1]");
    QTest::newRow("move it up") << Op::move(2, "Many", 1) << QByteArray("[Soft2]") << QByteArray("[Soft1]");
    QTest::newRow("copy it") << Op::copy(2, "Many") << QByteArray("[Soft2]") << QByteArray("[Soft3]");
}

// An entry with more notices than the notifier lists keeps all of them, in their lines,
// under its new number.
void TestEntryOperation::noticesBeyondTheKeyListGoAlong() {
    QFETCH(EntryOperation, op);
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QByteArray many = "[Soft2]\r\nDistinctName=Many\r\n";
    // 2000 notice lines, enough to make hiddenNotices() positive before the operation runs.
    for (int target = 1; target <= 2000; ++target)
        many += "Notice" + QByteArray::number(target) + "=n" + QByteArray::number(target) + "\r\n";
    const QByteArray before = info + a + many;
    IniDocument document = IniDocument::parse(before);
    const LoadedSoftEntry loaded = loadSoftEntry(document, "Soft2");
    QVERIFY(loaded.hiddenNotices() > 0);
    op.applyTo(document);
    const QByteArray after = document.serialize();
    // mid strips the brackets, so "[Soft1]" becomes "Soft1" for loadSoftEntry.
    const LoadedSoftEntry moved = loadSoftEntry(IniDocument::parse(after), to.mid(1, to.size() - 2));
    QCOMPARE(moved.notices.size(), loaded.notices.size());
    QCOMPARE(moved.hiddenNotices(), loaded.hiddenNotices());
    QVERIFY(after.contains(to + "\r\nDistinctName=Many"));
    // The notice lines must close the file, unchanged and in order, whether the section was
    // renumbered in place or copied to the end.
    QVERIFY(after.endsWith(many.mid(many.indexOf("Notice"))));
    // The old header with the name must be gone, except after the copy, which leaves the original
    // at [Soft2].
    QVERIFY(!after.contains(from + "\r\nDistinctName=Many") || (from == "[Soft2]" && to == "[Soft3]"));
}

void TestEntryOperation::copyNameIsFree_data() {
    QTest::addColumn<QList<QByteArray>>("taken");
    QTest::addColumn<QByteArray>("name");
    // The first candidate: the entry's name followed by sjis(...).
    const QByteArray copy = "A" + sjis(QStringLiteral("のコピー"));
    QTest::newRow("free") << QList<QByteArray>{"A"} << copy;
    QTest::newRow("taken once") << QList<QByteArray>{"A", copy} << copy + "2";
    // Numbering starts at 2 and climbs past each taken name; the order of the taken list does not
    // matter.
    QTest::newRow("taken twice") << QList<QByteArray>{copy + "2", "A", copy} << copy + "3";
}

void TestEntryOperation::copyNameIsFree() {
    QFETCH(QList<QByteArray>, taken);
    QTEST(EntryOperation::copyName("A", taken), "name");
}

QTEST_GUILESS_MAIN(TestEntryOperation)
#include "tst_entryoperation.moc"

#include "platform/IniDocument.h"
#include "platform/IniFile.h"
#include "support/Fixtures.h"
#include "support/HostilePaths.h"
#include "support/MainWindowFixture.h"
#include "support/StepWatchdog.h"
#include "version/TVersionInfoReader.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <memory>

using namespace std::chrono_literals;

// Paths that are no readable update information file, or only barely one: the library
// and the window turn them away (or read them) without hanging, crashing or writing
// anything to them.
class TestHostilePaths : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void libraryRefusesWithoutWriting_data();
    void libraryRefusesWithoutWriting();
    void libraryReadsOddButRealNames_data();
    void libraryReadsOddButRealNames();
    void windowPathFieldStaysResponsive_data();
    void windowPathFieldStaysResponsive();
    void windowAutoFillStaysResponsive_data();
    void windowAutoFillStaysResponsive();

private:
    // Columns: the path and whether its access runs as nobody.
    void addRows(bool refusedOnly) const;

    std::unique_ptr<HostilePaths> m_paths;
    int m_tried = 0;
};

namespace {

// Runs f with this thread's file access as user nobody when the row asks for it (only a
// file without read permission does: root would read it anyway).
template <class F> void accessAs(bool asNobody, F f) {
    if (!asNobody) {
        f();
        return;
    }
    const FileAccessAsNobody nobody;
    f();
}

// Types "x" at the end of a field, as a window that still answers the keyboard takes it.
void typeAtEnd(QLineEdit* field, const QByteArray& step) {
    const StepWatchdog watchdog(step, 10s);
    field->setFocus();
    field->end(false);
    QTest::keyClick(field, Qt::Key_X);
}

} // namespace

void TestHostilePaths::initTestCase() {
    m_paths = std::make_unique<HostilePaths>();
}

void TestHostilePaths::cleanupTestCase() {
    m_paths.reset();
    qInfo("hostile paths tried: %d", m_tried);
}

void TestHostilePaths::addRows(bool refusedOnly) const {
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<bool>("asNobody");
    for (const HostilePath& row : m_paths->all()) {
        if (!refusedOnly || !row.readable)
            QTest::newRow(row.name) << row.path << row.asNobody;
    }
}

void TestHostilePaths::libraryRefusesWithoutWriting_data() {
    addRows(true);
}

void TestHostilePaths::libraryRefusesWithoutWriting() {
    QFETCH(QByteArray, path);
    QFETCH(bool, asNobody);
    ++m_tried;
    const QString name = QFile::decodeName(path);
    const PathState before = PathState::of(path);
    const FifoReader fifo(path);
    const QStringList folderBefore = PathState::of(m_paths->folderBytes()).entries;
    IniFile file(name);

    accessAs(asNobody, [&] {
        const StepWatchdog watchdog("library: " + path.left(200), 20s);
        try {
            file.snapshot();
            QFAIL("snapshot read a hostile path");
        } catch (const EIniFileError& error) {
            QCOMPARE(error.path(), name);
            QVERIFY2(error.code() != 0 || error.fileSize() >= 0, qPrintable(error.reason()));
        }
        QCOMPARE(file.ReadString("Info", "Author", "<none>"), QByteArray("<none>"));
        QVERIFY(!file.SectionExists("Info"));
        QVERIFY(file.ReadSectionValues("Info").isEmpty());
        try {
            file.Update([](IniDocument& document) { document.WriteString("Info", "Author", "Other"); });
            QFAIL("a hostile path was written");
        } catch (const EIniFileError& error) {
            QCOMPARE(error.path(), name);
            QVERIFY2(!error.reason().isEmpty(), "no reason given");
        }
        QVERIFY_THROWS_EXCEPTION(EIniFileError, file.WriteString("Info", "Author", "Other"));
        file.DeleteKey("Info", "Author");
        QVERIFY_THROWS_EXCEPTION(EVersionInfoError, TVersionInfoReader{name});
    });

    QVERIFY(PathState::of(path) == before);
    QVERIFY(fifo.nothingWritten());
    QCOMPARE(PathState::of(m_paths->folderBytes()).entries, folderBefore);
}

void TestHostilePaths::libraryReadsOddButRealNames_data() {
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("author");
    for (const HostilePath& row : m_paths->all()) {
        if (row.readable)
            QTest::newRow(row.name) << row.path
                                    << (QFileInfo::exists(QFile::decodeName(row.path)) ? QByteArray("Me")
                                                                                       : QByteArray("<none>"));
    }
}

void TestHostilePaths::libraryReadsOddButRealNames() {
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, author);
    ++m_tried;
    const PathState before = PathState::of(path);
    const IniFile file(QFile::decodeName(path));
    const StepWatchdog watchdog("library: " + path, 20s);
    QCOMPARE(file.snapshot()->ReadString("Info", "Author", "<none>"), author);
    QCOMPARE(file.ReadString("Info", "Author", "<none>"), author);
    QVERIFY_THROWS_EXCEPTION(EVersionInfoError, TVersionInfoReader{QFile::decodeName(path)});
    QVERIFY(PathState::of(path) == before);
}

void TestHostilePaths::windowPathFieldStaysResponsive_data() {
    addRows(false);
}

void TestHostilePaths::windowPathFieldStaysResponsive() {
    QFETCH(QByteArray, path);
    QFETCH(bool, asNobody);
    ++m_tried;
    const PathState before = PathState::of(path);
    const FifoReader fifo(path);
    MainWindowFixture fx;
    fx.start();
    auto* edtUpfile = fx.widget<QLineEdit>("edtUpfile");

    {
        const StepWatchdog watchdog("window path field: " + path.left(200), 20s);
        accessAs(asNobody, [&] { fx.open(QFile::decodeName(path)); });
        QCoreApplication::processEvents();
    }

    // The path field keeps to one line: a name with a line break is cut there and names
    // no file.
    QVERIFY(!edtUpfile->text().contains(QLatin1Char('\n')));
    QVERIFY(!fx.widget<QGroupBox>("grpInfo")->isVisible());
    QVERIFY(fx.rows().size() <= 1);
    // A name with a line break is cut there, and the window says so; any other name it
    // could not read is named in the failure.
    for (const MessageRequest& message : std::as_const(fx.dialogs.messages)) {
        if (path.contains('\n') && message.caption == QStringLiteral("複数行の貼り付け"))
            continue;
        QCOMPARE(message.caption, QStringLiteral("読み込みの失敗"));
        QVERIFY(message.text.contains(QFile::decodeName(path)));
    }
    QVERIFY(PathState::of(path) == before);

    // The window still answers the keyboard: a key typed into the path field lands there.
    typeAtEnd(edtUpfile, "window key press after: " + path.left(200));
    QVERIFY(edtUpfile->text().endsWith(QLatin1Char('x')));
    QVERIFY(PathState::of(path) == before);
    QVERIFY(fifo.nothingWritten());
}

void TestHostilePaths::windowAutoFillStaysResponsive_data() {
    addRows(false);
}

void TestHostilePaths::windowAutoFillStaysResponsive() {
    QFETCH(QByteArray, path);
    QFETCH(bool, asNobody);
    ++m_tried;
    const PathState before = PathState::of(path);
    const FifoReader fifo(path);
    MainWindowFixture fx;
    fx.start();
    fx.open(fx.writeInf(HostilePaths::infText()));
    fx.clickRow(1);
    auto* edtDistinct = fx.widget<QLineEdit>("edtDistinct");
    QCOMPARE(edtDistinct->text(), QStringLiteral("one"));

    fx.dialogs.chooseNextFile(QFile::decodeName(path));
    {
        const StepWatchdog watchdog("auto-fill: " + path.left(200), 20s);
        accessAs(asNobody, [&] { fx.form->btnAutoSetClick(); });
        QCoreApplication::processEvents();
    }
    // As nobody the settings may not be writable either, which the window says once.
    const qsizetype settingsMessages =
        std::count_if(fx.dialogs.messages.cbegin(), fx.dialogs.messages.cend(),
                      [](const MessageRequest& message) { return message.caption == QStringLiteral("設定の保存"); });
    QVERIFY(settingsMessages <= (asNobody ? 1 : 0));
    QCOMPARE(fx.dialogs.messages.size(), 1 + settingsMessages);
    QCOMPARE(fx.dialogs.messages[0].caption, QStringLiteral("自動取得できない項目"));
    QCOMPARE(edtDistinct->text(), QStringLiteral("one"));
    QVERIFY(!fx.form->isModified());

    typeAtEnd(edtDistinct, "window key press after auto-fill: " + path.left(200));
    QCOMPARE(edtDistinct->text(), QStringLiteral("onex"));
    QVERIFY(PathState::of(path) == before);
    QVERIFY(fifo.nothingWritten());
}

QTEST_MAIN(TestHostilePaths)
#include "tst_hostilepaths.moc"

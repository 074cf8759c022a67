/*
 * Checks how the main window draws loaded data, after installFontSubstitutions has set up the
 * fonts once for the whole run. sample() puts the same 134-character longValue into every Info and
 * Soft1 text field and into a notice for build 12345678. init opens that file in a fresh
 * MainWindowFixture. The tests look at cursor and scroll position, notice row tool tips, label
 * widths against font metrics, and the notice header's column sizes.
 */
#include "app/widgets/Fonts.h"
#include "support/Fixtures.h"
#include "support/MainWindowFixture.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

// What the author sees: long values from their beginning, whole notice rows on hover,
// and no caption cut off or covered with the Japanese font the tool installs.
class TestMainWindowLooks : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void loadedFieldsShowTheirBeginning_data();
    void loadedFieldsShowTheirBeginning();
    void noticeRowsShowThemselvesAsToolTip();
    void captionsAreNotClipped_data();
    void captionsAreNotClipped();
    void noticeHeaderIsNotClipped();

private:
    QTreeWidget* notices() const { return fx->widget<QTreeWidget>("lsvNotice"); }

    std::unique_ptr<MainWindowFixture> fx;
    QString file;
};

namespace {
// "Beginning-" (10 characters) plus 120 x's plus "-end" (4) gives 134 characters.
const QString longValue = QStringLiteral("Beginning-") + QString(120, QLatin1Char('x')) + QStringLiteral("-end");

QByteArray sample() {
    const QByteArray value = longValue.toLatin1();
    return "[Info]\r\nVersion=6\r\nAuthor=" + value + "\r\nURL=" + value + "\r\n[Soft1]\r\nDistinctName=" + value +
           "\r\nDisplayName=" + value + "\r\nVersion=" + value + "\r\nUpdate=" + value + "\r\nGetAt=" + value +
           "\r\nNotice12345678=" + value + "\r\n";
}

// The text a label shows: its mnemonic marker is not drawn.
QString shownText(const QLabel* label) {
    QString text = label->text();
    // Removes an & only when a character other than & follows it. "&File" shows as "File", and in
    // "A && B" the first & stays while the second goes, giving "A & B".
    return text.remove(QRegularExpression(QStringLiteral("&(?=[^&])")));
}
} // namespace

void TestMainWindowLooks::initTestCase() {
    installFontSubstitutions();
}

void TestMainWindowLooks::init() {
    fx = std::make_unique<MainWindowFixture>();
    file = fx->startWithFile(sample(), QStringLiteral("looks/update.inf"));
}

void TestMainWindowLooks::cleanup() {
    fx.reset();
}

void TestMainWindowLooks::loadedFieldsShowTheirBeginning_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("field");
    for (const char* name : {"edtAuthor", "edtURL"})
        QTest::newRow(name) << 0 << QString::fromLatin1(name);
    for (const char* name : {"edtDistinct", "edtDisplay", "edtSoftVer", "edtUpdate", "edtSource"})
        QTest::newRow(name) << 1 << QString::fromLatin1(name);
}

void TestMainWindowLooks::loadedFieldsShowTheirBeginning() {
    QFETCH(int, row);
    QFETCH(QString, field);
    if (row > 0)
        fx->clickRow(row);
    auto* edit = fx->widget<QLineEdit>(field.toLatin1().constData());
    QCOMPARE(edit->text(), longValue);
    QCOMPARE(edit->cursorPosition(), 0);
    // The first character is drawn at the field's left edge, not scrolled out of view.
    const int cursorX = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().left();
    // The cursor's left edge must fall within the width of "Begin", which would not hold if the
    // field had scrolled toward the end.
    QVERIFY2(cursorX < edit->fontMetrics().horizontalAdvance(QStringLiteral("Begin")),
             qPrintable(QString::number(cursorX)));
}

void TestMainWindowLooks::noticeRowsShowThemselvesAsToolTip() {
    fx->clickRow(1);
    QTreeWidgetItem* loaded = notices()->topLevelItem(0);
    for (int column : {0, 1}) {
        // Both columns' tool tips carry the whole row: build 12345678 and the full long text.
        QVERIFY(loaded->toolTip(column).contains(QStringLiteral("12345678")));
        QVERIFY(loaded->toolTip(column).contains(longValue));
    }

    fx->widget<QLineEdit>("edtBuild")->setText(QStringLiteral("99"));
    fx->widget<QLineEdit>("edtMes")->setText(QStringLiteral("added text"));
    fx->form->btnAddClick();
    QTreeWidgetItem* added = notices()->topLevelItem(1);
    // A row added through btnAddClick gets the same kind of tool tip.
    QVERIFY(added->toolTip(1).contains(QStringLiteral("99")));
    QVERIFY(added->toolTip(1).contains(QStringLiteral("added text")));

    // Editing the build cell directly updates that column's tool tip and counts as an edit of the
    // form.
    added->setText(0, QStringLiteral("4242"));
    QVERIFY(added->toolTip(0).contains(QStringLiteral("4242")));
    QVERIFY(fx->form->isModified());
}

void TestMainWindowLooks::captionsAreNotClipped_data() {
    QTest::addColumn<int>("row"); // 0 shows the Info group, 1 the soft-entry group
    QTest::newRow("Info group") << 0;
    QTest::newRow("soft-entry group") << 1;
}

// Every visible label's text fits its width, and no later sibling (drawn on top) covers it.
void TestMainWindowLooks::captionsAreNotClipped() {
    QFETCH(int, row);
    if (row > 0)
        fx->clickRow(row);
    for (QLabel* label : fx->form->findChildren<QLabel*>()) {
        // Labels hidden in the current group are skipped.
        if (!label->isVisibleTo(fx->form.get()))
            continue;
        const int needed = label->fontMetrics().horizontalAdvance(shownText(label));
        QVERIFY2(needed <= label->contentsRect().width(), qPrintable(QStringLiteral("%1 needs %2, has %3")
                                                                         .arg(label->objectName())
                                                                         .arg(needed)
                                                                         .arg(label->contentsRect().width())));
        // The text rectangle starts at the label's left edge and is only as wide as the text
        // needs. A sibling covering only the label's unused space is therefore allowed.
        const QRect textRect(label->pos(), QSize(needed, label->height()));
        const QObjectList siblings = label->parentWidget()->children();
        for (qsizetype i = siblings.indexOf(label) + 1; i < siblings.size(); ++i) {
            const auto* other = qobject_cast<QWidget*>(siblings[i]);
            if (!other || !other->isVisibleTo(fx->form.get()))
                continue;
            QVERIFY2(!other->geometry().intersects(textRect),
                     qPrintable(QStringLiteral("%1 at x %2 covers %3, which ends at x %4")
                                    .arg(other->objectName())
                                    .arg(other->x())
                                    .arg(label->objectName())
                                    .arg(textRect.right())));
        }
    }
}

void TestMainWindowLooks::noticeHeaderIsNotClipped() {
    fx->clickRow(1);
    QHeaderView* header = notices()->header();
    QCOMPARE(notices()->headerItem()->text(0), QStringLiteral("対象ビルド"));
    // The build column is at least as wide as its caption needs, and both columns together fit
    // within the viewport.
    QVERIFY2(header->sectionSize(0) >= header->sectionSizeHint(0),
             qPrintable(QStringLiteral("%1 < %2").arg(header->sectionSize(0)).arg(header->sectionSizeHint(0))));
    QVERIFY(header->sectionSize(0) + header->sectionSize(1) <= notices()->viewport()->width());
}

QTEST_MAIN(TestMainWindowLooks)
#include "tst_mainwindow_looks.moc"

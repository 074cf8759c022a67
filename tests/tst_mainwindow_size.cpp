#include "app/widgets/Fonts.h"
#include "platform/IniFile.h"
#include "support/MainWindowFixture.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>

// The window opens at its designed size, which is also its smallest; made larger, the
// item list and the notice list take the room, and the size comes back at the next start.
// CTest runs this at scale factors 1, 1.5 and 2.
class TestMainWindowSize : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void designedSizeIsDefaultAndMinimum();
    void listsTakeTheRoom_data();
    void listsTakeTheRoom();
    void nothingOverlapsAtAnySize_data();
    void nothingOverlapsAtAnySize();
    void sizeIsRemembered();
    void storedSize_data();
    void storedSize();
};

namespace {
const QSize designed(466, 405);

// A remembered size comes back as far as the screen holds it, never below the designed size.
QSize shownSize(const QWidget* form, const QSize& stored) {
    return stored.boundedTo(form->screen()->availableSize()).expandedTo(designed);
}

const QByteArray sample = "[Info]\r\nVersion=6\r\n[Soft1]\r\nDistinctName=A\r\nNotice=a\r\n";

// False when the window refuses the size.
bool resizeAndSettle(QWidget* form, const QSize& size) {
    form->resize(size);
    return QTest::qWaitFor([&] { return form->size() == size; }, 1000);
}
} // namespace

void TestMainWindowSize::initTestCase() {
    installFontSubstitutions();
}

void TestMainWindowSize::designedSizeIsDefaultAndMinimum() {
    MainWindowFixture fx;
    fx.start();
    QCOMPARE(fx.form->size(), designed);
    QCOMPARE(fx.form->minimumSize(), designed);
    QCOMPARE(fx.form->minimumSizeHint().boundedTo(designed), fx.form->minimumSizeHint());
    QVERIFY(fx.form->maximumWidth() > 2000);
    QVERIFY(fx.form->maximumHeight() > 2000);
    QVERIFY(fx.form->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
}

void TestMainWindowSize::listsTakeTheRoom_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("taller") << QSize(466, 700);
    QTest::newRow("wider") << QSize(900, 405);
    QTest::newRow("both") << QSize(1000, 800);
}

void TestMainWindowSize::listsTakeTheRoom() {
    QFETCH(QSize, size);
    MainWindowFixture fx;
    fx.start();
    fx.open(fx.writeInf(sample));
    fx.clickRow(1);
    auto* notices = fx.widget<QTreeWidget>("lsvNotice");
    auto* distinct = fx.widget<QLineEdit>("edtDistinct");
    const QSize listBefore = fx.list()->size();
    const QSize noticesBefore = notices->size();
    const int fieldHeight = distinct->height();

    QVERIFY(resizeAndSettle(fx.form.get(), size));

    const int taller = size.height() - designed.height();
    const int wider = size.width() - designed.width();
    // The item list takes all the height; the notice list takes all that the fields above it leave.
    QCOMPARE(fx.list()->height(), listBefore.height() + taller);
    QCOMPARE(notices->height(), noticesBefore.height() + taller);
    QCOMPARE(distinct->height(), fieldHeight);
    // The width is shared: both lists grow with it, none of it is lost.
    if (wider > 0) {
        QVERIFY(fx.list()->width() > listBefore.width());
        QVERIFY(notices->width() > noticesBefore.width());
        QCOMPARE(fx.list()->width() + notices->width(), listBefore.width() + noticesBefore.width() + wider);
        QCOMPARE(notices->columnWidth(0) + notices->columnWidth(1), notices->viewport()->width());
    }
}

void TestMainWindowSize::nothingOverlapsAtAnySize_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("row");
    for (const QSize& size : {designed, QSize(800, 640)}) {
        const QByteArray name = QByteArray::number(size.width()) + "x" + QByteArray::number(size.height());
        QTest::newRow(name + ", Info") << size << 0;
        QTest::newRow(name + ", soft entry") << size << 1;
    }
}

// Every visible control lies inside its parent, is at least as large as it asks to be, and
// covers no visible sibling: the layouts hold at the designed size and beyond.
void TestMainWindowSize::nothingOverlapsAtAnySize() {
    QFETCH(QSize, size);
    QFETCH(int, row);
    MainWindowFixture fx;
    fx.start();
    fx.open(fx.writeInf(sample));
    fx.clickRow(row);
    QVERIFY(resizeAndSettle(fx.form.get(), size));

    for (QWidget* widget : fx.form->findChildren<QWidget*>()) {
        if (widget->objectName().isEmpty() || !widget->isVisibleTo(fx.form.get()) || widget->isWindow())
            continue;
        QWidget* parent = widget->parentWidget();
        if (parent != fx.form.get() && qobject_cast<QGroupBox*>(parent) == nullptr)
            continue; // the inner parts of a control
        const QString name = widget->objectName();
        QVERIFY2(parent->rect().contains(widget->geometry()), qPrintable(name));
        // A control given a width of its own (the "..." button) keeps at least that width.
        const int needed = qobject_cast<QLabel*>(widget) || qobject_cast<QCheckBox*>(widget)
                               ? widget->sizeHint().width()
                           : widget->minimumWidth() > 0 ? widget->minimumWidth()
                                                        : widget->minimumSizeHint().width();
        QVERIFY2(widget->width() >= needed,
                 qPrintable(QStringLiteral("%1 is %2 wide, needs %3").arg(name).arg(widget->width()).arg(needed)));
        for (QObject* other : parent->children()) {
            auto* sibling = qobject_cast<QWidget*>(other);
            if (sibling == nullptr || sibling == widget || sibling->objectName().isEmpty() ||
                !sibling->isVisibleTo(fx.form.get()))
                continue;
            QVERIFY2(!sibling->geometry().intersects(widget->geometry()),
                     qPrintable(QStringLiteral("%1 covers %2").arg(sibling->objectName(), name)));
        }
    }
}

void TestMainWindowSize::sizeIsRemembered() {
    MainWindowFixture fx;
    fx.start();
    QVERIFY(resizeAndSettle(fx.form.get(), QSize(640, 520)));
    QVERIFY(fx.form->close());

    const IniFile settings(fx.settingsFile());
    QCOMPARE(settings.ReadString("Window", "Width", {}), QByteArray("640"));
    QCOMPARE(settings.ReadString("Window", "Height", {}), QByteArray("520"));
    // What the tool kept before is still there.
    QVERIFY(settings.ValueExists("System", "UpdateLocation"));

    fx.start();
    QCOMPARE(fx.form->size(), shownSize(fx.form.get(), QSize(640, 520)));
}

void TestMainWindowSize::storedSize_data() {
    QTest::addColumn<QByteArray>("width");
    QTest::addColumn<QByteArray>("height");
    QTest::addColumn<QSize>("stored"); // as the window takes it; invalid when it is not read
    QTest::newRow("smaller than designed") << QByteArray("300") << QByteArray("200") << QSize(300, 200);
    QTest::newRow("narrower only") << QByteArray("100") << QByteArray("600") << QSize(100, 600);
    QTest::newRow("not a number") << QByteArray("wide") << QByteArray("600") << QSize();
    QTest::newRow("missing height") << QByteArray("700") << QByteArray() << QSize();
    QTest::newRow("larger than the screen") << QByteArray("100000") << QByteArray("100000") << QSize(100000, 100000);
}

void TestMainWindowSize::storedSize() {
    QFETCH(QByteArray, width);
    QFETCH(QByteArray, height);
    QFETCH(QSize, stored);
    MainWindowFixture fx;
    IniFile settings(fx.settingsFile());
    settings.WriteString("Window", "Width", width);
    if (!height.isEmpty())
        settings.WriteString("Window", "Height", height);
    fx.start();
    QCOMPARE(fx.form->size(), stored.isValid() ? shownSize(fx.form.get(), stored) : designed);
}

QTEST_MAIN(TestMainWindowSize)
#include "tst_mainwindow_size.moc"

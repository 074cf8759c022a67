#include "support/MainWindowFixture.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolTip>

// Small things an author meets: windows of their own in the main window's font, a name
// for every control a screen reader reaches, and a check box that keeps to itself.
class TestMainWindowDetails : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void ownWindowsTakeTheWindowsFont();
    void everyControlHasAName();
    void versionDownCheckBoxKeepsToItself();

private:
    std::unique_ptr<MainWindowFixture> fx;
};

void TestMainWindowDetails::init() {
    fx = std::make_unique<MainWindowFixture>();
    fx->start();
    fx->open(fx->writeInf("[Info]\r\nVersion=6\r\n[Soft1]\r\nDistinctName=A\r\n"));
}

void TestMainWindowDetails::cleanup() {
    fx.reset();
}

void TestMainWindowDetails::ownWindowsTakeTheWindowsFont() {
    const QFont windowFont = fx->form->font();
    QCOMPARE(QApplication::font(), windowFont);
    QCOMPARE(QToolTip::font().family(), windowFont.family());
    QCOMPARE(QToolTip::font().pointSize(), windowFont.pointSize());
    // A box without an owner, as the registration shows at start, is a new window.
    QWidget box;
    QCOMPARE(box.font().family(), windowFont.family());
    QCOMPARE(box.font().pointSize(), windowFont.pointSize());
}

// What a screen reader says for each control the keyboard reaches: never nothing, and
// never a bare symbol such as "..." or an arrow.
void TestMainWindowDetails::everyControlHasAName() {
    for (int row : {0, 1}) {
        fx->clickRow(row);
        for (QWidget* widget : fx->form->findChildren<QWidget*>()) {
            if (widget->objectName().isEmpty() || widget->objectName().startsWith(QStringLiteral("qt_")) ||
                widget->focusPolicy() == Qt::NoFocus || !widget->isVisibleTo(fx->form.get()))
                continue;
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
            QVERIFY(accessible);
            QString name = accessible->text(QAccessible::Name);
            name.remove(QLatin1Char('&'));
            QVERIFY2(name.size() > 1 && name != QStringLiteral("..."),
                     qPrintable(QStringLiteral("%1: \"%2\"").arg(widget->objectName(), name)));
        }
    }
}

// Clicking beside the delete button must not toggle the version-down box below it.
void TestMainWindowDetails::versionDownCheckBoxKeepsToItself() {
    fx->clickRow(1);
    auto* box = fx->widget<QCheckBox>("chkVersionDown");
    auto* remove = fx->widget<QPushButton>("btnDelSoftNotice");
    QVERIFY(!box->geometry().intersects(remove->geometry()));
    // A gap between them, as between the other controls, so that a click on the button's
    // lower edge never lands on the box.
    QVERIFY2(box->y() - remove->geometry().bottom() > 3,
             qPrintable(QStringLiteral("%1 / %2").arg(box->y()).arg(remove->geometry().bottom())));
    // Its click area ends with its caption.
    QVERIFY(box->width() <= box->sizeHint().width() + 1);
    const QPoint besideDelete = box->mapFrom(box->parentWidget(), remove->geometry().bottomRight() + QPoint(4, 1));
    QTest::mouseClick(box, Qt::LeftButton, {}, besideDelete);
    QVERIFY(!box->isChecked());
    QVERIFY(!fx->form->isModified());
}

QTEST_MAIN(TestMainWindowDetails)
#include "tst_mainwindow_details.moc"

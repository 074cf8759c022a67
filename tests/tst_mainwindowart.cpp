/*
 * Checks the main window's artwork. applicationIcon must carry its own 16 and 32 pixel images.
 * applyMainWindowArt must give the online-guide button the globe glyph and the local-guide button
 * the style's help icon. That help icon is compared with the style's by pixels, sizes and
 * painting, and a counting proxy style shows the style is asked for it only at first paint. The
 * file also checks the column widths that fitNoticeColumns sets on the notice list.
 */
#include "app/widgets/MainWindowArt.h"
#include "ui_TfrmMain.h"

#include <QHeaderView>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyle>
#include <QTest>

class TestMainWindowArt : public QObject {
    Q_OBJECT

private slots:
    void applicationIconHasBothSizes();
    void buttonsGetTheirGlyphs();
    void helpIconIsTheStylesAtEverySize_data();
    void helpIconIsTheStylesAtEverySize();
    void helpIconIsLookedUpWhenFirstWanted();
    void noticeColumns();
};

// Converts to one premultiplied ARGB format, so two icons compare by their pixels and not by the
// format each pixmap happened to use.
static QImage imageOf(const QIcon& icon, int size, QIcon::Mode mode = QIcon::Normal) {
    return icon.pixmap(QSize(size, size), mode).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

namespace {
// The application's style, counting how often it is asked for the help icon.
class CountingStyle : public QProxyStyle {
public:
    QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override {
        if (which == SP_DialogHelpButton)
            ++helpIcons;
        return QProxyStyle::standardIcon(which, option, widget);
    }
    // Mutable because standardIcon is const; the test reads and resets it directly.
    mutable int helpIcons = 0;
};

// Gives the online-guide button the globe glyph and the local-guide button the help icon, as the
// tests below expect.
void applyTo(const Ui::TfrmMain& ui) {
    applyMainWindowArt({.localGuide = ui.btnHTMLWMX, .onlineGuide = ui.btnWMXOnline});
}
} // namespace

void TestMainWindowArt::applicationIconHasBothSizes() {
    const QIcon icon = applicationIcon();

    const QList<QSize> sizes = icon.availableSizes();
    QVERIFY(sizes.contains(QSize(16, 16)));
    QVERIFY(sizes.contains(QSize(32, 32)));
    // Each size's own pixels, whatever the screen's scale.
    for (const int size : {16, 32})
        QCOMPARE(icon.pixmap(QSize(size, size), 1.0).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 QImage(QStringLiteral(":/icons/qrvl-%1.png").arg(size))
                     .convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

void TestMainWindowArt::buttonsGetTheirGlyphs() {
    QWidget form;
    Ui::TfrmMain ui;
    ui.setupUi(&form);
    // Both buttons start without an icon, so whatever they show afterwards came from
    // applyMainWindowArt.
    QVERIFY(ui.btnWMXOnline->icon().isNull());
    QVERIFY(ui.btnHTMLWMX->icon().isNull());

    applyTo(ui);

    const QImage globe =
        QImage(QStringLiteral(":/icons/globe-search-16.png")).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QVERIFY(!globe.isNull());
    QCOMPARE(imageOf(ui.btnWMXOnline->icon(), 16), globe);
    // The reference icon is asked of the same style for this very button, the same request the
    // button's icon must match.
    const QIcon help = form.style()->standardIcon(QStyle::SP_DialogHelpButton, nullptr, ui.btnHTMLWMX);
    QVERIFY(!ui.btnHTMLWMX->icon().isNull());
    QCOMPARE(imageOf(ui.btnHTMLWMX->icon(), 16), imageOf(help, 16));
}

void TestMainWindowArt::helpIconIsTheStylesAtEverySize_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<QIcon::Mode>("mode");
    // Five sizes times three modes make fifteen rows, each named like "disabled 24".
    for (const int size : {12, 16, 24, 32, 64})
        for (const auto& [name, mode] :
             {std::pair{"normal", QIcon::Normal}, {"disabled", QIcon::Disabled}, {"active", QIcon::Active}})
            QTest::addRow("%s %d", name, size) << size << mode;
}

// Drawn, measured or listed, the help button's icon is the style's own.
void TestMainWindowArt::helpIconIsTheStylesAtEverySize() {
    QFETCH(int, size);
    QFETCH(QIcon::Mode, mode);
    QWidget form;
    Ui::TfrmMain ui;
    ui.setupUi(&form);
    applyTo(ui);
    const QIcon help = form.style()->standardIcon(QStyle::SP_DialogHelpButton, nullptr, ui.btnHTMLWMX);
    const QIcon shown = ui.btnHTMLWMX->icon();

    QCOMPARE(imageOf(shown, size, mode), imageOf(help, size, mode));
    QCOMPARE(shown.actualSize(QSize(size, size), mode), help.actualSize(QSize(size, size), mode));
    QCOMPARE(shown.availableSizes(mode), help.availableSizes(mode));
    // QImage is shared on copy; each fill detaches it, so painted and expected end with separate
    // buffers of the same size and format.
    QImage painted(size, size, QImage::Format_ARGB32_Premultiplied);
    QImage expected = painted;
    painted.fill(Qt::transparent);
    expected.fill(Qt::transparent);
    {
        // Each painter lives in its own block, so it finishes before its image is compared.
        QPainter painter(&painted);
        shown.paint(&painter, painted.rect(), Qt::AlignCenter, mode);
    }
    {
        QPainter painter(&expected);
        help.paint(&painter, expected.rect(), Qt::AlignCenter, mode);
    }
    QCOMPARE(painted, expected);
}

// The style is asked for the help icon when the button is first drawn, not when the
// window is built; the button keeps the icon's room in its size all along.
void TestMainWindowArt::helpIconIsLookedUpWhenFirstWanted() {
    QWidget form;
    Ui::TfrmMain ui;
    ui.setupUi(&form);
    CountingStyle style;
    ui.btnHTMLWMX->setStyle(&style);
    // A reference button whose help icon is set up front, giving the size hint that a button with
    // that icon should have.
    QPushButton withStyleIcon(ui.btnHTMLWMX->text());
    withStyleIcon.setStyle(&style);
    withStyleIcon.setIcon(style.standardIcon(QStyle::SP_DialogHelpButton, nullptr, &withStyleIcon));
    // Zeroed after the reference lookup, so only calls made by applyTo and later painting are
    // counted.
    style.helpIcons = 0;

    applyTo(ui);
    QCOMPARE(style.helpIcons, 0);
    QCOMPARE(ui.btnHTMLWMX->sizeHint(), withStyleIcon.sizeHint());

    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Painting runs through the event loop after the window is exposed, so the count is polled
    // until the first paint has asked once.
    QTRY_COMPARE(style.helpIcons, 1);
    // repaint paints at once; the count staying at one shows the icon is kept after the first
    // lookup and not fetched on each paint.
    ui.btnHTMLWMX->repaint();
    QCOMPARE(style.helpIcons, 1);
}

void TestMainWindowArt::noticeColumns() {
    QWidget form;
    Ui::TfrmMain ui;
    ui.setupUi(&form);

    fitNoticeColumns(ui.lsvNotice);

    // The target build column is 50 wide unless its header text needs more; the text
    // column takes the rest, however wide the list grows.
    const int target = ui.lsvNotice->columnWidth(0);
    // With the next two checks this pins the width to the larger of 50 and the header's size hint:
    // a hint of 64 gives 64, and a hint of 40 gives 50.
    QVERIFY(target >= 50);
    QVERIFY2(target >= ui.lsvNotice->header()->sectionSizeHint(0), qPrintable(QString::number(target)));
    QVERIFY(target == 50 || target == ui.lsvNotice->header()->sectionSizeHint(0));
    QVERIFY(ui.lsvNotice->header()->stretchLastSection());
}

QTEST_MAIN(TestMainWindowArt)
#include "tst_mainwindowart.moc"

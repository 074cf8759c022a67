#include "app/widgets/MainWindowArt.h"
#include "ui_TfrmMain.h"

#include <QHeaderView>
#include <QStyle>
#include <QTest>

class TestMainWindowArt : public QObject {
    Q_OBJECT

private slots:
    void applicationIconHasBothSizes();
    void buttonsGetTheirGlyphs();
    void noticeColumns();
};

static QImage imageOf(const QIcon& icon, int size) {
    return icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void TestMainWindowArt::applicationIconHasBothSizes() {
    const QIcon icon = applicationIcon();

    const QList<QSize> sizes = icon.availableSizes();
    QVERIFY(sizes.contains(QSize(16, 16)));
    QVERIFY(sizes.contains(QSize(32, 32)));
    QCOMPARE(imageOf(icon, 16),
             QImage(QStringLiteral(":/icons/qrvl-16.png")).convertToFormat(QImage::Format_ARGB32_Premultiplied));
    QCOMPARE(imageOf(icon, 32),
             QImage(QStringLiteral(":/icons/qrvl-32.png")).convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

void TestMainWindowArt::buttonsGetTheirGlyphs() {
    QWidget form;
    Ui::TfrmMain ui;
    ui.setupUi(&form);
    QVERIFY(ui.btnWMXOnline->icon().isNull());
    QVERIFY(ui.btnHTMLWMX->icon().isNull());

    applyMainWindowArt(&form);

    const QImage globe =
        QImage(QStringLiteral(":/icons/globe-search-16.png")).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QVERIFY(!globe.isNull());
    QCOMPARE(imageOf(ui.btnWMXOnline->icon(), 16), globe);
    const QIcon help = form.style()->standardIcon(QStyle::SP_DialogHelpButton, nullptr, ui.btnHTMLWMX);
    QVERIFY(!ui.btnHTMLWMX->icon().isNull());
    QCOMPARE(imageOf(ui.btnHTMLWMX->icon(), 16), imageOf(help, 16));
}

void TestMainWindowArt::noticeColumns() {
    QWidget form;
    Ui::TfrmMain ui;
    ui.setupUi(&form);

    applyMainWindowArt(&form);

    // The target build column is 50 wide unless its header text needs more; the text
    // column takes the rest, however wide the list grows.
    const int target = ui.lsvNotice->columnWidth(0);
    QVERIFY(target >= 50);
    QVERIFY2(target >= ui.lsvNotice->header()->sectionSizeHint(0), qPrintable(QString::number(target)));
    QVERIFY(target == 50 || target == ui.lsvNotice->header()->sectionSizeHint(0));
    QVERIFY(ui.lsvNotice->header()->stretchLastSection());
}

QTEST_MAIN(TestMainWindowArt)
#include "tst_mainwindowart.moc"

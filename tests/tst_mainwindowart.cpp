#include "app/MainWindowArt.h"
#include "ui_TfrmMain.h"

#include <QHeaderView>
#include <QStyle>
#include <QTest>

class TestMainWindowArt : public QObject {
    Q_OBJECT

private slots:
    void applicationIconHasBothSizes();
    void buttonsGetTheirGlyphs();
    void labelsGrowToTheirTextOnly();
    void noticeColumns();
    void fieldGivesWayToItsGrownLabel();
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

void TestMainWindowArt::labelsGrowToTheirTextOnly() {
    QWidget form;
    Ui::TfrmMain ui;
    ui.setupUi(&form);
    ui.Label5->setText(QStringLiteral("作者名がとても長い説明になった場合(&V)："));
    ui.Label8->setText(QStringLiteral("U"));
    const int wideHint = ui.Label5->sizeHint().width();
    QVERIFY(wideHint > 58);

    applyMainWindowArt(&form);

    QCOMPARE(ui.Label5->geometry(), QRect(16, 48, wideHint, 12));
    QCOMPARE(ui.Label8->geometry(), QRect(16, 72, 43, 12));
}

void TestMainWindowArt::noticeColumns() {
    QWidget form;
    Ui::TfrmMain ui;
    ui.setupUi(&form);

    applyMainWindowArt(&form);

    // The target build column is 50 wide unless its header text needs more; the text
    // column takes the rest of the 240.
    const int target = ui.lsvNotice->columnWidth(0);
    QVERIFY(target >= 50);
    QVERIFY2(target >= ui.lsvNotice->header()->sectionSizeHint(0), qPrintable(QString::number(target)));
    QVERIFY(target == 50 || target == ui.lsvNotice->header()->sectionSizeHint(0));
    QCOMPARE(ui.lsvNotice->columnWidth(1), 240 - target);
}

void TestMainWindowArt::fieldGivesWayToItsGrownLabel() {
    QWidget form;
    Ui::TfrmMain ui;
    ui.setupUi(&form);
    // A caption just long enough to reach into the field.
    QString caption = QStringLiteral("(&U)：");
    ui.Label3->setText(caption);
    while (16 + ui.Label3->sizeHint().width() <= 208) {
        caption.prepend(QLatin1Char('W'));
        ui.Label3->setText(caption);
    }
    const int labelEnd = 16 + ui.Label3->sizeHint().width();
    QVERIFY(labelEnd < 240);

    applyMainWindowArt(&form);

    QCOMPARE(ui.edtWMXVer->x(), labelEnd + 3);
    QCOMPARE(ui.edtWMXVer->geometry().right(), 264);
    QCOMPARE(ui.edtAuthor->geometry(), QRect(88, 45, 193, 20));
}

QTEST_MAIN(TestMainWindowArt)
#include "tst_mainwindowart.moc"

/*
 * Checks the about dialog. Its labels come from the version resource of whatever file stands at
 * the test executable path. The tests also cover the dialog's designed geometry and fonts, its
 * links, how it paints the application icon, the modal showFor helper, and the warning shown when
 * a link cannot be opened. init gives each test a fresh folder with no executable in it. It also
 * installs a shell-open handler that records each target and reports success as m_desktopOpens
 * says.
 */
#include "platform/ExecutablePath.h"
#include "platform/widgets/ShellOpen.h"
#include "support/Fixtures.h"
#include "support/PeVersionFixture.h"
#include "support/ScriptedDialogs.h"
#include "version/widgets/TfrmAbout.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// The text every label is expected to show when its value could not be read from the resource.
const QString kUnread = QStringLiteral("実行時に取得");

using Strings = QList<std::pair<QString, QString>>;

// Strings for the 041103A4 block, where only the file version and the description vary from row to
// row.
Strings ownStrings(const QString& fileVersion, const QString& description) {
    return {{QStringLiteral("ProductName"), QStringLiteral("製品")},
            {QStringLiteral("FileVersion"), fileVersion},
            {QStringLiteral("FileDescription"), description},
            {QStringLiteral("LegalCopyright"), QStringLiteral("(C) 作者")}};
}

QString labelText(const TfrmAbout& dialog, const char* name) {
    return dialog.findChild<QLabel*>(QLatin1String(name))->text();
}

} // namespace

class TestAbout : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void ownResource();
    void runtimeLabels_data();
    void runtimeLabels();
    void designedGeometry_data();
    void designedGeometry();
    void dialogSettings();
    void linksOpenWhatTheyShow_data();
    void linksOpenWhatTheyShow();
    void paintsApplicationIcon();
    void showForIsModalAndFrees();
    void linkTheDesktopCannotOpenWarns();
    void copyrightLineIsNotClipped();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QStringList m_opened;
    bool m_desktopOpens = true;
};

void TestAbout::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // No file exists at this path yet. Each test writes the executable it wants read, or none at
    // all.
    setExecutablePathForTesting(m_dir->filePath(QStringLiteral("qrvl.exe")));
    m_opened.clear();
    m_desktopOpens = true;
    // Links are never handed to the desktop. The target is recorded, and the result tells the
    // dialog whether opening worked.
    ShellOpen::setHandlerForTesting([this](const QString& target) {
        m_opened << target;
        return m_desktopOpens;
    });
}

void TestAbout::cleanup() {
    ShellOpen::setHandlerForTesting({});
    setExecutablePathForTesting(QString());
}

void TestAbout::ownResource() {
    // Copies the tool's own built binary so the dialog reads the resource the tool really ships
    // with.
    QVERIFY(QFile::copy(QStringLiteral(QRVL_BINARY), executablePath()));
    TfrmAbout dialog;
    dialog.show();
    QCOMPARE(labelText(dialog, "ProductName"), QStringLiteral("Quorvel for Windows 9x/NT"));
    QCOMPARE(labelText(dialog, "Version"), QStringLiteral("Version 1.20 (Build 84)"));
    QVERIFY(labelText(dialog, "Copyright") != kUnread);
}

void TestAbout::runtimeLabels_data() {
    QTest::addColumn<Strings>("strings");
    QTest::addColumn<QString>("block");
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("copyright");

    const QString block = QStringLiteral("041103A4");
    QTest::newRow("description joined without a blank")
        << ownStrings(QStringLiteral("1.2.0.84"), QStringLiteral("x")) << block << QStringLiteral("製品")
        << QStringLiteral("Version 1.20x (Build 84)") << QStringLiteral("(C) 作者");
    // Leading blanks stay before the major field, and the trailing blank stays with the build
    // number, as "Build 84 " shows.
    QTest::newRow("blanks before the major field stay")
        << ownStrings(QStringLiteral("  1.2.0.84 "), QString()) << block << QStringLiteral("製品")
        << QStringLiteral("Version   1.20 (Build 84 )") << QStringLiteral("(C) 作者");
    // The strings sit in a block other than 041103A4, so even the product name stays unread.
    QTest::newRow("no 041103A4 block") << ownStrings(QStringLiteral("1.2.0.84"), QString())
                                       << QStringLiteral("040904B0") << kUnread << kUnread << kUnread;
    QTest::newRow("no copyright") << Strings{{QStringLiteral("ProductName"), QStringLiteral("P")},
                                             {QStringLiteral("FileVersion"), QStringLiteral("2.5.13.7")}}
                                  << block << QStringLiteral("P") << QStringLiteral("Version 2.513 (Build 7)")
                                  << kUnread;
    QTest::newRow("no file version") << Strings{{QStringLiteral("ProductName"), QStringLiteral("P")}} << block
                                     << QStringLiteral("P") << kUnread << kUnread;
}

void TestAbout::runtimeLabels() {
    QFETCH(Strings, strings);
    QFETCH(QString, block);
    QFETCH(QString, product);
    QFETCH(QString, version);
    QFETCH(QString, copyright);
    writeVersionedExecutable(executablePath(), strings, block);
    TfrmAbout dialog;
    dialog.show();
    QCOMPARE(labelText(dialog, "ProductName"), product);
    QCOMPARE(labelText(dialog, "Version"), version);
    QCOMPARE(labelText(dialog, "Copyright"), copyright);
}

void TestAbout::designedGeometry_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry"); // no size: sized to its text
    QTest::newRow("Bevel1") << QStringLiteral("Bevel1") << QRect(8, 8, 313, 105);
    QTest::newRow("Copyright") << QStringLiteral("Copyright") << QRect(72, 72, 69, 12);
    QTest::newRow("Version") << QStringLiteral("Version") << QRect(72, 44, 69, 12);
    QTest::newRow("ProductName") << QStringLiteral("ProductName") << QRect(70, 24, 77, 12);
    QTest::newRow("cmdOK") << QStringLiteral("cmdOK") << QRect(112, 224, 97, 26);
    QTest::newRow("GroupBox1") << QStringLiteral("GroupBox1") << QRect(8, 120, 313, 92);
    QTest::newRow("Label1, fits its address") << QStringLiteral("Label1") << QRect(104, 43, -1, -1);
    QTest::newRow("Label4, fits its address") << QStringLiteral("Label4") << QRect(104, 22, -1, -1);
    QTest::newRow("Label5") << QStringLiteral("Label5") << QRect(64, 22, 36, 12);
    QTest::newRow("Label6") << QStringLiteral("Label6") << QRect(64, 44, 24, 12);
    QTest::newRow("Image1") << QStringLiteral("Image1") << QRect(16, 33, 32, 32);
    QTest::newRow("Label2") << QStringLiteral("Label2") << QRect(104, 64, 184, 12);
}

void TestAbout::designedGeometry() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    TfrmAbout dialog;
    const QWidget* widget = dialog.findChild<QWidget*>(name);
    QVERIFY(widget);
    // A negative width marks rows whose size is not fixed. Only their position is compared, and
    // their size must equal the size hint.
    if (geometry.width() < 0) {
        QCOMPARE(widget->pos(), geometry.topLeft());
        QCOMPARE(widget->size(), widget->sizeHint());
    } else {
        QCOMPARE(widget->geometry(), geometry);
    }
}

void TestAbout::dialogSettings() {
    TfrmAbout dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("バージョン情報"));
    // Equal minimum and maximum sizes keep the dialog from being resized.
    QCOMPARE(dialog.minimumSize(), QSize(329, 257));
    QCOMPARE(dialog.maximumSize(), QSize(329, 257));
    QVERIFY(dialog.windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
    QCOMPARE(dialog.font().pixelSize(), 12);
    QCOMPARE(dialog.font().family(), QStringLiteral("MS UI Gothic"));
    const QLabel* product = dialog.findChild<QLabel*>(QStringLiteral("ProductName"));
    QCOMPARE(product->font().family(), QStringLiteral("ＭＳ Ｐゴシック"));
    QVERIFY(product->font().bold());
    const QLabel* link = dialog.findChild<QLabel*>(QStringLiteral("Label2"));
    QVERIFY(link->font().underline());
    QCOMPARE(link->font().pixelSize(), 12);
    QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
    QPushButton* ok = dialog.findChild<QPushButton*>(QStringLiteral("cmdOK"));
    QVERIFY(ok->isDefault());
    // Focus is only given once the dialog is shown, so the focus widget is checked after show().
    dialog.show();
    QCOMPARE(dialog.focusWidget(), ok);
}

void TestAbout::linksOpenWhatTheyShow_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("target");
    // Site and mail address come from build-time macros. The mail label opens them with a mailto:
    // prefix. Label2 shows a description but opens the site's "users/" page.
    const QString site = QStringLiteral(QRVL_AUTHOR_SITE);
    const QString mail = QStringLiteral(QRVL_SUPPORT_MAIL);
    QTest::newRow("Label1 web site") << QStringLiteral("Label1") << site << site;
    QTest::newRow("Label4 mail") << QStringLiteral("Label4") << mail << QStringLiteral("mailto:") + mail;
    QTest::newRow("Label2 support site") << QStringLiteral("Label2")
                                         << QStringLiteral("サポート専用サイト(メルマガ登録等)")
                                         << site + QStringLiteral("users/");
}

void TestAbout::linksOpenWhatTheyShow() {
    QFETCH(QString, label);
    QFETCH(QString, shown);
    QFETCH(QString, target);
    TfrmAbout dialog;
    dialog.show();
    QLabel* link = dialog.findChild<QLabel*>(label);
    QCOMPARE(link->text(), shown);
    // A right click must open nothing; only the left click that follows may open the target.
    QTest::mouseClick(link, Qt::RightButton);
    QVERIFY(m_opened.isEmpty());
    QTest::mouseClick(link, Qt::LeftButton);
    QCOMPARE(m_opened, QStringList{target});
}

void TestAbout::paintsApplicationIcon() {
    // The icon is restored before any comparison, because a failing QCOMPARE returns early and
    // would leave the green icon in place for later tests.
    const QIcon saved = qApp->windowIcon();
    QPixmap icon(32, 32);
    icon.fill(QColor(0x12, 0xab, 0x34));
    qApp->setWindowIcon(QIcon(icon));
    TfrmAbout dialog;
    const QImage image = dialog.grab().toImage();
    qApp->setWindowIcon(saved);
    // (24,24) and (55,55) are the first and last pixels of a 32-pixel square starting at 24 (24 +
    // 31 = 55). (23,40) lies one column to its left.
    QCOMPARE(image.pixelColor(24, 24), QColor(0x12, 0xab, 0x34));
    QCOMPARE(image.pixelColor(55, 55), QColor(0x12, 0xab, 0x34));
    QVERIFY(image.pixelColor(23, 40) != QColor(0x12, 0xab, 0x34));
}

void TestAbout::showForIsModalAndFrees() {
    QWidget owner;
    QPointer<TfrmAbout> seen;
    bool modalWhileShown = false;
    // showFor blocks in its modal loop, so this zero-delay timer runs inside that loop. It records
    // the dialog, checks its state, and clicks OK to end the loop.
    QTimer::singleShot(0, this, [&] {
        seen = frmAbout;
        if (!frmAbout)
            return;
        modalWhileShown = frmAbout->isVisible() && frmAbout->isModal() && frmAbout->parentWidget() == &owner;
        QTest::mouseClick(frmAbout->findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
    });
    TfrmAbout::showFor(&owner);
    QVERIFY(modalWhileShown);
    // seen is a QPointer, so it turns null only if the dialog object was really deleted after
    // closing.
    QVERIFY(seen.isNull());
    QCOMPARE(frmAbout, nullptr);
}

void TestAbout::linkTheDesktopCannotOpenWarns() {
    m_desktopOpens = false;
    // Installing the handler for this test's scope records the warning box instead of showing one.
    ScriptedDialogs boxes;
    TfrmAbout dialog;
    dialog.show();
    QTest::mouseClick(dialog.findChild<QLabel*>(QStringLiteral("Label4")), Qt::LeftButton);
    QCOMPARE(m_opened.size(), 1);
    QCOMPARE(boxes.messages.size(), 1);
    QCOMPARE(boxes.messages[0].owner, &dialog);
    QCOMPARE(boxes.messages[0].icon, MessageIcon::Warning);
    // The warning must name the target that failed to open.
    QVERIFY(boxes.messages[0].text.contains(m_opened.constFirst()));
}

void TestAbout::copyrightLineIsNotClipped() {
    TfrmAbout dialog;
    dialog.show();
    const QLabel* label = dialog.findChild<QLabel*>(QStringLiteral("Label3"));
    QCOMPARE(label->text(), QStringLiteral("All Rights Reserved."));
    // On failure the message printed is the measured text width in pixels.
    QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width(),
             qPrintable(QString::number(label->fontMetrics().horizontalAdvance(label->text()))));
    // The right edge is pinned at 304 while the width may exceed 105, so a wider text makes the
    // label grow to the left.
    QCOMPARE(label->geometry().right(), 304);
    QCOMPARE(label->y(), 88);
    QCOMPARE(label->height(), 12);
    QVERIFY(label->width() >= 105);
}

QTEST_MAIN(TestAbout)
#include "tst_about.moc"

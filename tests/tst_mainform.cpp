/*
 * Checks the main window's generated form on a bare QWidget, with none of TfrmMain's handlers
 * attached. It covers the window's size, title and font, the parent of each listed control at the
 * designed size, the label mnemonics and their focus controls, the starting texts and enabled
 * states, the tab order, the notice list and the up-down range. init builds a new form and Ui
 * object before each test function and each data row, and cleanup deletes both, so no test sees
 * another's changes.
 */
#include "ui_TfrmMain.h"

#include <QHeaderView>
#include <QTest>

// The main window's form description on its own, without TfrmMain's handlers.
class TestMainForm : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void window();
    void geometry_data();
    void geometry();
    void labelsNameTheirFocusControl_data();
    void labelsNameTheirFocusControl();
    void initialTexts_data();
    void initialTexts();
    void saveAndCancelStartDisabled();
    void tabOrder();
    void noticeListView();
    void upDownRange();

private:
    // Both pointers are created in init and deleted in cleanup, so every test and data row starts
    // from a newly built form.
    QWidget* m_form = nullptr;
    Ui::TfrmMain* m_ui = nullptr;
};

void TestMainForm::init() {
    m_form = new QWidget;
    m_ui = new Ui::TfrmMain;
    // setupUi creates the child widgets under m_form and stores pointers to them in m_ui; the
    // findChild lookups in the tests depend on that parentage.
    m_ui->setupUi(m_form);
}

void TestMainForm::cleanup() {
    // The widgets belong to m_form, not to the Ui object, so deleting m_form destroys them; m_ui
    // is deleted first and is not used afterwards.
    delete m_ui;
    delete m_form;
}

void TestMainForm::window() {
    QCOMPARE(m_form->objectName(), QStringLiteral("TfrmMain"));
    // A size equal to the minimum size means the window opens at its designed size and cannot be
    // made smaller than that.
    QCOMPARE(m_form->size(), QSize(466, 405));
    QCOMPARE(m_form->minimumSize(), QSize(466, 405));
    // Qt shows the [*] placeholder as a modification mark only while the window is flagged as
    // modified.
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Quorvel - ZORP(WMX) 支援ツール[*]"));
    QCOMPARE(m_form->font().family(), QStringLiteral("MS UI Gothic"));
}

void TestMainForm::geometry_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");

    const QString top = QStringLiteral("TfrmMain");
    const QString info = QStringLiteral("grpInfo");
    const QString soft = QStringLiteral("grpSoft");
    // Each row pairs a control's object name with the object name of its direct parent. The name
    // stays a const char* because QTest::newRow takes its tag as one.
    const struct {
        const char* name;
        QString parent;
    } rows[] = {
        {"Label1", top},          {"Label2", top},         {"Label7", top},
        {"grpSoft", top},         {"grpInfo", top},        {"btnAbout", top},
        {"edtUpfile", top},       {"btnSelFile", top},     {"lstContent", top},
        {"btnWMXOnline", top},    {"btnHTMLWMX", top},     {"btnAddSoft", top},
        {"Label3", info},         {"Label5", info},        {"Label6", info},
        {"Label8", info},         {"edtWMXVer", info},     {"updWMXVer", info},
        {"edtAuthor", info},      {"btnSetInfo", info},    {"edtURL", info},
        {"memNotice", info},      {"btnCancelInfo", info}, {"Label9", soft},
        {"Label11", soft},        {"Label12", soft},       {"Label10", soft},
        {"Label13", soft},        {"Label14", soft},       {"Label15", soft},
        {"edtSoftBuild", soft},   {"edtDistinct", soft},   {"edtDisplay", soft},
        {"edtSoftVer", soft},     {"edtUpdate", soft},     {"edtSource", soft},
        {"btnAutoSet", soft},     {"lsvNotice", soft},     {"edtBuild", soft},
        {"edtMes", soft},         {"btnAdd", soft},        {"btnDelSoftNotice", soft},
        {"chkVersionDown", soft}, {"btnCancelSoft", soft}, {"btnSetSoft", soft},
    };
    for (const auto& row : rows)
        QTest::newRow(row.name) << QString::fromLatin1(row.name) << row.parent;
}

// Positions come from the form's layouts; at the designed size every control sits
// inside its group or the window, and the two groups share one place.
void TestMainForm::geometry() {
    QFETCH(QString, name);
    QFETCH(QString, parent);

    // Layouts place the children once the window is shown, so the form is shown and exposed before
    // any geometry is read.
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
    QCOMPARE(m_form->size(), QSize(466, 405));
    auto* widget = m_form->findChild<QWidget*>(name);
    QVERIFY(widget);
    // parentWidget is the immediate parent, so a control placed in a nested container instead of
    // its group fails here.
    QCOMPARE(widget->parentWidget()->objectName(), parent);
    QVERIFY(!widget->geometry().isEmpty());
    // Both rectangles are in the parent's coordinates, so contains() holds only when the whole
    // control lies inside its parent with no part cut off.
    QVERIFY(widget->parentWidget()->rect().contains(widget->geometry()));
    // This check repeats on every row: the info and soft groups must occupy exactly the same
    // rectangle.
    QCOMPARE(m_ui->grpInfo->geometry(), m_ui->grpSoft->geometry());
}

void TestMainForm::labelsNameTheirFocusControl_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("buddy");
    QTest::addColumn<QString>("text");

    // The & in each text marks the mnemonic letter; with the buddy set, Alt plus that letter moves
    // focus to the named control.
    QTest::newRow("Label1") << "Label1"
                            << "edtUpfile" << QStringLiteral("アップデート情報ファイル所在地(&L)：");
    QTest::newRow("Label2") << "Label2"
                            << "lstContent" << QStringLiteral("項目の選択(&C)：");
    QTest::newRow("Label3") << "Label3"
                            << "edtWMXVer" << QStringLiteral("ZORP Release (WMX バージョン)(&U)：");
    QTest::newRow("Label5") << "Label5"
                            << "edtAuthor" << QStringLiteral("作者名(&V)：");
    QTest::newRow("Label6") << "Label6"
                            << "memNotice" << QStringLiteral("お知らせ(&N)： 改行は自動的に #r へ変換されます");
    QTest::newRow("Label8") << "Label8"
                            << "edtURL" << QStringLiteral("URL(&T)：");
    QTest::newRow("Label9") << "Label9"
                            << "edtSoftBuild" << QStringLiteral("ビルド番号(&B)：");
    QTest::newRow("Label10") << "Label10"
                             << "edtSoftVer" << QStringLiteral("バージョン(&V)：");
    QTest::newRow("Label11") << "Label11"
                             << "edtDistinct" << QStringLiteral("DistinctName(&E)：");
    QTest::newRow("Label12") << "Label12"
                             << "edtDisplay" << QStringLiteral("DisplayName(&N)：");
    QTest::newRow("Label13") << "Label13"
                             << "edtUpdate" << QStringLiteral("アップデート日付(&U)：");
    QTest::newRow("Label14") << "Label14"
                             << "edtSource" << QStringLiteral("入手先 URL(&G)：");
    QTest::newRow("Label15") << "Label15"
                             << "edtBuild" << QStringLiteral("お知らせ(&T)：");
}

void TestMainForm::labelsNameTheirFocusControl() {
    QFETCH(QString, label);
    QFETCH(QString, buddy);
    QFETCH(QString, text);

    auto* widget = m_form->findChild<QLabel*>(label);
    QVERIFY(widget);
    QVERIFY(widget->buddy());
    QCOMPARE(widget->buddy()->objectName(), buddy);
    QCOMPARE(widget->text(), text);
}

void TestMainForm::initialTexts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");

    QTest::newRow("edtWMXVer") << "edtWMXVer" << QStringLiteral("6");
    QTest::newRow("edtSoftBuild") << "edtSoftBuild" << QStringLiteral("1");
    QTest::newRow("edtBuild") << "edtBuild" << QStringLiteral("0");
    // QString equality treats a null and an empty string alike, so these rows require the field to
    // start with no text.
    QTest::newRow("edtUpfile") << "edtUpfile" << QString();
    QTest::newRow("edtDistinct") << "edtDistinct" << QString();
}

void TestMainForm::initialTexts() {
    QFETCH(QString, name);
    QFETCH(QString, text);

    auto* edit = m_form->findChild<QLineEdit*>(name);
    QVERIFY(edit);
    QCOMPARE(edit->text(), text);
}

void TestMainForm::saveAndCancelStartDisabled() {
    // A fresh form has no edits, so the save and cancel buttons of both groups start disabled,
    // while btnAutoSet is usable from the start.
    QVERIFY(!m_ui->btnSetInfo->isEnabled());
    QVERIFY(!m_ui->btnCancelInfo->isEnabled());
    QVERIFY(!m_ui->btnSetSoft->isEnabled());
    QVERIFY(!m_ui->btnCancelSoft->isEnabled());
    QVERIFY(m_ui->btnAutoSet->isEnabled());
}

void TestMainForm::tabOrder() {
    const QStringList expected{
        QStringLiteral("edtUpfile"),     QStringLiteral("btnSelFile"),       QStringLiteral("lstContent"),
        QStringLiteral("edtWMXVer"),     QStringLiteral("updWMXVer"),        QStringLiteral("edtAuthor"),
        QStringLiteral("edtURL"),        QStringLiteral("memNotice"),        QStringLiteral("btnSetInfo"),
        QStringLiteral("btnCancelInfo"), QStringLiteral("edtDistinct"),      QStringLiteral("edtDisplay"),
        QStringLiteral("edtSoftBuild"),  QStringLiteral("btnAutoSet"),       QStringLiteral("edtSoftVer"),
        QStringLiteral("edtUpdate"),     QStringLiteral("btnToday"),         QStringLiteral("edtSource"),
        QStringLiteral("edtBuild"),      QStringLiteral("edtMes"),           QStringLiteral("btnAdd"),
        QStringLiteral("lsvNotice"),     QStringLiteral("btnDelSoftNotice"), QStringLiteral("chkVersionDown"),
        QStringLiteral("btnSetSoft"),    QStringLiteral("btnCancelSoft"),    QStringLiteral("btnAbout"),
        QStringLiteral("btnWMXOnline"),  QStringLiteral("btnHTMLWMX"),       QStringLiteral("btnAddSoft"),
    };
    QStringList chain;
    // The walk records each widget before moving on, so chain holds exactly as many names as
    // expected, and the comparison shows where the real order first differs.
    QWidget* widget = m_ui->edtUpfile;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        chain << widget->objectName();
        // Each step moves at least once. It then passes over widgets that take no focus, such as
        // labels and group boxes, and over focusable widgets not in the list. For example, from
        // edtWMXVer it stops at updWMXVer, the fifth entry.
        do
            widget = widget->nextInFocusChain();
        while (widget->focusPolicy() == Qt::NoFocus || !expected.contains(widget->objectName()));
    }
    QCOMPARE(chain, expected);
}

void TestMainForm::noticeListView() {
    QTreeWidget* list = m_ui->lsvNotice;
    // rootIsDecorated false removes the branch marks in front of each row.
    QCOMPARE(list->columnCount(), 2);
    QCOMPARE(list->headerItem()->text(0), QStringLiteral("対象ビルド"));
    QCOMPARE(list->headerItem()->text(1), QStringLiteral("内容"));
    QVERIFY(!list->rootIsDecorated());
    // Several rows can be selected and deleted at once.
    QCOMPARE(list->selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(list->selectionBehavior(), QAbstractItemView::SelectRows);
    // Header sections ignore clicks.
    QVERIFY(!list->header()->sectionsClickable());
}

void TestMainForm::upDownRange() {
    // The range starts at 6, the value edtWMXVer shows at first in initialTexts. Without wrap,
    // stepping up at 100 or down at 6 stays put rather than jumping to the other end.
    QCOMPARE(m_ui->updWMXVer->minimum(), 6);
    QCOMPARE(m_ui->updWMXVer->maximum(), 100);
    QCOMPARE(m_ui->updWMXVer->position(), 6);
    QVERIFY(!m_ui->updWMXVer->wrap());
}

// QTEST_MAIN is used rather than the GUI-less variant because every test builds widgets and so
// needs a QApplication.
QTEST_MAIN(TestMainForm)
#include "tst_mainform.moc"

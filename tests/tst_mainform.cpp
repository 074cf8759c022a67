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
    QWidget* m_form = nullptr;
    Ui::TfrmMain* m_ui = nullptr;
};

void TestMainForm::init() {
    m_form = new QWidget;
    m_ui = new Ui::TfrmMain;
    m_ui->setupUi(m_form);
}

void TestMainForm::cleanup() {
    delete m_ui;
    delete m_form;
}

void TestMainForm::window() {
    QCOMPARE(m_form->objectName(), QStringLiteral("TfrmMain"));
    QCOMPARE(m_form->size(), QSize(466, 405));
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Quorvel - ZORP(WMX) 支援ツール"));
    QCOMPARE(m_form->font().family(), QStringLiteral("MS UI Gothic"));
}

void TestMainForm::geometry_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("rect");

    const QString top = QStringLiteral("TfrmMain");
    const QString info = QStringLiteral("grpInfo");
    const QString soft = QStringLiteral("grpSoft");
    const struct {
        const char* name;
        QString parent;
        QRect rect;
    } rows[] = {
        {"Label1", top, {5, 11, 167, 12}},           {"Label2", top, {8, 56, 80, 12}},
        {"Label7", top, {8, 376, 193, 12}},          {"grpSoft", top, {152, 72, 305, 289}},
        {"grpInfo", top, {152, 72, 305, 289}},       {"btnAbout", top, {376, 368, 83, 25}},
        {"edtUpfile", top, {8, 24, 273, 20}},        {"btnSelFile", top, {280, 25, 17, 17}},
        {"lstContent", top, {8, 72, 137, 257}},      {"btnWMXOnline", top, {320, 8, 139, 25}},
        {"btnHTMLWMX", top, {320, 32, 139, 25}},     {"btnAddSoft", top, {8, 336, 137, 25}},
        {"Label3", info, {16, 24, 181, 12}},         {"Label5", info, {16, 48, 58, 12}},
        {"Label6", info, {16, 96, 235, 12}},         {"Label8", info, {16, 72, 43, 12}},
        {"edtWMXVer", info, {208, 21, 57, 20}},      {"updWMXVer", info, {265, 21, 15, 20}},
        {"edtAuthor", info, {88, 45, 193, 20}},      {"btnSetInfo", info, {88, 248, 99, 25}},
        {"edtURL", info, {88, 69, 193, 20}},         {"memNotice", info, {16, 112, 265, 129}},
        {"btnCancelInfo", info, {192, 248, 99, 25}}, {"Label9", soft, {16, 72, 73, 12}},
        {"Label11", soft, {16, 24, 90, 12}},         {"Label12", soft, {16, 48, 89, 12}},
        {"Label10", soft, {16, 96, 67, 12}},         {"Label13", soft, {16, 120, 99, 12}},
        {"Label14", soft, {16, 144, 84, 12}},        {"Label15", soft, {16, 168, 61, 12}},
        {"edtSoftBuild", soft, {128, 69, 73, 20}},   {"edtDistinct", soft, {128, 21, 153, 20}},
        {"edtDisplay", soft, {128, 45, 153, 20}},    {"edtSoftVer", soft, {128, 93, 153, 20}},
        {"edtUpdate", soft, {128, 117, 137, 20}},    {"edtSource", soft, {128, 141, 153, 20}},
        {"btnAutoSet", soft, {208, 68, 73, 21}},     {"lsvNotice", soft, {16, 192, 265, 57}},
        {"edtBuild", soft, {88, 168, 49, 20}},       {"edtMes", soft, {144, 168, 121, 20}},
        {"btnAdd", soft, {264, 168, 17, 17}},        {"btnDelSoftNotice", soft, {16, 248, 89, 17}},
        {"btnToday", soft, {264, 120, 17, 15}},      {"chkVersionDown", soft, {16, 266, 121, 17}},
        {"btnCancelSoft", soft, {224, 256, 75, 25}}, {"btnSetSoft", soft, {144, 256, 75, 25}},
    };
    for (const auto& row : rows)
        QTest::newRow(row.name) << QString::fromLatin1(row.name) << row.parent << row.rect;
}

void TestMainForm::geometry() {
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, rect);

    auto* widget = m_form->findChild<QWidget*>(name);
    QVERIFY(widget);
    QCOMPARE(widget->parentWidget()->objectName(), parent);
    QCOMPARE(widget->geometry(), rect);
}

void TestMainForm::labelsNameTheirFocusControl_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("buddy");
    QTest::addColumn<QString>("text");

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
    QWidget* widget = m_ui->edtUpfile;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        chain << widget->objectName();
        do
            widget = widget->nextInFocusChain();
        while (widget->focusPolicy() == Qt::NoFocus || !expected.contains(widget->objectName()));
    }
    QCOMPARE(chain, expected);
}

void TestMainForm::noticeListView() {
    QTreeWidget* list = m_ui->lsvNotice;
    QCOMPARE(list->columnCount(), 2);
    QCOMPARE(list->headerItem()->text(0), QStringLiteral("対象ビルド"));
    QCOMPARE(list->headerItem()->text(1), QStringLiteral("内容"));
    QVERIFY(!list->rootIsDecorated());
    QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(list->selectionBehavior(), QAbstractItemView::SelectRows);
    QVERIFY(!list->header()->sectionsClickable());
}

void TestMainForm::upDownRange() {
    QCOMPARE(m_ui->updWMXVer->minimum(), 6);
    QCOMPARE(m_ui->updWMXVer->maximum(), 100);
    QCOMPARE(m_ui->updWMXVer->position(), 6);
    QVERIFY(!m_ui->updWMXVer->wrap());
}

QTEST_MAIN(TestMainForm)
#include "tst_mainform.moc"

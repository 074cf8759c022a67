#include "app/widgets/TfrmPreview.h"
#include "support/Fixtures.h"
#include "support/MainWindowFixture.h"

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

// The preview of what a user on build X is told, from the file as saved.
class TestMainWindowPreview : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void showsWhatAUserOnABuildIsTold_data();
    void showsWhatAUserOnABuildIsTold();
    void readsTheFileAsSaved();
    void notANumberSaysSo();
    void answersOnceTypingPauses();

private:
    TfrmPreview* openPreview() {
        fx->form->findChild<QAction*>(QStringLiteral("actPreview"))->trigger();
        auto* preview = fx->form->findChild<TfrmPreview*>(QStringLiteral("frmPreview"));
        if (preview)
            preview->findChild<QLineEdit*>(QStringLiteral("edtUserBuild"))->clear();
        return preview;
    }
    // Types the build and waits for the answer, which comes once typing pauses.
    [[nodiscard]] static bool typeBuild(TfrmPreview* preview, const QString& build) {
        QTest::keyClicks(preview->findChild<QLineEdit*>(QStringLiteral("edtUserBuild")), build);
        return QTest::qWaitFor([preview] { return !preview->isPending(); }, 30000);
    }

    std::unique_ptr<MainWindowFixture> fx;
    QString file;
};

namespace {
const QByteArray sample = "[Info]\r\nVersion=6\r\n"
                          "[Soft1]\r\nDistinctName=App\r\nBuild=120\r\nNotice=Fixes a crash#rat start\r\n"
                          "Notice110=Your settings are kept\r\n"
                          "[Soft2]\r\nDistinctName=Old\r\nBuild=100\r\nDownGrade=1\r\nNotice=Back to 100\r\n"
                          "[Soft3]\r\nDistinctName=Same\r\nBuild=110\r\n";
} // namespace

void TestMainWindowPreview::init() {
    fx = std::make_unique<MainWindowFixture>();
    fx->start();
    file = fx->writeInf(sample);
    fx->open(file);
}

void TestMainWindowPreview::cleanup() {
    fx.reset();
}

void TestMainWindowPreview::showsWhatAUserOnABuildIsTold_data() {
    QTest::addColumn<QString>("build");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("notShown");
    QTest::newRow("build 110")
        << QStringLiteral("110")
        << QStringList{QStringLiteral("1. App (ビルド 120)\n    通知されます\n"
                                      "    お知らせ (すべてのビルド向け)：\n        Fixes a crash\n        at start\n"
                                      "    お知らせ (ビルド 110 向け)：\n        Your settings are kept\n"),
                       QStringLiteral("2. Old (ビルド 100、バージョンダウン)\n    通知されます\n"
                                      "    お知らせ (すべてのビルド向け)：\n        Back to 100\n"),
                       QStringLiteral("3. Same (ビルド 110)\n    通知されません (同じビルドです)\n")}
        << QStringList{};
    QTest::newRow("build 50") << QStringLiteral("50")
                              << QStringList{QStringLiteral("3. Same (ビルド 110)\n    通知されます\n"
                                                            "    お知らせはありません\n")}
                              << QStringList{QStringLiteral("Your settings are kept")};
}

void TestMainWindowPreview::showsWhatAUserOnABuildIsTold() {
    QFETCH(QString, build);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, notShown);
    TfrmPreview* preview = openPreview();
    QVERIFY(preview);
    QVERIFY(preview->isVisible());
    QVERIFY(preview->findChild<QPlainTextEdit*>(QStringLiteral("memPreview"))->isReadOnly());
    QVERIFY(typeBuild(preview, build));
    for (const QString& text : shown)
        QVERIFY2(preview->previewText().contains(text), qPrintable(preview->previewText()));
    for (const QString& text : notShown)
        QVERIFY2(!preview->previewText().contains(text), qPrintable(preview->previewText()));
    QCOMPARE(readBytes(file), sample);
}

// Each number typed reads the file as it stands, so a save made meanwhile shows.
void TestMainWindowPreview::readsTheFileAsSaved() {
    TfrmPreview* preview = openPreview();
    QVERIFY(preview);
    QVERIFY(typeBuild(preview, QStringLiteral("110")));
    QVERIFY(preview->previewText().contains(QStringLiteral("3. Same (ビルド 110)\n    通知されません")));

    writeBytes(file, QByteArray(sample).replace("Build=110", "Build=111"));
    preview->findChild<QLineEdit*>(QStringLiteral("edtUserBuild"))->clear();
    QVERIFY(typeBuild(preview, QStringLiteral("110")));
    QVERIFY2(preview->previewText().contains(QStringLiteral("3. Same (ビルド 111)\n    通知されます\n")),
             qPrintable(preview->previewText()));
}

void TestMainWindowPreview::notANumberSaysSo() {
    TfrmPreview* preview = openPreview();
    QVERIFY(preview);
    QVERIFY(preview->previewText().contains(QStringLiteral("入力してください")));
    QVERIFY(typeBuild(preview, QStringLiteral("-")));
    QVERIFY(preview->previewText().contains(QStringLiteral("整数")));
}

// Typing a number never waits for the file: the keys change nothing shown, and the file
// is read once, for the whole number, after typing pauses.
void TestMainWindowPreview::answersOnceTypingPauses() {
    TfrmPreview* preview = openPreview();
    QVERIFY(preview);
    auto* shown = preview->findChild<QPlainTextEdit*>(QStringLiteral("memPreview"));
    int changes = 0;
    connect(shown, &QPlainTextEdit::textChanged, [&changes] { ++changes; });
    QTest::keyClicks(preview->findChild<QLineEdit*>(QStringLiteral("edtUserBuild")), QStringLiteral("1105"));
    QCOMPARE(changes, 0);
    QVERIFY(preview->isPending());
    QVERIFY(QTest::qWaitFor([preview] { return !preview->isPending(); }, 30000));
    QVERIFY2(preview->previewText().contains(QStringLiteral("3. Same (ビルド 110)\n    通知されません (古いビルド")),
             qPrintable(preview->previewText()));
    // A note that the file is being read, then the answer for 1105 alone.
    QVERIFY2(changes <= 2, qPrintable(QString::number(changes)));
    QCOMPARE(preview->cursor().shape(), Qt::ArrowCursor);
}

QTEST_MAIN(TestMainWindowPreview)
#include "tst_mainwindow_preview.moc"

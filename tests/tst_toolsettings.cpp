#include "app/ToolSettings.h"
#include "platform/ExecutablePath.h"
#include "platform/IniFile.h"
#include "support/Fixtures.h"
#include "support/MainWindowFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>
#include <sys/stat.h>

// Where the window keeps its settings: beside a portable copy, in the user's config
// folder for an installed copy or an executable's folder the user cannot write, and a
// word when there is no place at all.
class TestToolSettings : public QObject {
    Q_OBJECT
private slots:
    void portableCopyKeepsSettingsBeside();
    void installedCopyKeepsSettingsInUserConfig();
    void copyInstalledWithItsMenuEntryCountsAsInstalled();
    void unwritableFolderUsesUserConfig();
    void nowhereToWriteIsSaidOnce();
    void relativeConfigHomeIsIgnored();
    void settingsPathThatIsNoFileIsNoPlace();
};

namespace {

// An installed copy: under /usr, in a folder that does not exist, so that nothing can
// ever be written beside it whoever runs the test.
const QString installedExecutable = QStringLiteral("/usr/lib/qrvl-test-absent/bin/qrvl");

QString userSettings(const MainWindowFixture& fx) {
    return fx.path(QStringLiteral("config/qrvl/qrvl.ini"));
}

QByteArray storedLocation(const QString& settings) {
    return IniFile(settings).ReadString("System", "UpdateLocation", "<none>");
}

} // namespace

void TestToolSettings::portableCopyKeepsSettingsBeside() {
    MainWindowFixture fx;
    QCOMPARE(ToolSettings::filePath(), fx.path(QStringLiteral("bin/qrvl.ini")));
    fx.start();
    const QString file = fx.writeInf("[Info]\r\nVersion=6\r\n");
    fx.open(file);
    QVERIFY(fx.form->close());
    QCOMPARE(storedLocation(fx.path(QStringLiteral("bin/qrvl.ini"))), file.toUtf8());
    QVERIFY(!QFile::exists(userSettings(fx)));
    // The probe of the folder leaves nothing behind.
    QCOMPARE(QDir(fx.path(QStringLiteral("bin"))).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("qrvl.ini")});
}

void TestToolSettings::installedCopyKeepsSettingsInUserConfig() {
    MainWindowFixture fx;
    setExecutablePathForTesting(installedExecutable);
    QCOMPARE(ToolSettings::filePath(), userSettings(fx));
    fx.start();
    const QString file = fx.writeInf("[Info]\r\nVersion=6\r\n");
    fx.open(file);
    QVERIFY(fx.form->close());
    QCOMPARE(storedLocation(userSettings(fx)), file.toUtf8());
    QVERIFY(fx.dialogs.messages.isEmpty());

    // The next start opens it again.
    MainWindowFixture again;
    qputenv("XDG_CONFIG_HOME", fx.path(QStringLiteral("config")).toLocal8Bit());
    setExecutablePathForTesting(installedExecutable);
    again.start();
    QCOMPARE(again.widget<QLineEdit>("edtUpfile")->text(), file);
}

// `cmake --install --prefix ~/.local` puts the menu entry in share/applications beside bin.
void TestToolSettings::copyInstalledWithItsMenuEntryCountsAsInstalled() {
    MainWindowFixture fx;
    QVERIFY(QDir().mkpath(fx.path(QStringLiteral("share/applications"))));
    writeBytes(fx.path(QStringLiteral("share/applications/qrvl.desktop")), "[Desktop Entry]\n");
    QCOMPARE(ToolSettings::filePath(), userSettings(fx));
}

void TestToolSettings::unwritableFolderUsesUserConfig() {
    MainWindowFixture fx;
    writeBytes(fx.path(QStringLiteral("bin/qrvl")), "");
    makeReadOnly(fx.path(QStringLiteral("bin/qrvl")));
    QVERIFY(QDir().mkpath(fx.path(QStringLiteral("config"))));
    QVERIFY(QFile::setPermissions(fx.path(QStringLiteral("config")),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                      QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther |
                                      QFile::ExeOther));
    const QString file = fx.writeInf("[Info]\r\nVersion=6\r\n");
    {
        const FileAccessAsNobody nobody;
        QCOMPARE(ToolSettings::filePath(), userSettings(fx));
        fx.start();
        fx.open(file);
        QVERIFY(fx.form->close());
    }
    QCOMPARE(storedLocation(userSettings(fx)), file.toUtf8());
    QVERIFY(!QFile::exists(fx.path(QStringLiteral("bin/qrvl.ini"))));
    QVERIFY(fx.dialogs.messages.isEmpty());
}

void TestToolSettings::nowhereToWriteIsSaidOnce() {
    MainWindowFixture fx;
    setExecutablePathForTesting(installedExecutable);
    // A folder cannot be made below a plain file, not even by root.
    writeBytes(fx.path(QStringLiteral("plain")), "");
    qputenv("XDG_CONFIG_HOME", fx.path(QStringLiteral("plain/config")).toLocal8Bit());
    fx.start();
    fx.open(fx.writeInf("[Info]\r\nVersion=6\r\n[Soft1]\r\nDistinctName=one\r\n"));
    fx.clickRow(1);
    fx.dialogs.chooseNextFile(std::nullopt);
    fx.form->btnAutoSetClick();
    fx.form->btnCancelSoftClick();
    QVERIFY(fx.form->close());

    // The registration with the notifier keeps its own store there and says so on its own.
    QList<MessageRequest> settingsMessages;
    for (const MessageRequest& message : fx.dialogs.messages)
        if (message.caption == QStringLiteral("設定の保存"))
            settingsMessages << message;
    QCOMPARE(settingsMessages.size(), 1);
    const MessageRequest& said = settingsMessages[0];
    QCOMPARE(said.icon, MessageIcon::Warning);
    QVERIFY2(said.text.contains(fx.path(QStringLiteral("plain/config/qrvl/qrvl.ini"))), qPrintable(said.text));
    QVERIFY2(said.text.contains(QStringLiteral("書き込めません")), qPrintable(said.text));
}

void TestToolSettings::relativeConfigHomeIsIgnored() {
    MainWindowFixture fx;
    qputenv("XDG_CONFIG_HOME", "relative/config");
    QCOMPARE(ToolSettings::userFileName(), QDir::homePath() + QStringLiteral("/.config/qrvl/qrvl.ini"));
}

// The file layer refuses a pipe with the errno of a value no line can hold (EINVAL); only
// the value is dropped without a word.
void TestToolSettings::settingsPathThatIsNoFileIsNoPlace() {
    MainWindowFixture fx;
    setExecutablePathForTesting(installedExecutable);
    QVERIFY(QDir().mkpath(QFileInfo(userSettings(fx)).absolutePath()));
    QCOMPARE(::mkfifo(QFile::encodeName(userSettings(fx)).constData(), 0600), 0);
    QVERIFY(!ToolSettings::writeUpdateLocation(QStringLiteral("/a.inf")));
    QVERIFY(QFile::remove(userSettings(fx)));
    QVERIFY(ToolSettings::writeUpdateLocation(QStringLiteral("/a\nb.inf")));
    QCOMPARE(storedLocation(userSettings(fx)), QByteArray("<none>"));
}

QTEST_MAIN(TestToolSettings)
#include "tst_toolsettings.moc"

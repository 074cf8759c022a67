/*
 * Sets up a main window for tests. The constructor points the per-user config folder and the
 * executable path into a temporary folder. start() builds the window, shows it and waits until it
 * is exposed. The other methods write files, fill the path field, and click or read rows of the
 * list, each looking the widget up by its object name. Dialogs are answered by the `dialogs`
 * member for the fixture's whole life. The destructor drops the window before it clears the
 * executable path.
 */
#include "MainWindowFixture.h"

#include "Fixtures.h"
#include "app/ToolSettings.h"
#include "platform/ExecutablePath.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

MainWindowFixture::MainWindowFixture() {
    // Searchable by everyone, so read-only cases can run their file access as nobody.
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                            QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    // Anything that locates per-user settings through XDG_CONFIG_HOME now lands under the
    // temporary folder instead of the real home.
    qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toLocal8Bit());
    setExecutablePathForTesting(m_dir.filePath(QStringLiteral("bin/qrvl")));
    // Only the folder is made, not the executable file, so a test decides whether anything stands
    // at that path.
    QDir(m_dir.path()).mkpath(QStringLiteral("bin"));
}

void MainWindowFixture::start() {
    form = std::make_unique<TfrmMain>();
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get()))
        qFatal("main window not exposed");
}

MainWindowFixture::~MainWindowFixture() {
    // The window is reset here, in the body, rather than by member destruction. This destroys it
    // while the test executable path still applies. It also destroys it before m_dir, which is
    // declared last and would otherwise remove the folder first.
    form.reset();
    setExecutablePathForTesting(QString());
}

QString MainWindowFixture::writeInf(const QByteArray& bytes, const QString& name) {
    const QString filePath = m_dir.filePath(name);
    // Creating the parent folder lets names with a folder in them, such as "sub/a.inf", be
    // written.
    QDir().mkpath(QFileInfo(filePath).absolutePath());
    writeBytes(filePath, bytes);
    return filePath;
}

QString MainWindowFixture::startWithFile(const QByteArray& bytes, const QString& name, Activate activate) {
    start();
    // Without activation, key events sent by the test may not reach the window, so the test waits
    // until the window is really the active one.
    if (activate == Activate::Yes) {
        form->activateWindow();
        if (!QTest::qWaitForWindowActive(form.get()))
            qFatal("main window not active");
    }
    const QString filePath = writeInf(bytes, name);
    open(filePath);
    return filePath;
}

void MainWindowFixture::open(const QString& filePath) {
    widget<QLineEdit>("edtUpfile")->setText(filePath);
}

void MainWindowFixture::clickRow(int row) {
    QListWidget* lst = list();
    // An off-screen row has a visual rect outside the viewport and the click would miss, so the
    // row is scrolled into view before its rect is taken.
    lst->scrollToItem(lst->item(row));
    const QRect rect = lst->visualItemRect(lst->item(row));
    QTest::mouseClick(lst->viewport(), Qt::LeftButton, {}, rect.center());
}

QListWidget* MainWindowFixture::list() const {
    return widget<QListWidget>("lstContent");
}

QStringList MainWindowFixture::rows() const {
    QStringList result;
    for (int i = 0; i < list()->count(); ++i)
        result << list()->item(i)->text();
    return result;
}

QStringList MainWindowFixture::shownRows() const {
    QStringList shown;
    for (int row = 0; row < list()->count(); ++row)
        if (!list()->isRowHidden(row))
            shown << list()->item(row)->text();
    return shown;
}

QString MainWindowFixture::settingsFile() const {
    return ToolSettings::filePath();
}

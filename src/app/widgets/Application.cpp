#include "Application.h"

#include "app/widgets/Fonts.h"
#include "app/widgets/MainWindowArt.h"
#include "platform/widgets/Dialogs.h"

#include <QLibraryInfo>
#include <QTranslator>
#include <exception>

QString Application::title() {
    return QStringLiteral("QRVL for ZORP Release 6");
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    // The title is also the application name, but never appended to window captions:
    // no display name is set.
    setApplicationName(title());
    installFontSubstitutions();
    setWindowIcon(applicationIcon());
    // The tool speaks Japanese whatever the desktop's language: Qt's own dialogs and
    // standard buttons too, when the system carries Qt's Japanese translation.
    auto* qtTexts = new QTranslator(this);
    if (qtTexts->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(qtTexts);
}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        showException(error);
    }
    return false;
}

void Application::showException(const std::exception& error) {
    // The window speaks Japanese; what() is the library's English, kept as the detail.
    Dialogs::message(
        {nullptr, title(),
         QStringLiteral("予期しないエラーが起きました。\n\n詳細: %1").arg(QString::fromLocal8Bit(error.what())),
         MessageIcon::Error, MessageButtons::Ok});
}

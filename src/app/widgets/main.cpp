#include "app/widgets/Application.h"
#include "app/widgets/TfrmMain.h"
#include "platform/Cp932.h"
#include "platform/FileSizeSignal.h"
#include "platform/widgets/Dialogs.h"

#include <QScreen>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>

int main(int argc, char** argv) {
    FileSizeSignal::ignore();
    Application application(argc, argv);
    // Every text of the files edited passes through this converter: without it, Japanese
    // would show as garbage and plain text would be refused, so nothing is edited at all.
    if (!Cp932::isAvailable()) {
        const QString text =
            QStringLiteral("コードページ 932 (Shift_JIS) の文字コード変換が使えないため、起動できません。\n"
                           "glibc の変換モジュール CP932 (gconv) が入っているか確認してください。");
        std::fprintf(stderr, "qrvl: %s\n", text.toLocal8Bit().constData());
        Dialogs::message({nullptr, Application::title(), text, MessageIcon::Error, MessageButtons::Ok});
        return EXIT_FAILURE;
    }
    try {
        TfrmMain window;
        frmMain = &window;
        if (const QScreen* screen = window.screen())
            window.move(screen->availableGeometry().center() - window.rect().center());
        // Start-up reads files into memory it lets go again (the icon theme's index, the
        // per-user registry file): once the window is up, the heap gives those pages back.
        QObject::connect(&window, &TfrmMain::startUpFinished, &window, [] { malloc_trim(0); });
        window.show();
        Application::exec();
        frmMain = nullptr;
    } catch (const std::exception& error) {
        Application::showException(error);
    }
    return 0;
}

/*
 * Builds the application and main window, centres the window on its screen and runs the event
 * loop, showing a std::exception that escapes in an error box.
 */
#include "app/Application.h"
#include "app/TfrmMain.h"
#include "platform/FileSizeSignal.h"

#include <QScreen>

int main(int argc, char** argv) {
    FileSizeSignal::ignore();
    Application application(argc, argv);
    try {
        TfrmMain window;
        frmMain = &window;
        if (const QScreen* screen = window.screen())
            window.move(screen->availableGeometry().center() - window.rect().center());
        window.show();
        Application::exec();
        frmMain = nullptr;
    } catch (const std::exception& error) {
        Application::showException(error);
    }
    return 0;
}

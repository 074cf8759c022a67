#pragma once

#include <QIcon>

class QPushButton;
class QTreeWidget;

// The window icon: a hand writing with a pen on a sheet, 16 and 32 pixels.
QIcon applicationIcon();

// The main window's controls that get what the form description cannot hold. Every one
// is given by the caller, so that a renamed control is a compile error, not a bare button.
struct MainWindowArtControls {
    QPushButton* localGuide = nullptr;  // btnHTMLWMX: the style's help icon
    QPushButton* onlineGuide = nullptr; // btnWMXOnline: the globe under a magnifying glass
    QTreeWidget* notices = nullptr;     // lsvNotice: the width of its target build column
};

// Gives the picture buttons their glyphs and lsvNotice's target build column its width
// (50, wider when its header text needs it); the text column takes the rest. The help
// icon is looked up when the button first draws it: the lookup reads the desktop's icon
// theme, which the window does not need before it is on the screen. None may be null.
void applyMainWindowArt(const MainWindowArtControls& controls);

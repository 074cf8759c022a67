#pragma once

#include <QIcon>

class QPushButton;
class QTreeWidget;

// The window icon: a hand writing with a pen on a sheet, 16 and 32 pixels.
QIcon applicationIcon();

// The main window's picture buttons. Both are given by the caller, so that a renamed
// control is a compile error, not a bare button.
struct MainWindowArtControls {
    QPushButton* localGuide = nullptr;  // btnHTMLWMX: the style's help icon
    QPushButton* onlineGuide = nullptr; // btnWMXOnline: the globe under a magnifying glass
};

// Gives the picture buttons their glyphs. The help icon is looked up when the button
// first draws it: the lookup reads the desktop's icon theme, which the window does not
// need before it is on the screen. Neither may be null.
void applyMainWindowArt(const MainWindowArtControls& controls);

// What a form description cannot hold: lsvNotice's target build column is 50 wide, wider
// when its header text needs it; the text column takes the rest. Measuring the header
// loads its bold font, so the window does this once it is shown (the list is hidden then).
void fitNoticeColumns(QTreeWidget* notices);

#pragma once

#include <QIcon>

class QWidget;

// The window icon: a hand writing with a pen on a sheet, 16 and 32 pixels.
QIcon applicationIcon();

// Gives the main window's picture buttons their glyphs: btnHTMLWMX the style's
// help icon, btnWMXOnline the globe under a magnifying glass. Looks the buttons
// up by name, so it works on any widget built from the TfrmMain form. Also sets
// what the form description cannot hold: the width of lsvNotice's target build
// column (50, wider when its header text needs it); the text column takes the rest.
void applyMainWindowArt(QWidget* frmMain);

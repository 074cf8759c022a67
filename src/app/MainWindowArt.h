#pragma once

#include <QIcon>

class QWidget;

// The window icon: a hand writing with a pen on a sheet, 16 and 32 pixels.
QIcon applicationIcon();

// Gives the main window's picture buttons their glyphs: btnHTMLWMX the style's
// help icon, btnWMXOnline the globe under a magnifying glass. Looks the buttons
// up by name, so it works on any widget built from the TfrmMain form. Also sets
// what the form description cannot hold: lsvNotice's column widths (50 and 190,
// the first wider when its header text needs it, at the second's expense), and
// labels widened where too narrow for their text in the fonts at hand, with a
// buddy field to their right narrowed from the left to make room.
void applyMainWindowArt(QWidget* frmMain);

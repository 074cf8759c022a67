#pragma once

#include <QFont>

// Maps the Japanese Windows UI font names the window asks for onto Japanese
// Gothic fonts found on Linux (IPAPGothic first, then Noto Sans CJK JP), so
// kana and kanji never fall back to a font without them. Call once, after the
// QApplication exists and before any window is built.
void installFontSubstitutions();

// The font the main window is designed in, as its form names it: MS UI Gothic, 9 pt.
QFont windowFont();

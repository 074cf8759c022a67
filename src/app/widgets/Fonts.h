#pragma once

// Maps the Japanese Windows UI font names the window asks for onto Japanese
// Gothic fonts found on Linux (IPAPGothic first, then Noto Sans CJK JP), so
// kana and kanji never fall back to a font without them. Call once, after the
// QApplication exists and before any window is built.
void installFontSubstitutions();

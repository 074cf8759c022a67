#pragma once

#include <QString>

// Text as the item search compares it, folded the way a Japanese author expects: full-width
// and half-width forms alike (Ｔｏｏｌ as Tool, ﾂｰﾙ as ツール, １２ as 12), letter case aside,
// and, when asked, hiragana as katakana (つーる as ツール).
enum class KanaFold { Distinct, Alike };

QString foldForSearch(const QString& text, KanaFold kana);

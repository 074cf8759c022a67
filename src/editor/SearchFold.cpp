#include "SearchFold.h"

QString foldForSearch(const QString& text, KanaFold kana) {
    // Compatibility composition maps the width variants onto their common forms and joins a
    // half-width kana with its sound mark (ｶﾞ as ガ).
    QString folded = text.normalized(QString::NormalizationForm_KC).toCaseFolded();
    if (kana == KanaFold::Distinct)
        return folded;
    for (QChar& c : folded) {
        const char16_t u = c.unicode();
        // The hiragana block and its iteration marks lie 0x60 below their katakana.
        if ((u >= 0x3041 && u <= 0x3096) || u == 0x309D || u == 0x309E)
            c = QChar(char16_t(u + 0x60));
    }
    return folded;
}

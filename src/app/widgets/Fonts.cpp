/*
 * Registers IPAPGothic, then Noto Sans CJK JP, as substitutes for four Windows Japanese font
 * names, so the window's MS UI Gothic 9 pt font resolves on Linux.
 */
#include "Fonts.h"

#include <QFont>
#include <QStringList>

void installFontSubstitutions() {
    const QStringList gothic{QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")};
    for (const QString& family : {QStringLiteral("MS UI Gothic"), QStringLiteral("ＭＳ Ｐゴシック"),
                                  QStringLiteral("MS PGothic"), QStringLiteral("ＭＳ ゴシック")})
        QFont::insertSubstitutions(family, gothic);
}

QFont windowFont() {
    QFont font;
    font.setFamilies({QStringLiteral("MS UI Gothic")});
    font.setPointSize(9);
    return font;
}

/*
 * Checks that, after installFontSubstitutions, each Windows Japanese family name in ASCII or
 * full-width spelling maps to IPAPGothic and then Noto Sans CJK JP, and that a 12-pixel font of
 * that family resolves to IPAPGothic.
 */
#include "app/widgets/Fonts.h"

#include <QFontInfo>
#include <QTest>

class TestFonts : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void windowsFamiliesResolveToJapaneseGothic_data();
    void windowsFamiliesResolveToJapaneseGothic();
};

void TestFonts::initTestCase() {
    // The substitutions must be in place before any row queries them.
    installFontSubstitutions();
}

void TestFonts::windowsFamiliesResolveToJapaneseGothic_data() {
    QTest::addColumn<QString>("family");

    QTest::newRow("MS UI Gothic") << QStringLiteral("MS UI Gothic");
    QTest::newRow("MS PGothic, full-width name") << QStringLiteral("ＭＳ Ｐゴシック");
    QTest::newRow("MS PGothic") << QStringLiteral("MS PGothic");
    QTest::newRow("MS Gothic, full-width name") << QStringLiteral("ＭＳ ゴシック");
}

void TestFonts::windowsFamiliesResolveToJapaneseGothic() {
    QFETCH(QString, family);

    // Family names match without regard to case, and Qt keeps substitutes lower-cased.
    QCOMPARE(QFont::substitutes(family).join(u'|').toLower(), QStringLiteral("ipapgothic|noto sans cjk jp"));
    QFont font(family);
    font.setPixelSize(12);
    QCOMPARE(QFontInfo(font).family(), QStringLiteral("IPAPGothic"));
}

QTEST_MAIN(TestFonts)
#include "tst_fonts.moc"

/*
 * Checks SplitFileVersion, which turns a file-version string and an optional prefix into a display
 * version and a build. The tests are table-driven through QTest data rows. Each row gives the
 * input, the prefix and the two expected parts, and split() runs the function once per row and
 * compares both fields of the returned SplitVersion. The rows pin the cases where the split is
 * least obvious: extra or missing fields, commas, blanks and control bytes.
 */
#include "version/SplitFileVersion.h"

#include <QTest>

class TestSplitFileVersion : public QObject {
    Q_OBJECT

private slots:
    void split_data();
    void split();
};

void TestSplitFileVersion::split_data() {
    QTest::addColumn<QByteArray>("fileVersion");
    QTest::addColumn<QByteArray>("prefix");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("build");

    QTest::newRow("four fields, the tool's own")
        << QByteArray("1.2.0.84") << QByteArray() << QByteArray("1.20") << QByteArray("84");
    QTest::newRow("two-digit second field runs into the third")
        << QByteArray("1.10.0.5") << QByteArray() << QByteArray("1.100") << QByteArray("5");
    QTest::newRow("two-digit third field")
        << QByteArray("2.5.13.7") << QByteArray() << QByteArray("2.513") << QByteArray("7");
    QTest::newRow("fifth field stays in the build")
        << QByteArray("1.2.3.4.5") << QByteArray() << QByteArray("1.23") << QByteArray("4.5");
    // With fewer than four fields the display keeps only the major field and its dot, and the
    // build gets the rest with its dots gone: "1.2.3" gives "1." and "23".
    QTest::newRow("three fields") << QByteArray("1.2.3") << QByteArray() << QByteArray("1.") << QByteArray("23");
    QTest::newRow("two fields") << QByteArray("1.2") << QByteArray() << QByteArray("1.") << QByteArray("2");
    // With no dot the whole input is the build and the display is only the dot, so an empty major
    // field still yields "." (as in the comma-separated and empty rows).
    QTest::newRow("no dot") << QByteArray("7") << QByteArray() << QByteArray(".") << QByteArray("7");
    QTest::newRow("comma-separated") << QByteArray("1, 2, 0, 84") << QByteArray() << QByteArray(".")
                                     << QByteArray("1, 2, 0, 84");
    QTest::newRow("empty") << QByteArray() << QByteArray() << QByteArray(".") << QByteArray();
    QTest::newRow("trailing blank kept in the build only")
        << QByteArray("1.2.0.84 ") << QByteArray() << QByteArray("1.20") << QByteArray("84 ");
    // Trimming applies to the display's fields only: the leading blank and tab and the control
    // byte after the third field drop out, leaving "1.20".
    QTest::newRow("blanks and control bytes trimmed from the display")
        << QByteArray(" \t1.2.0\x01.84") << QByteArray() << QByteArray("1.20") << QByteArray("84");
    // Only two dots, so the short path applies: the blank major field trims to nothing, while the
    // build keeps its blank as " 84".
    QTest::newRow("blank fields: display trimmed, build not")
        << QByteArray(" . .84") << QByteArray() << QByteArray(".") << QByteArray(" 84");
    QTest::newRow("full-width space not trimmed") << QByteArray("\x81\x40"
                                                                "1.2.0.84")
                                                  << QByteArray()
                                                  << QByteArray("\x81\x40"
                                                                "1.20")
                                                  << QByteArray("84");
    QTest::newRow("About prefix") << QByteArray("1.2.0.84") << QByteArray("Version ") << QByteArray("Version 1.20")
                                  << QByteArray("84");
    // Once a prefix is given, the blanks before the major field are kept after it, unlike in the
    // rows without a prefix.
    QTest::newRow("About prefix keeps blanks before the major field")
        << QByteArray("  1.2.0.84") << QByteArray("Version ") << QByteArray("Version   1.20") << QByteArray("84");
    QTest::newRow("About prefix on an empty version")
        << QByteArray() << QByteArray("Version ") << QByteArray("Version .") << QByteArray();
}

void TestSplitFileVersion::split() {
    QFETCH(QByteArray, fileVersion);
    QFETCH(QByteArray, prefix);
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, build);

    // Display and build are compared as bytes, so a stray blank or a kept control byte fails the
    // row.
    const SplitVersion result = SplitFileVersion(fileVersion, prefix);
    QCOMPARE(result.displayVersion, display);
    QCOMPARE(result.build, build);
}

QTEST_GUILESS_MAIN(TestSplitFileVersion)
#include "tst_splitfileversion.moc"

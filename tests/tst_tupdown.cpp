/*
 * Tests TUpDown, a pair of arrow buttons that step an integer position within a range and write it
 * into an associated QLineEdit. init() builds a window with the edit and the control side by side,
 * range 6 to 100 and the edit starting at "6", so every test begins at position 6. Steps come from
 * step(), clicks, held presses and the arrow keys in the edit. The edit's textChanged and the
 * control's positionChanged show when text is written. Text typed into the edit is followed when
 * it is a number in range and ignored otherwise.
 */
#include "app/widgets/TUpDown.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

class TestTUpDown : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void stepsWithinRangeWithoutWrap_data();
    void stepsWithinRangeWithoutWrap();
    void stepWritesTextThroughTextChanged();
    void limitLeavesTextAlone_data();
    void limitLeavesTextAlone();
    void wrapJumpsToOtherLimit();
    void arrowButtonsStep();
    void heldArrowRepeats();
    void arrowKeysInEditStep_data();
    void arrowKeysInEditStep();
    void typedTextIsFollowed_data();
    void typedTextIsFollowed();
    void typingKeyByKeyIsFollowed();
    void associateTakesOverText();
    void setPositionClampsAndRewritesOnlyWhenDifferent();

private:
    QWidget* m_window = nullptr;
    QLineEdit* m_edit = nullptr;
    TUpDown* m_upDown = nullptr;
};

void TestTUpDown::init() {
    m_window = new QWidget;
    m_edit = new QLineEdit(QStringLiteral("6"), m_window);
    m_edit->setGeometry(0, 0, 57, 20);
    m_upDown = new TUpDown(m_window);
    // The control is 15 by 20 pixels and sits right of the 57-pixel edit; its upper and lower
    // halves hold the two buttons that childAt finds.
    m_upDown->setGeometry(57, 0, 15, 20);
    m_upDown->setRange(6, 100);
    // Associating after setRange lets the control take "6" from the edit as its position.
    m_upDown->setAssociate(m_edit);
    m_window->show();
    // Waiting for exposure lets mouse and key events reach the widgets.
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

// Deleting the window also deletes the edit and the control it parents; m_edit and m_upDown are
// not reset here, and init() replaces them.
void TestTUpDown::cleanup() {
    delete m_window;
    m_window = nullptr;
}

void TestTUpDown::stepsWithinRangeWithoutWrap_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("expected");

    // Without wrap, steps clamp at the limits: 98 stepped up five times stops at 100, and 8
    // stepped down five times stops at 6.
    QTest::newRow("up from minimum") << 6 << 1 << 3 << 9;
    QTest::newRow("up stops at maximum") << 98 << 1 << 5 << 100;
    QTest::newRow("down stops at minimum") << 8 << -1 << 5 << 6;
    QTest::newRow("whole range up") << 6 << 1 << 200 << 100;
    QTest::newRow("whole range down") << 100 << -1 << 200 << 6;
}

void TestTUpDown::stepsWithinRangeWithoutWrap() {
    QFETCH(int, start);
    QFETCH(int, direction);
    QFETCH(int, steps);
    QFETCH(int, expected);

    m_upDown->setPosition(start);
    for (int i = 0; i < steps; ++i)
        m_upDown->step(direction);

    QCOMPARE(m_upDown->position(), expected);
    // The edit's text must match the final position, not only the position itself.
    QCOMPARE(m_edit->text(), QString::number(expected));
}

void TestTUpDown::stepWritesTextThroughTextChanged() {
    QSignalSpy texts(m_edit, &QLineEdit::textChanged);
    QSignalSpy positions(m_upDown, &TUpDown::positionChanged);

    m_upDown->step(1);
    m_upDown->step(1);
    m_upDown->step(-1);

    // Each step writes the text once, so three steps give three textChanged signals in the order
    // 7, 8, 7, with positionChanged fired alongside.
    QCOMPARE(texts.count(), 3);
    QCOMPARE(texts.at(0).at(0).toString(), QStringLiteral("7"));
    QCOMPARE(texts.at(1).at(0).toString(), QStringLiteral("8"));
    QCOMPARE(texts.at(2).at(0).toString(), QStringLiteral("7"));
    QCOMPARE(positions.count(), 3);
    QCOMPARE(positions.at(2).at(0).toInt(), 7);
}

void TestTUpDown::limitLeavesTextAlone_data() {
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("direction");

    QTest::newRow("minimum, down") << 6 << -1;
    QTest::newRow("maximum, up") << 100 << 1;
}

void TestTUpDown::limitLeavesTextAlone() {
    QFETCH(int, limit);
    QFETCH(int, direction);
    m_upDown->setPosition(limit);
    QSignalSpy texts(m_edit, &QLineEdit::textChanged);
    QSignalSpy positions(m_upDown, &TUpDown::positionChanged);

    m_upDown->step(direction);

    QCOMPARE(m_upDown->position(), limit);
    // A step that cannot move writes nothing and emits nothing.
    QCOMPARE(texts.count(), 0);
    QCOMPARE(positions.count(), 0);
}

void TestTUpDown::wrapJumpsToOtherLimit() {
    // With wrap, a step past either limit lands on the other: up from 100 gives 6, and down from 6
    // gives 100.
    m_upDown->setWrap(true);
    m_upDown->setPosition(100);

    m_upDown->step(1);
    QCOMPARE(m_edit->text(), QStringLiteral("6"));
    m_upDown->step(-1);
    QCOMPARE(m_edit->text(), QStringLiteral("100"));
}

void TestTUpDown::arrowButtonsStep() {
    // (7,2) falls in the upper half of the 20-pixel-high control and (7,17) in the lower half.
    auto* up = qobject_cast<QToolButton*>(m_upDown->childAt(7, 2));
    auto* down = qobject_cast<QToolButton*>(m_upDown->childAt(7, 17));
    QVERIFY(up && down && up != down);
    QCOMPARE(up->arrowType(), Qt::UpArrow);
    QCOMPARE(down->arrowType(), Qt::DownArrow);

    QTest::mouseClick(up, Qt::LeftButton);
    QTest::mouseClick(up, Qt::LeftButton);
    QCOMPARE(m_edit->text(), QStringLiteral("8"));
    QTest::mouseClick(down, Qt::LeftButton);
    QCOMPARE(m_edit->text(), QStringLiteral("7"));
}

void TestTUpDown::heldArrowRepeats() {
    auto* up = qobject_cast<QToolButton*>(m_upDown->childAt(7, 2));
    QVERIFY(up);

    QTest::mousePress(up, Qt::LeftButton);
    // A single press steps once, to 7, so reaching 9 or more proves that the held button repeats.
    QTRY_VERIFY(m_upDown->position() >= 9);
    QTest::mouseRelease(up, Qt::LeftButton);
    QCOMPARE(m_edit->text(), QString::number(m_upDown->position()));
}

void TestTUpDown::arrowKeysInEditStep_data() {
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("expected");

    QTest::newRow("up") << Qt::Key_Up << 10 << QStringLiteral("11");
    QTest::newRow("down") << Qt::Key_Down << 10 << QStringLiteral("9");
    // At a limit the arrow key leaves both the text and the position as they were.
    QTest::newRow("up at maximum") << Qt::Key_Up << 100 << QStringLiteral("100");
    QTest::newRow("down at minimum") << Qt::Key_Down << 6 << QStringLiteral("6");
}

void TestTUpDown::arrowKeysInEditStep() {
    QFETCH(Qt::Key, key);
    QFETCH(int, start);
    QFETCH(QString, expected);
    m_upDown->setPosition(start);
    m_edit->setFocus();

    QTest::keyClick(m_edit, key);

    QCOMPARE(m_edit->text(), expected);
    QCOMPARE(m_upDown->position(), expected.toInt());
}

void TestTUpDown::typedTextIsFollowed_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("afterStepUp");

    QTest::newRow("number in range") << QStringLiteral("42") << 42 << QStringLiteral("43");
    QTest::newRow("maximum") << QStringLiteral("100") << 100 << QStringLiteral("100");
    // Text out of range, not a number, or empty leaves the position at 20, and the next step
    // writes 21 over it.
    QTest::newRow("above range") << QStringLiteral("101") << 20 << QStringLiteral("21");
    QTest::newRow("below range") << QStringLiteral("5") << 20 << QStringLiteral("21");
    QTest::newRow("not a number") << QStringLiteral("abc") << 20 << QStringLiteral("21");
    QTest::newRow("empty") << QString() << 20 << QStringLiteral("21");
}

void TestTUpDown::typedTextIsFollowed() {
    QFETCH(QString, typed);
    QFETCH(int, position);
    QFETCH(QString, afterStepUp);
    m_upDown->setPosition(20);
    m_edit->setFocus();

    // Pasted over the selection, so no shorter prefix of the number is seen first.
    m_edit->selectAll();
    m_edit->insert(typed);

    // The text stays as typed even when the control does not follow it.
    QCOMPARE(m_edit->text(), typed);
    QCOMPARE(m_upDown->position(), position);
    QTest::keyClick(m_edit, Qt::Key_Up);
    QCOMPARE(m_edit->text(), afterStepUp);
}

void TestTUpDown::typingKeyByKeyIsFollowed() {
    m_edit->setFocus();
    m_edit->selectAll();

    // Typed key by key, "4" comes first and is below 6, so it is ignored; "42" then becomes the
    // position, and Down writes 41.
    QTest::keyClicks(m_edit, QStringLiteral("42"));
    QCOMPARE(m_upDown->position(), 42);
    QTest::keyClick(m_edit, Qt::Key_Down);
    QCOMPARE(m_edit->text(), QStringLiteral("41"));
}

void TestTUpDown::associateTakesOverText() {
    QLineEdit other(QStringLiteral("55"));
    QSignalSpy texts(&other, &QLineEdit::textChanged);

    m_upDown->setAssociate(&other);

    // The control takes 55 from the new edit without writing it back, so no textChanged fires;
    // from then on steps write only to the new edit, and the old one keeps "6".
    QCOMPARE(m_upDown->position(), 55);
    QCOMPARE(texts.count(), 0);
    m_upDown->step(1);
    QCOMPARE(other.text(), QStringLiteral("56"));
    QCOMPARE(m_edit->text(), QStringLiteral("6"));
}

void TestTUpDown::setPositionClampsAndRewritesOnlyWhenDifferent() {
    QSignalSpy texts(m_edit, &QLineEdit::textChanged);

    // Setting the position the control already has writes no text.
    m_upDown->setPosition(6);
    QCOMPARE(texts.count(), 0);

    // 500 is clamped to 100, and the text is written once.
    m_upDown->setPosition(500);
    QCOMPARE(m_upDown->position(), 100);
    QCOMPARE(m_edit->text(), QStringLiteral("100"));
    QCOMPARE(texts.count(), 1);
}

QTEST_MAIN(TestTUpDown)
#include "tst_tupdown.moc"

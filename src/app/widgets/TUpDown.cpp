/*
 * Both auto-repeating arrow buttons and the Up/Down keys go through step(), which moves m_position
 * by one, writes it into the associated edit and emits positionChanged. The edit feeds back
 * through followText, which takes typed text only when it is a decimal number in range. The text
 * written by writeText is exactly the position, so that echo finds the value equal and emits
 * nothing more. The edit is held by QPointer and watched by an event filter, so m_associate
 * becomes null when the edit is destroyed.
 */
#include "TUpDown.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

TUpDown::TUpDown(QWidget* parent) : QWidget(parent), m_up(new QToolButton(this)), m_down(new QToolButton(this)) {
    // +1 for up, -1 for down; each button's click calls step with its direction.
    for (auto [button, arrow, direction] : {std::tuple{m_up, Qt::UpArrow, 1}, std::tuple{m_down, Qt::DownArrow, -1}}) {
        button->setArrowType(arrow);
        button->setAutoRepeat(true);
        // Clicking the arrows must leave the focus in the edit being stepped.
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QToolButton::clicked, this, [this, direction = direction] { step(direction); });
    }
    setFocusPolicy(Qt::TabFocus);
}

void TUpDown::setAssociate(QLineEdit* edit) {
    // The old edit's filter and text connection go first, so two edits never both drive the
    // position.
    if (m_associate) {
        m_associate->removeEventFilter(this);
        disconnect(m_textConnection);
    }
    m_associate = edit;
    if (!edit)
        return;
    edit->installEventFilter(this);
    m_textConnection = connect(edit, &QLineEdit::textChanged, this, &TUpDown::followText);
    // Only reads the text; an edit holding a number out of range keeps it until the next step or
    // setPosition.
    followText(edit->text());
}

QLineEdit* TUpDown::associate() const {
    return m_associate;
}

void TUpDown::setRange(int min, int max) {
    m_min = min;
    // E.g. setRange(10, 5) leaves the range 10 to 10.
    m_max = std::max(min, max);
    setPosition(m_position);
}

void TUpDown::setPosition(int position) {
    const int clamped = std::clamp(position, m_min, m_max);
    const bool changed = clamped != m_position;
    m_position = clamped;
    // Writes even when the clamped value is unchanged, so an edit whose typed text differs is set
    // back to the number.
    writeText();
    if (changed)
        emit positionChanged(m_position);
}

void TUpDown::step(int direction) {
    int next = m_position + direction;
    if (next > m_max || next < m_min) {
        if (!m_wrap)
            return;
        // E.g. on 0 to 100, 100 + 1 lands on 0 and 0 - 1 lands on 100.
        next = next > m_max ? m_min : m_max;
    }
    // In a one-value range with wrap, the step lands where it began and writes nothing.
    if (next == m_position)
        return;
    m_position = next;
    writeText();
    emit positionChanged(m_position);
}

bool TUpDown::eventFilter(QObject* watched, QEvent* event) {
    // The type first: the edit's own destruction passes through here, when the QPointer
    // may no longer cast it to a QLineEdit.
    if (event->type() == QEvent::KeyPress && watched == m_associate && handleArrowKey(static_cast<QKeyEvent*>(event)))
        return true;
    return QWidget::eventFilter(watched, event);
}

void TUpDown::keyPressEvent(QKeyEvent* event) {
    if (!handleArrowKey(event))
        QWidget::keyPressEvent(event);
}

void TUpDown::resizeEvent(QResizeEvent* event) {
    const int half = height() / 2;
    m_up->setGeometry(0, 0, width(), half);
    // The lower button takes the odd pixel: a height of 21 gives 10 and 11.
    m_down->setGeometry(0, half, width(), height() - half);
    QWidget::resizeEvent(event);
}

void TUpDown::followText(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    // Text that is empty, not a whole number ("12a") or out of range leaves the position as it
    // was.
    if (!ok || value < m_min || value > m_max || value == m_position)
        return;
    m_position = value;
    emit positionChanged(m_position);
}

void TUpDown::writeText() {
    if (!m_associate)
        return;
    const QString text = QString::number(m_position);
    // Only a differing text is written, so an edit that already shows the number is left
    // untouched.
    if (m_associate->text() != text)
        m_associate->setText(text);
}

bool TUpDown::handleArrowKey(QKeyEvent* event) {
    // Any modifier but the keypad flag leaves the key alone, so e.g. Shift+Up still selects text
    // in the edit.
    if (event->modifiers() & ~Qt::KeypadModifier)
        return false;
    if (event->key() == Qt::Key_Up)
        step(1);
    else if (event->key() == Qt::Key_Down)
        step(-1);
    else
        return false;
    return true;
}

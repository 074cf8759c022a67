#pragma once

#include <QPointer>
#include <QWidget>
#include <algorithm>

class QLineEdit;
class QToolButton;

// A vertical pair of arrow buttons that steps a whole number shown in an
// associated edit. Every step (arrow click, auto-repeat while held, Up/Down keys
// in the edit or on the control) moves the position by one inside the range and
// writes it into the edit with setText, so the edit's textChanged fires; a step
// at a limit (without wrap) changes nothing and writes nothing.
// Typing into the edit moves the position along when the text is a decimal whole
// number inside the range; any other text leaves the position where it was and
// the next step starts from there.
class TUpDown : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int minimum READ minimum WRITE setMinimum)
    Q_PROPERTY(int maximum READ maximum WRITE setMaximum)
    Q_PROPERTY(int position READ position WRITE setPosition NOTIFY positionChanged)
    Q_PROPERTY(bool wrap READ wrap WRITE setWrap)

public:
    explicit TUpDown(QWidget* parent = nullptr);

    // The edit is not owned; null detaches. The position takes over the edit's
    // text when that is a whole number in range; the text is not rewritten here.
    void setAssociate(QLineEdit* edit);
    QLineEdit* associate() const;

    // Clamps the position into the new range; max below min is raised to min.
    void setRange(int min, int max);
    void setMinimum(int min) { setRange(min, std::max(min, m_max)); }
    void setMaximum(int max) { setRange(std::min(m_min, max), max); }
    int minimum() const { return m_min; }
    int maximum() const { return m_max; }

    // Clamped into the range; rewrites the edit's text when it differs.
    void setPosition(int position);
    int position() const { return m_position; }

    // With wrap, stepping past one limit lands on the other.
    void setWrap(bool wrap) { m_wrap = wrap; }
    bool wrap() const { return m_wrap; }

    // Moves by one step up (+1) or down (-1) as a click would.
    void step(int direction);

signals:
    void positionChanged(int position);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void followText(const QString& text);
    void writeText();
    bool handleArrowKey(QKeyEvent* event);

    QToolButton* m_up;
    QToolButton* m_down;
    QPointer<QLineEdit> m_associate;
    QMetaObject::Connection m_textConnection;
    int m_min = 0;
    int m_max = 100;
    int m_position = 0;
    bool m_wrap = false;
};

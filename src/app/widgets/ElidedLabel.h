#pragma once

#include <QLabel>

// A one-line label that never asks for more width than it gets: a text too long for it
// is shown cut with "…", and its tooltip (unless one was set) then gives the whole text.
// text() and what a screen reader reads stay whole.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;
    bool isElided() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

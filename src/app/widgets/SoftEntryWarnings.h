#pragma once

#include "editor/CheckListing.h"

#include <QLabel>

// The check's findings on the soft entry just saved, beside its editor: one line that
// says how many and begins with the first, every finding (entry, key, what is wrong,
// what the notifier does) in its tooltip. Hidden while there are none. It asks nothing
// and needs no closing; a click asks for the full list.
class SoftEntryWarnings : public QLabel {
    Q_OBJECT

public:
    explicit SoftEntryWarnings(QWidget* parent);

    void showRows(const QList<CheckListing::Row>& rows);
    void clearRows();
    int count() const { return m_count; }

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();

    QString m_line;
    int m_count = 0;
};

/*
 * Shows a list of check rows as one short warning line, with the whole of each row in the tooltip
 * and the accessible description. showRows with an empty list hands over to clearRows, which also
 * hides the label. The full line is kept in m_line, so each resize elides again from the whole
 * text. A left-button release inside the label emits clicked.
 */
#include "SoftEntryWarnings.h"

#include <QMouseEvent>

SoftEntryWarnings::SoftEntryWarnings(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("lblSoftWarnings"));
    // Plain text, so an entry name or problem that looks like markup is shown literally.
    setTextFormat(Qt::PlainText);
    setAccessibleName(QStringLiteral("この項目の警告"));
    setCursor(Qt::PointingHandCursor);
    QPalette warning = palette();
    warning.setColor(QPalette::WindowText, QColor(0xa0, 0x40, 0x00));
    setPalette(warning);
    hide();
}

void SoftEntryWarnings::showRows(const QList<CheckListing::Row>& rows) {
    m_count = int(rows.size());
    if (rows.isEmpty()) {
        clearRows();
        return;
    }
    // The line is short: it names the keys; the tooltip tells the whole of each finding.
    QStringList fields;
    QStringList lines;
    for (const CheckListing::Row& row : rows) {
        // A finding with no key is about the whole section. Each key is named once, in the order
        // it first appears.
        const QString field = row.field.isEmpty() ? QStringLiteral("セクション") : row.field;
        if (!fields.contains(field))
            fields << field;
        lines << QStringLiteral("%1 の %2：%3 (通知ソフト：%4)").arg(row.entry, field, row.problem, row.effect);
    }
    // E.g. three rows on Version, Version and GetAt read "⚠ 警告 3 件：Version、GetAt".
    m_line = QStringLiteral("⚠ 警告 %1 件：%2").arg(m_count).arg(fields.join(QStringLiteral("、")));
    lines << QStringLiteral("クリックで一覧を開きます。警告があっても保存はできます。");
    const QString all = lines.join(QLatin1Char('\n'));
    setToolTip(all);
    setAccessibleDescription(all);
    elide();
    show();
}

void SoftEntryWarnings::clearRows() {
    m_count = 0;
    m_line.clear();
    clear();
    setToolTip(QString());
    setAccessibleDescription(QString());
    hide();
}

void SoftEntryWarnings::mouseReleaseEvent(QMouseEvent* event) {
    // A press on the label released outside it is no click, as with a button.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

void SoftEntryWarnings::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

void SoftEntryWarnings::elide() {
    // Uses the contents width, so the frame and margins are left out. It always elides from
    // m_line, never from text that was already shortened.
    setText(fontMetrics().elidedText(m_line, Qt::ElideRight, contentsRect().width()));
}

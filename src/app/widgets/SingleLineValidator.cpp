/*
 * Rewrites the input in place to one line and, for number fields, to ASCII digits, so validate
 * always returns Acceptable. The field never sits in an intermediate or rejected state. The
 * line-break pattern is compiled once and shared by every instance.
 */
#include "SingleLineValidator.h"

#include <QRegularExpression>

namespace {

// A CR LF pair is one line break, as every other of these alone.
const QRegularExpression& lineBreak() {
    // CR LF comes first in the alternation, so it matches as one break and Join puts in one blank,
    // not two.
    static const QRegularExpression breaks(QStringLiteral("\\r\\n|[\\r\\n\\x{2028}\\x{2029}]"));
    return breaks;
}

} // namespace

SingleLineValidator::SingleLineValidator(QObject* parent, Digits digits, Breaks breaks)
    : QValidator(parent), m_digits(digits), m_breaks(breaks) {}

QValidator::State SingleLineValidator::validate(QString& input, int& pos) const {
    const qsizetype lineEnd = input.indexOf(lineBreak());
    if (lineEnd >= 0) {
        if (m_breaks == Breaks::Cut) {
            input.truncate(lineEnd);
            pos = qMin(pos, int(lineEnd));
        } else {
            const QString joint = m_breaks == Breaks::Join ? QStringLiteral(" ") : QStringLiteral("#r");
            // The cursor is found by rewriting only the text before it: "ab\r\ncd" with pos 4
            // gives "ab " and pos 3 under Join, or "ab#r" and pos 4 under Escape.
            pos = int(input.left(pos).replace(lineBreak(), joint).size());
            input.replace(lineBreak(), joint);
        }
        if (m_breaks != Breaks::Escape && m_report)
            m_report(m_breaks);
    }
    if (m_digits == Digits::Ascii) {
        for (QChar& c : input) {
            // U+FF10 to U+FF19 map one for one onto '0' to '9', so the length and the cursor stay
            // as they were.
            if (c >= QChar(0xFF10) && c <= QChar(0xFF19))
                c = QChar(u'0' + (c.unicode() - 0xFF10));
        }
    }
    return Acceptable;
}

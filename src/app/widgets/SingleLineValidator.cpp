#include "SingleLineValidator.h"

#include <QRegularExpression>

SingleLineValidator::SingleLineValidator(QObject* parent, Digits digits) : QValidator(parent), m_digits(digits) {}

QValidator::State SingleLineValidator::validate(QString& input, int& pos) const {
    const qsizetype lineEnd = input.indexOf(QRegularExpression(QStringLiteral("[\\r\\n\\x{2028}\\x{2029}]")));
    if (lineEnd >= 0) {
        input.truncate(lineEnd);
        pos = qMin(pos, int(lineEnd));
    }
    if (m_digits == Digits::Ascii) {
        for (QChar& c : input) {
            if (c >= QChar(0xFF10) && c <= QChar(0xFF19))
                c = QChar(u'0' + (c.unicode() - 0xFF10));
        }
    }
    return Acceptable;
}

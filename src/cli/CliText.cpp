#include "CliText.h"

#include "cli/CliError.h"
#include "platform/Cp932.h"

#include <QList>

QByteArray CliText::toFile(const QString& text, const QString& argument) {
    if (const auto bytes = Cp932::fromUnicode(text))
        return *bytes;
    for (const char32_t code : text.toUcs4()) {
        const QString character = QString::fromUcs4(&code, 1);
        if (!Cp932::fromUnicode(character)) {
            const QString codePoint = QString::number(uint(code), 16).toUpper().rightJustified(4, QLatin1Char('0'));
            throw CliError(CliError::Failed,
                           QStringLiteral("%1: the character \"%2\" (U+%3) cannot be stored in code page 932; "
                                          "nothing written")
                               .arg(argument, character, codePoint));
        }
    }
    throw CliError(CliError::Failed, QStringLiteral("%1: cannot be stored in code page 932").arg(argument));
}

QString CliText::fromFile(const QByteArray& bytes) {
    return Cp932::toUnicode(bytes);
}

QString CliText::withCrLf(const QString& text) {
    QString lf = text;
    lf.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return lf.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

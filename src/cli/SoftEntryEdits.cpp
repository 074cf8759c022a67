/*
 * Turns the field options of set and fill into optional values, each converted to file bytes and
 * checked here before any file is read or written. fromArguments throws CliError on the first bad
 * option, so a refusal returns no partly filled edits. An option that is absent stays empty;
 * applyTo then overwrites only the fields that hold a value, and any() tells whether there is
 * anything to apply.
 */
#include "SoftEntryEdits.h"

#include "cli/CliArguments.h"
#include "cli/CliError.h"
#include "cli/CliText.h"
#include "editor/UpdateInfoFile.h"
#include "platform/Cp932.h"
#include "platform/IntegerText.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>

namespace {

// A reproducible build sets SOURCE_DATE_EPOCH (seconds since 1970, UTC) so that "today"
// is the day of its sources, the same on every machine and at every hour.
QDate today() {
    // With the variable unset or empty, today is the machine's local date.
    if (qEnvironmentVariableIsEmpty("SOURCE_DATE_EPOCH"))
        return QDate::currentDate();
    const QString epoch = qEnvironmentVariable("SOURCE_DATE_EPOCH");
    // At most 15 digits and nothing else, so toLongLong cannot overflow, and a sign, a fraction or
    // spaces are refused.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,15}$"));
    if (!digits.match(epoch).hasMatch())
        throw CliError(
            CliError::Failed,
            QStringLiteral("SOURCE_DATE_EPOCH: \"%1\" is not a number of seconds since 1970; nothing written")
                .arg(epoch));
    // UTC fixes the day whatever the machine's time zone: "86400" gives 1970-01-02 everywhere.
    return QDateTime::fromSecsSinceEpoch(epoch.toLongLong(), QTimeZone::utc()).date();
}

} // namespace

SoftEntryEdits SoftEntryEdits::fromArguments(const CliArguments& args) {
    SoftEntryEdits edits;
    // An absent option gives nothing, not empty bytes, so applyTo leaves that field as read.
    auto text = [&args](const QString& option) -> std::optional<QByteArray> {
        if (!args.has(option))
            return std::nullopt;
        return CliText::oneLineToFile(args.value(option), option);
    };
    edits.m_distinct = text(QStringLiteral("--distinct"));
    edits.m_display = text(QStringLiteral("--display"));
    edits.m_version = text(QStringLiteral("--version"));
    edits.m_getAt = text(QStringLiteral("--get-at"));
    if (args.has(QStringLiteral("--build"))) {
        const QByteArray bytes = CliText::toFile(args.value(QStringLiteral("--build")), QStringLiteral("--build"));
        // The number is parsed from the converted bytes with the surrounding whitespace trimmed;
        // the error message quotes the argument as it was typed.
        edits.m_build = parseInteger(Cp932::trimmed(bytes));
        if (!edits.m_build)
            throw CliError(CliError::Failed, QStringLiteral("--build: \"%1\" is not an integer; nothing written")
                                                 .arg(args.value(QStringLiteral("--build"))));
    }
    if (args.has(QStringLiteral("--update"))) {
        const QString value = args.value(QStringLiteral("--update"));
        // The word "today" becomes a date through updateDate; an empty value is kept so that the
        // field is cleared; anything else must pass isUpdateDate.
        if (value == QLatin1String("today"))
            edits.m_update = updateDate(today()).toLatin1();
        else if (value.isEmpty() || isUpdateDate(value.toLatin1()))
            edits.m_update = value.toLatin1();
        else
            throw CliError(CliError::Usage,
                           QStringLiteral("--update: \"%1\" is neither today nor a date YYYY/MM/DD (nor empty, to "
                                          "clear it)")
                               .arg(value));
    }
    if (args.has(QStringLiteral("--downgrade"))) {
        const QString value = args.value(QStringLiteral("--downgrade"));
        // Only the exact lower-case words are accepted.
        if (value != QLatin1String("on") && value != QLatin1String("off"))
            throw CliError(CliError::Usage, QStringLiteral("--downgrade: \"%1\" is neither on nor off").arg(value));
        edits.m_downGrade = value == QLatin1String("on");
    }
    return edits;
}

bool SoftEntryEdits::any() const {
    // A downgrade set to off still counts, because the optional holds a value.
    return m_distinct || m_display || m_version || m_update || m_getAt || m_build || m_downGrade;
}

void SoftEntryEdits::applyTo(SoftEntryFields& entry) const {
    // Each field is replaced on its own, so the order of these steps does not matter.
    if (m_distinct)
        entry.distinctName = *m_distinct;
    if (m_display)
        entry.displayName = *m_display;
    if (m_build)
        entry.build = *m_build;
    if (m_version)
        entry.version = *m_version;
    if (m_update)
        entry.update = *m_update;
    if (m_getAt)
        entry.getAt = *m_getAt;
    if (m_downGrade)
        entry.downGrade = *m_downGrade;
}

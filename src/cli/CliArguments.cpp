/*
 * Splits one command's arguments into positionals and option values, checking each option against
 * the arity table it is given. The loop walks the list once, and an option takes its values by
 * moving the index past them, so those values are never read as options or positionals. Any misuse
 * ends construction with a CliError of status Usage.
 */
#include "CliArguments.h"

#include "cli/CliError.h"

CliArguments::CliArguments(const QString& command, const QStringList& args, const QHash<QString, int>& arity) {
    bool optionsEnded = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        // A lone "-" stays a positional, as apply's CHANGES.json may be.
        if (optionsEnded || !arg.startsWith(QLatin1Char('-')) || arg == QLatin1String("-")) {
            m_positionals << arg;
            continue;
        }
        if (arg == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        // "--option=value" as GNU programs take it, for an option of one value.
        const qsizetype equals = arg.startsWith(QLatin1String("--")) ? arg.indexOf(QLatin1Char('=')) : -1;
        const QString option = equals > 0 ? arg.left(equals) : arg;
        if (!arity.contains(option))
            throw CliError(CliError::Usage, QStringLiteral("%1: unknown option %2").arg(command, option));
        if (m_values.contains(option))
            throw CliError(CliError::Usage, QStringLiteral("%1: %2 given twice").arg(command, option));
        const int count = arity.value(option);
        if (equals > 0) {
            if (count != 1)
                throw CliError(
                    CliError::Usage,
                    QStringLiteral("%1: %2 takes %3 value(s), not one after \"=\"").arg(command, option).arg(count));
            m_values.insert(option, {arg.mid(equals + 1)});
            continue;
        }
        // Values are taken as they stand, even ones that begin with '-': with arity 1, "--to -1"
        // stores "-1".
        if (args.size() - i - 1 < count)
            throw CliError(CliError::Usage, QStringLiteral("%1: %2 needs %3 value(s)").arg(command, arg).arg(count));
        m_values.insert(arg, args.mid(i + 1, count));
        i += count;
    }
}

#include "CliArguments.h"

#include "cli/CliError.h"

CliArguments::CliArguments(const QString& command, const QStringList& args, const QHash<QString, int>& arity) {
    bool optionsEnded = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (optionsEnded || !arg.startsWith(QLatin1Char('-')) || arg == QLatin1String("-")) {
            m_positionals << arg;
            continue;
        }
        if (arg == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        if (!arity.contains(arg))
            throw CliError(CliError::Usage, QStringLiteral("%1: unknown option %2").arg(command, arg));
        if (m_values.contains(arg))
            throw CliError(CliError::Usage, QStringLiteral("%1: %2 given twice").arg(command, arg));
        const int count = arity.value(arg);
        if (args.size() - i - 1 < count)
            throw CliError(CliError::Usage, QStringLiteral("%1: %2 needs %3 value(s)").arg(command, arg).arg(count));
        m_values.insert(arg, args.mid(i + 1, count));
        i += count;
    }
}

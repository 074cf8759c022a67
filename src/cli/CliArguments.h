#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// One command's arguments: positionals in order and options, each option taking the
// number of values its table gives, an option of one value also as "--option=value". "--"
// makes every later argument a positional.
// Throws CliError (usage) for an unknown or repeated option or a missing value.
class CliArguments {
public:
    CliArguments(const QString& command, const QStringList& args, const QHash<QString, int>& arity);

    const QStringList& positionals() const { return m_positionals; }
    bool has(const QString& option) const { return m_values.contains(option); }
    // The index-th value of an option that is present.
    QString value(const QString& option, int index = 0) const { return m_values.value(option).value(index); }

private:
    QStringList m_positionals;
    QHash<QString, QStringList> m_values;
};

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

class IniDocument;

// The findings of UpdateInfoCheck as check prints them: one line of text each, or JSON.
class InfCheck {
public:
    struct Warning {
        int line = 0;
        int entry = 0;
        QString section;
        QString field;
        QString kind;   // a fixed identifier, as in check --json
        QString effect; // what the notifier does, a fixed identifier too
        QString text;
    };
    static QList<Warning> warnings(const IniDocument& document);
    // UTF-8 JSON: {"file": path, "warnings": [...]}, its schema in the man page, given
    // to out a piece at a time, so that it never stands whole in memory.
    static void writeJson(const QString& path, const QList<Warning>& warnings,
                          const std::function<void(const QByteArray&)>& out);
};

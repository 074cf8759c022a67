#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class IniDocument;

// What in an update information file will surprise the notifier or its author, each
// with the line it is on: an Info Version of 5 or less, sections beyond a numbering gap,
// entries without DistinctName, a Build that is no integer, values over 2047 bytes,
// bytes that are not code page 932 (UTF-8 behind its mark), duplicate keys and sections,
// lines not read as keys. Lines are read by IniDocument's rules.
class InfCheck {
public:
    struct Warning {
        int line = 0;
        QString text;
    };
    static QList<Warning> warnings(const IniDocument& document);
};

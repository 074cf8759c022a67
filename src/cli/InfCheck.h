#pragma once

#include "editor/UpdateInfoCheck.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

class IniDocument;

// The findings of UpdateInfoCheck as check prints them: one line of text each, or JSON.
// Each is worded as it goes out, so the words of a large file's many findings never
// stand in memory all at once.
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
    // Checks the document, which must outlive this.
    explicit InfCheck(const IniDocument& document);
    qsizetype count() const { return m_findings.size(); }
    // Visits the warnings in line order.
    void forEachWarning(const std::function<void(const Warning&)>& visit) const;
    // UTF-8 JSON: {"file": path, "warnings": [...]}, its schema in the man page, given
    // to out a piece at a time, so that it never stands whole in memory.
    void writeJson(const QString& path, const std::function<void(const QByteArray&)>& out) const;

private:
    const IniDocument& m_document;
    QList<UpdateInfoCheck::Finding> m_findings;
};

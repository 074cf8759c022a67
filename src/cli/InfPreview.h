#pragma once

#include <QByteArray>
#include <QString>

class IniDocument;

// What `preview` prints: entry by entry, whether the notifier tells a user on a build and
// which notices he reads, by the rule the window's preview shows (notificationsForBuild).
class InfPreview {
public:
    // For a terminal: control characters of the file show escaped (CliText::forTerminal).
    static QByteArray text(const IniDocument& document, qint32 userBuild);
    // UTF-8 JSON: {"file", "build", "entries": [...]}; its schema in the man page.
    static QByteArray json(const QString& path, const IniDocument& document, qint32 userBuild);
};

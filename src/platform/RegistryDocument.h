#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// The lines of a registry export file in memory. Keys are paths below HKEY_CURRENT_USER
// without a leading backslash ("Software\Vanecall"; empty for the hive's root); names
// match without regard to case. Value data is the raw text behind "=" ("\"text\"",
// "dword:00000054", "hex:..." with its continuation lines joined). serialize() gives back
// every line an edit did not concern byte for byte.
class RegistryDocument {
public:
    static RegistryDocument parse(const QByteArray& bytes);
    QByteArray serialize() const;

    // The key has a section, or a key below it has one.
    bool keyExists(const QString& key) const;
    // Adds an empty section for the key unless it has one.
    void addKey(const QString& key);

    std::optional<QByteArray> data(const QString& key, const QString& name) const;
    // Replaces the value in place, or adds it at the end of the key's section (adding the
    // section first when the key has none).
    void setData(const QString& key, const QString& name, const QByteArray& data);
    bool remove(const QString& key, const QString& name);

    static QByteArray stringData(const QString& text);
    static QByteArray dwordData(qint32 number);
    static std::optional<QString> parseString(const QByteArray& data);
    static std::optional<qint32> parseDword(const QByteArray& data);

private:
    struct Entry {
        qsizetype first;      // line index
        qsizetype last;       // last continuation line
        QByteArray nameField; // as written, up to and including "="
    };

    qsizetype sectionOf(const QString& key) const;
    qsizetype sectionEnd(qsizetype header) const;
    std::optional<Entry> find(qsizetype header, const QString& name) const;
    QByteArray newLine(const QByteArray& content) const;

    QList<QByteArray> m_lines; // without '\n'; a '\r' before it stays part of the line
};

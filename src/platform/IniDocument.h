#pragma once

#include <QByteArray>
#include <QList>

// The parsed content of one profile file, in memory. The same read and write
// operations as IniFile, with the same rules, without touching any file.
// serialize() gives back every line an edit did not concern byte for byte.
class IniDocument {
public:
    IniDocument();
    static IniDocument parse(const QByteArray& bytes);
    QByteArray serialize() const;

    QByteArray ReadString(const QByteArray& section, const QByteArray& key, const QByteArray& def) const;
    int ReadInteger(const QByteArray& section, const QByteArray& key, int def) const;
    bool ReadBool(const QByteArray& section, const QByteArray& key, bool def) const;
    bool SectionExists(const QByteArray& section) const;
    bool ValueExists(const QByteArray& section, const QByteArray& key) const;
    QList<QByteArray> ReadSectionValues(const QByteArray& section) const;

    void WriteString(const QByteArray& section, const QByteArray& key, const QByteArray& value);
    void WriteInteger(const QByteArray& section, const QByteArray& key, int value);
    void WriteBool(const QByteArray& section, const QByteArray& key, bool value);
    void DeleteKey(const QByteArray& section, const QByteArray& key);

    // (implementation detail members to be added by the implementer)
};

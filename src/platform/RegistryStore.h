#pragma once

#include "FileFailure.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <stdexcept>

// A key that cannot be opened, a value that is missing or of another type, or a hive
// file that cannot be read or replaced.
class ERegistryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    // The hive file failed: the message says what was being done, the failure names the file.
    ERegistryError(const QString& message, FileFailure failure);
    // Nothing for a key or value that is missing or of another type.
    const std::optional<FileFailure>& failure() const { return m_failure; }

private:
    std::optional<FileFailure> m_failure;
};

// The current user's registry hive, kept in one UTF-8 text file in the registry export
// format (see README.md, "The per-user registry file"). Key paths are absolute below
// HKEY_CURRENT_USER ("\Software\Vanecall"); key and value names match without regard to
// case. A missing file is an empty hive.
//
// Every call works on the file as it is at that moment; writes re-read it, change only
// the lines concerned and replace it atomically under an advisory lock, keeping its
// mode and following a symlink; a hive without any write bit is never replaced. Lines
// the store does not understand stay byte for byte.
class RegistryStore {
public:
    // $XDG_CONFIG_HOME/winreg/HKEY_CURRENT_USER.reg, with ~/.config when the variable is unset, empty or relative.
    static QString currentUserFile();

    explicit RegistryStore(QString filePath = currentUserFile());

    // True when the key, or a key below it, has a section in the file.
    bool KeyExists(const QString& key) const;
    // Makes the key the current one, adding its section first when it is missing and
    // canCreate is set; throws when it is missing otherwise or cannot be added.
    void OpenKey(const QString& key, bool canCreate);
    void CloseKey();

    // The value operations below work on the current key and throw without one.
    void WriteString(const QString& name, const QString& value);
    void WriteInteger(const QString& name, qint32 value);
    bool ValueExists(const QString& name) const;
    // Throws when the value is missing or not of that type.
    QString ReadString(const QString& name) const;
    qint32 ReadInteger(const QString& name) const;
    // False when there was no such value.
    bool DeleteValue(const QString& name);

private:
    void requireKey() const;
    std::optional<QByteArray> currentData(const QString& name) const;
    QByteArray requiredData(const QString& name) const;
    void writeData(const QString& name, const QByteArray& data);

    QString m_path;
    QString m_currentKey; // normalised, empty when none is open
    bool m_keyOpen = false;
};

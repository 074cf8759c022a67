#pragma once

#include <QByteArray>
#include <optional>

class CliArguments;
struct SoftEntryFields;

// The field options of set and fill, checked and converted to file bytes before the
// file is touched: a refusal leaves nothing half done.
class SoftEntryEdits {
public:
    // Throws CliError: a character code page 932 cannot hold or a Build that is no
    // integer (refused), a malformed date or on/off (usage).
    static SoftEntryEdits fromArguments(const CliArguments& args);
    bool any() const;
    // The given fields replace the entry's; the others stay as read.
    void applyTo(SoftEntryFields& entry) const;

private:
    std::optional<QByteArray> m_distinct, m_display, m_version, m_update, m_getAt;
    std::optional<qint32> m_build;
    std::optional<bool> m_downGrade;
};

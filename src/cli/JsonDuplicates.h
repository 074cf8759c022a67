#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// QJsonDocument keeps one of two members of the same name and says nothing, so a JSON
// that gives a member twice would be read by the order of its members. This scan of a
// text that QJsonDocument parsed finds the first member given twice in one object.
class JsonDuplicates {
public:
    // The place of the second copy, as "entries[2].build" (the root's members bare), or nothing.
    static std::optional<QString> first(const QByteArray& json);
};

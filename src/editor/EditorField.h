#pragma once

#include <QByteArray>

// The editor field that shows a key of the file, so that a finding about the key can be
// opened where it is mended. None for a key no field shows (and for a whole line or
// section): the editor's first field takes the keyboard then.
enum class EditorField {
    None,
    InfoVersion,
    Author,
    Url,
    InfoNotice,
    DistinctName,
    DisplayName,
    Build,
    Version,
    Update,
    GetAt,
    DownGrade,
    Notices,
};

// key as the file spells it; info tells the Info section from a soft entry.
EditorField editorFieldOf(bool info, const QByteArray& key);
// Whether a notice row of this target build is saved under the notice key.
bool noticeRowHoldsKey(const QByteArray& target, const QByteArray& key);

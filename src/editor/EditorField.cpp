/*
 * Maps a key of the file to the editor field that shows it, by matching the key against the Info
 * table or the soft-entry table with IniDocument::namesMatch. Notice keys of soft entries map to
 * the notices field. noticeRowHoldsKey checks whether a notice row of a given target would save
 * under a given key.
 */
#include "EditorField.h"

#include "editor/NoticeKeys.h"
#include "platform/IniDocument.h"

#include <span>

namespace {

struct KnownKey {
    const char* key;
    EditorField field;
};

const KnownKey infoFields[] = {{"Version", EditorField::InfoVersion},
                               {"Author", EditorField::Author},
                               {"URL", EditorField::Url},
                               {"Notice", EditorField::InfoNotice}};
const KnownKey softFields[] = {{"DistinctName", EditorField::DistinctName},
                               {"DisplayName", EditorField::DisplayName},
                               {"Build", EditorField::Build},
                               {"Version", EditorField::Version},
                               {"Update", EditorField::Update},
                               {"GetAt", EditorField::GetAt},
                               {"DownGrade", EditorField::DownGrade}};

} // namespace

EditorField editorFieldOf(bool info, const QByteArray& key) {
    if (key.isEmpty())
        return EditorField::None;
    // Returns the first table entry whose name matches. An empty key never reaches the tables.
    for (const KnownKey& known : info ? std::span<const KnownKey>(infoFields) : std::span<const KnownKey>(softFields))
        if (IniDocument::namesMatch(key, known.key))
            return known.field;
    // Numbered notice keys map to Notices only in soft entries; in Info only a key matching Notice
    // in the table has a field, and any other key gives None.
    if (!info && isNoticeKey(key))
        return EditorField::Notices;
    return EditorField::None;
}

bool noticeRowHoldsKey(const QByteArray& target, const QByteArray& key) {
    // Builds the key that a row of this target would be saved under, after trimming blanks from
    // the target, and compares it with namesMatch. A key that is no notice key never matches.
    return isNoticeKey(key) && IniDocument::namesMatch(noticeKeyAndValue(target.trimmed(), {}).key, key);
}

#pragma once

#include "editor/EntryChange.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <optional>

class IniDocument;

// What one try of a save did to the file held under its lock.
struct SaveOutcome {
    enum class Kind {
        Written,    // the change is in the file (a change of nothing leaves it alone)
        Conflicted, // nothing written: another program changed what the change writes
        FileGone,   // nothing written: the file is missing or empty
        Unnamed,    // nothing written: the soft entry would have no DistinctName
    };
    Kind kind = Kind::Written;
    // Written: the section the change went to (another than loaded after the entry moved).
    QByteArray section;
    // Conflicted: each of the file's changes the author's would write over, named.
    QList<EntryChange::Conflict> conflicts;
    // Conflicted: whether overwriting can write the author's entry: not when it stands
    // nowhere in the file, or stands twice, so it would land in another entry.
    bool overwriteOffered = true;
    // Written after re-creating a missing file: a new file with the whole entry.
    bool recreated = false;
};

// One author's edit of one section, from what was loaded (the base) to what his editor
// holds, and every decision about how it meets the file as it is at save time:
// - a save writes the change when the file changed nothing it writes (both sides' other
//   changes stay), else names each conflict and writes nothing;
// - an overwrite writes the author's values over exactly the conflicts he was shown;
//   anything else the file changed since is asked about again. When the entry moved
//   (its section holds another DistinctName) it goes to the section that holds the
//   loaded DistinctName now, and is not offered when none (or more than one) does;
// - a file found missing (or empty) is re-created only when asked to, with a new file's
//   [Info] and the whole entry as the editor shows it, as the file's first entry;
// - a soft entry without a DistinctName (as after taking the contents of a file that
//   lost the entry) is never written: the notifier and the list know an entry by it.
// Taking the file's contents (takeFile) is decided here too; the window only shows it.
class EntryEdit {
public:
    // The soft entry as the editor holds it: every row, hidden notices included.
    static EntryEdit soft(const LoadedSoftEntry& base, const SoftEntryFields& edited, const QList<EditedNotice>& rows);
    // The Info section: the given fields that differ from the base are written; shown
    // holds every field as the editor shows it, for a file made anew.
    static EntryEdit info(const LoadedInfo& base, const InfoEdit& edited, const InfoEdit& shown);

    const EntryChange& change() const { return m_change; }
    const QByteArray& section() const { return m_change.section(); }

    // A save under the lock: overwrites exactly the conflicts in accepted.
    SaveOutcome save(IniDocument& file, const QList<EntryChange::Conflict>& accepted = {}) const;
    // As save, into a file the caller knows to hold text, or means to write into even
    // when empty: never FileGone. Many saves into one document (as apply makes) decide
    // that once, instead of walking the whole document per save.
    SaveOutcome saveInto(IniDocument& file, const QList<EntryChange::Conflict>& accepted = {}) const;
    // A save that may make the file anew when it is missing or empty; a file another
    // program made meanwhile is saved into as save() does.
    SaveOutcome recreate(IniDocument& file) const;

    // What the editor holds of a loaded entry, as taking the file's contents needs it.
    struct EditorRow {
        std::optional<int> origin;     // the base notice it shows; none for an added row
        bool changed = false;          // its cells read otherwise than loaded
        std::optional<QByteArray> key; // the notice key it writes, when it reads as a notice
    };
    struct Editor {
        // Fields the author changed, by key (DistinctName ... GetAt, Build, DownGrade).
        QSet<QByteArray> editedFields;
        QList<EditorRow> rows;
    };
    // How a field comes out of taking the file's contents.
    enum class Field {
        Load,    // left alone by the author: the file's value, as no edit
        Replace, // edited, and the file changed it too: the file's value, undoably
        Keep,    // edited, the file did not change it: the author's edit stays
    };
    struct TakenRow {
        int editorRow = -1;        // the editor's row kept, or -1 for a row of the file
        std::optional<int> origin; // the notice of the new base it shows
        bool involved = false;     // part of a conflict: shown to the author
    };
    struct Taken {
        LoadedSoftEntry base; // the new base
        QList<TakenRow> rows; // the list's rows in order
        bool wholeEntry = false;
        Field field(const QByteArray& key) const;
        QSet<QByteArray> conflicted;
        QSet<QByteArray> edited;
    };
    // The file's contents taken into a soft entry's editor after conflicts: every field
    // the author left alone and every one that conflicted gets the file's value; his
    // other edits stay. A row he changed or added stays (as an added row when the file
    // changed its notice), beside the file's rows, so both sides' notices are in the list
    // and the next save keeps both or asks; the file's rows the author removed stay
    // removed. After the entry was replaced or lost, the file's entry comes in whole.
    static Taken takeFile(const LoadedSoftEntry& base, const LoadedSoftEntry& fresh, const Editor& editor,
                          const QList<EntryChange::Conflict>& conflicts);

    // Rows whose notices share a key: the file holds one message per key, so such rows
    // cannot be saved as they are. Each pair as indexes into rows, the later second.
    static std::optional<std::pair<int, int>> sameKeyRows(const QList<NoticeLine>& rows);

private:
    bool isUnnamed() const;

    EntryChange m_change;
    // Written whole into a new file: the entry's fields and rows, or the Info fields.
    std::optional<SoftEntryFields> m_softWhole;
    QList<NoticeLine> m_softRows;
    std::optional<InfoEdit> m_infoWhole;
};

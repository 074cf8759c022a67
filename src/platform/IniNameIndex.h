#pragma once

#include <QList>
#include <limits>

// Finds entries (sections, or a section's lines) by the hash of their names: each hash
// leads to the first entry of that hash, and each entry links to the next one of the
// same hash, in the order they were added. Names that differ can share a hash, so a
// caller compares the names of the entries it walks. An open-addressed table of plain
// integers, so that adding an entry allocates nothing most of the time.
class IniNameIndex {
public:
    static constexpr quint32 none = std::numeric_limits<quint32>::max();

    // The first entry of that hash, or none.
    quint32 head(quint32 hash) const;
    // The entry after this one of the same hash, or none.
    quint32 next(quint32 entry) const { return m_next[entry]; }

    // Makes room for entries 0 to count - 1, none of them in any chain.
    void reset(qsizetype count);
    // Makes room for one more entry at the end, or at position at, moving the links
    // of the entries from there on (not the entries they point to).
    void appendSlot() { m_next.append(none); }
    void insertSlot(qsizetype at) { m_next.insert(at, none); }
    // Puts an entry, which has a slot, at the end of its hash's chain.
    void add(quint32 hash, quint32 entry);
    // Takes room for that many entries and hashes.
    void reserve(qsizetype count);
    // How many entries have a slot.
    qsizetype slotCount() const { return m_next.size(); }
    // Asks for the bucket of that hash to be fetched into the cache, for an add soon.
    void prefetch(quint32 hash) const;

private:
    struct Bucket {
        quint32 hash = 0;
        quint32 first = none; // none marks an empty bucket
    };
    qsizetype bucketOf(quint32 hash) const;
    qsizetype homeOf(quint32 hash) const;
    void grow();

    QList<Bucket> m_buckets; // a power of two of them, at most half used
    qsizetype m_used = 0;
    QList<quint32> m_next;
};

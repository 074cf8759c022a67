/*
 * Keeps one bucket per distinct hash in an open-addressed table whose size is a power of two,
 * probed forward from a home taken from the top bits of the multiplied hash. A bucket holds the
 * first entry of its chain, and m_next links the rest. add grows the table before it passes half
 * full.
 */
#include "IniNameIndex.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace {

// Spreads the bits of a name's hash, whose low bits alone tell similar names apart badly.
quint32 mixed(quint32 hash) {
    return hash * 0x9E3779B1u;
}

} // namespace

qsizetype IniNameIndex::homeOf(quint32 hash) const {
    // The top bits of the product, as many as the size's power of two: with 16 buckets countr_zero
    // gives 4 and the shift 28, so homes run 0 to 15. With no buckets the shift would be negative,
    // so head and prefetch check for an empty table, and add grows first.
    return qsizetype(mixed(hash) >> (32 - std::countr_zero(quint64(m_buckets.size()))));
}

void IniNameIndex::prefetch(quint32 hash) const {
    if (!m_buckets.isEmpty())
        __builtin_prefetch(m_buckets.constData() + homeOf(hash));
}

qsizetype IniNameIndex::bucketOf(quint32 hash) const {
    const qsizetype mask = m_buckets.size() - 1;
    qsizetype i = homeOf(hash) & mask;
    // Stops at the bucket of this very hash, or at the first empty one, where that hash would go.
    while (m_buckets[i].first != none && m_buckets[i].hash != hash)
        i = (i + 1) & mask;
    return i;
}

quint32 IniNameIndex::head(quint32 hash) const {
    return m_buckets.isEmpty() ? none : m_buckets[bucketOf(hash)].first;
}

void IniNameIndex::reset(qsizetype count) {
    m_buckets.clear();
    m_used = 0;
    m_next.fill(none, count);
}

void IniNameIndex::add(quint32 hash, quint32 entry) {
    if ((m_used + 1) * 2 > m_buckets.size())
        grow();
    Bucket& bucket = m_buckets[bucketOf(hash)];
    if (bucket.first == none) {
        bucket = {hash, entry};
        ++m_used;
        return;
    }
    // Walks to the chain's end, so a chain keeps its entries in the order they were added.
    quint32 last = bucket.first;
    while (m_next[last] != none)
        last = m_next[last];
    m_next[last] = entry;
}

void IniNameIndex::reserve(qsizetype count) {
    // Growing by at least half, so that asking for one more each time costs little.
    if (count > m_next.capacity())
        m_next.reserve(std::max(count, m_next.capacity() * 3 / 2));
    if (count * 2 > m_buckets.size()) {
        const QList<Bucket> old = std::exchange(m_buckets, QList<Bucket>(qsizetype(std::bit_ceil(quint64(count * 2)))));
        for (const Bucket& bucket : old) {
            if (bucket.first != none)
                m_buckets[bucketOf(bucket.hash)] = bucket;
        }
    }
}

void IniNameIndex::grow() {
    reserve(std::max<qsizetype>(8, m_buckets.size()));
}

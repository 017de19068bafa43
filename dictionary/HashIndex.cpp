#include "dictionary/HashIndex.h"

namespace {

// Slots for count entries: at most half full.
std::size_t SlotsFor(std::size_t count)
{
    std::size_t size = 16;
    while (size < count * 2)
        size *= 2;
    return size;
}

} // namespace

void HashIndex::Prefetch(std::size_t hash) const
{
    const Part& part = m_parts[PartOf(hash)];
    const std::size_t first = part.offset + (hash & part.mask);
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(m_fingerprints.data() + first);
    __builtin_prefetch(m_values.data() + first);
#else
    (void)first;
#endif
}

void HashIndex::Reset(std::size_t count, const std::vector<std::size_t>& hashes)
{
    // Parts of about 2048 entries: small enough for the cache, few enough to be cheap.
    m_partBits = 0;
    while (m_partBits < 20 && (count >> (m_partBits + 1)) >= 2048)
        ++m_partBits;
    std::vector<std::size_t> counts(std::size_t(1) << m_partBits, 0);
    for (const std::size_t hash : hashes)
        ++counts[PartOf(hash)];
    m_parts.assign(counts.size(), Part{});
    std::size_t total = 0;
    for (std::size_t p = 0; p < counts.size(); ++p) {
        const std::size_t size = SlotsFor(counts[p]);
        m_parts[p].offset = total;
        m_parts[p].mask = size - 1;
        total += size;
    }
    m_fingerprints.assign(total, 0);
    m_values.assign(total, 0);
}

void HashIndex::Write(std::size_t slot, std::uint32_t value, std::size_t hash)
{
    m_fingerprints[slot] = FingerprintOf(hash);
    m_values[slot] = value;
    ++m_parts[PartOf(hash)].count;
}

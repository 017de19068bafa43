#include "dictionary/HashIndex.h"

#include <algorithm>

#include "text/WorkerThreads.h"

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

bool IndexFirstOfEqual(HashIndex& index, const std::vector<std::size_t>& hashes, unsigned threads,
                       const std::function<std::uint32_t(std::size_t row)>& valueOf,
                       const std::function<bool(std::uint32_t value, std::size_t row)>& isEqual,
                       std::vector<std::uint8_t>& drop)
{
    const std::size_t rows = hashes.size();
    index.Reset(rows, hashes);
    // Rows sorted by part, each part in row order, so the first of equal rows comes first,
    // and the parts can be built on several threads at once.
    std::vector<std::size_t> start(index.PartCount() + 1, 0);
    for (const std::size_t hash : hashes)
        ++start[index.PartOf(hash) + 1];
    for (std::size_t p = 1; p < start.size(); ++p)
        start[p] += start[p - 1];
    std::vector<std::uint32_t> order(rows);
    {
        std::vector<std::size_t> next(start.begin(), start.end() - 1);
        for (std::size_t row = 0; row < rows; ++row)
            order[next[index.PartOf(hashes[row])]++] = static_cast<std::uint32_t>(row);
    }
    drop.assign(rows, 0);
    ParallelFor(threads, index.PartCount(), [&](std::size_t firstPart, std::size_t endPart) {
        for (std::size_t i = start[firstPart]; i < start[endPart]; ++i) {
            const std::uint32_t row = order[i];
            const HashIndex::Slot slot =
                index.Probe(hashes[row], [&](std::uint32_t value) { return isEqual(value, row); });
            if (slot.found)
                drop[row] = 1;
            else
                index.Write(slot.index, valueOf(row), hashes[row]);
        }
    });
    return std::find(drop.begin(), drop.end(), 1) != drop.end();
}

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

namespace {

// Row numbers grouped by the part of the index their hash falls in, each part in row order:
// rows start[p] .. start[p + 1] of order are part p's.
struct RowsByPart {
    std::vector<std::size_t> start;
    std::vector<std::uint32_t> order;

    RowsByPart(const HashIndex& index, const std::vector<std::size_t>& hashes)
        : start(index.PartCount() + 1, 0), order(hashes.size())
    {
        for (const std::size_t hash : hashes)
            ++start[index.PartOf(hash) + 1];
        for (std::size_t p = 1; p < start.size(); ++p)
            start[p] += start[p - 1];
        std::vector<std::size_t> next(start.begin(), start.end() - 1);
        for (std::size_t row = 0; row < hashes.size(); ++row)
            order[next[index.PartOf(hashes[row])]++] = static_cast<std::uint32_t>(row);
    }
};

} // namespace

bool IndexFirstOfEqual(HashIndex& index, const std::vector<std::size_t>& hashes, unsigned threads,
                       const std::function<std::uint32_t(std::size_t row)>& valueOf,
                       const std::function<bool(std::uint32_t value, std::size_t row)>& isEqual,
                       std::vector<std::uint8_t>& drop)
{
    const std::size_t rows = hashes.size();
    index.Reset(rows, hashes);
    // Rows sorted by part, each part in row order, so the first of equal rows comes first,
    // and the parts can be built on several threads at once.
    const RowsByPart parts(index, hashes);
    drop.assign(rows, 0);
    ParallelFor(threads, index.PartCount(), [&](std::size_t firstPart, std::size_t endPart) {
        for (std::size_t i = parts.start[firstPart]; i < parts.start[endPart]; ++i) {
            const std::uint32_t row = parts.order[i];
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

bool DropLaterEqual(const std::vector<std::size_t>& hashes, unsigned threads,
                    const std::function<bool(std::size_t earlier, std::size_t row)>& isEqual,
                    std::vector<std::uint8_t>& drop)
{
    // The parts of a full index, without its slots; each part is indexed alone.
    HashIndex layout;
    layout.Reset(hashes.size());
    const RowsByPart parts(layout, hashes);
    drop.assign(hashes.size(), 0);
    ParallelFor(threads, layout.PartCount(), [&](std::size_t firstPart, std::size_t endPart) {
        HashIndex part;
        std::vector<std::size_t> partHashes;
        for (std::size_t p = firstPart; p < endPart; ++p) {
            partHashes.clear();
            for (std::size_t i = parts.start[p]; i < parts.start[p + 1]; ++i)
                partHashes.push_back(hashes[parts.order[i]]);
            part.Reset(partHashes.size(), partHashes);
            for (std::size_t i = parts.start[p]; i < parts.start[p + 1]; ++i) {
                const std::uint32_t row = parts.order[i];
                const HashIndex::Slot slot =
                    part.Probe(hashes[row], [&](std::uint32_t earlier) { return isEqual(earlier, row); });
                if (slot.found)
                    drop[row] = 1;
                else
                    part.Write(slot.index, row, hashes[row]);
            }
        }
    });
    return std::find(drop.begin(), drop.end(), 1) != drop.end();
}

#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

/// An open-addressing index from hashes to 32-bit values (what a value names is the owner's
/// business), split by the top bits of the hash into parts small enough to stay in the
/// cache while a large file is indexed. A slot has a one-byte fingerprint of the hash
/// (0: free) and, apart, its value: probing reads the small fingerprints only, and most keys
/// a translation tries are not there. The index never compares texts itself: Probe asks the
/// caller whether a candidate is the one it looks for.
class HashIndex {
public:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    /// Where a probe ended: at the slot that matched (found) or at the free slot where the
    /// key would go.
    struct Slot {
        std::size_t index;
        bool found;
    };

    bool Empty() const { return m_parts.empty(); }
    std::uint32_t Value(std::size_t slot) const { return m_values[slot]; }
    void SetValue(std::size_t slot, std::uint32_t value) { m_values[slot] = value; }

    /// The probe every operation goes through: from hash's first slot, each used slot with
    /// hash's fingerprint is offered to isMatch(value) until it says yes or a free slot ends
    /// the search. The index must not be Empty().
    template <class IsMatch>
    Slot Probe(std::size_t hash, IsMatch isMatch) const
    {
        const Part& part = m_parts[PartOf(hash)];
        const std::uint8_t fingerprint = FingerprintOf(hash);
        const std::uint8_t* fingerprints = m_fingerprints.data() + part.offset;
        for (std::size_t i = hash & part.mask;; i = (i + 1) & part.mask) {
            const std::uint8_t f = fingerprints[i];
            if (f == 0)
                return Slot{part.offset + i, false};
            if (f == fingerprint && isMatch(m_values[part.offset + i]))
                return Slot{part.offset + i, true};
        }
    }
    /// The slot whose value isMatch accepts, or kNone.
    template <class IsMatch>
    std::size_t Find(std::size_t hash, IsMatch isMatch) const
    {
        if (Empty())
            return kNone;
        const Slot slot = Probe(hash, isMatch);
        return slot.found ? slot.index : kNone;
    }
    /// Hints that hash's first slot is probed soon (its fingerprint and value).
    void Prefetch(std::size_t hash) const;

    /// Adds a value, growing its part when it is half full. hashOf(value) gives the hash
    /// of a value already in the index, to move it when its part grows.
    template <class HashOf>
    void Insert(std::uint32_t value, std::size_t hash, HashOf hashOf)
    {
        if (m_parts.empty())
            Reset(0);
        Part& part = m_parts[PartOf(hash)];
        if ((part.count + 1) * 2 > part.mask + 1) {
            // The part moves to a new region of twice the size at the end; the old one is
            // left unused. Its entries are hashed again from their texts, which is rare.
            const Part old = part;
            const std::size_t size = (old.mask + 1) * 2;
            part = Part{m_fingerprints.size(), size - 1, 0};
            m_fingerprints.resize(part.offset + size, 0);
            m_values.resize(part.offset + size, 0);
            for (std::size_t i = 0; i <= old.mask; ++i)
                if (m_fingerprints[old.offset + i] != 0)
                    Add(m_values[old.offset + i], hashOf(m_values[old.offset + i]));
        }
        Add(value, hash);
    }

    /// Empties the index and lays it out for hashes: parts of about 2048 entries, each at
    /// most half full once all of them are in. Values then go in with Add.
    void Reset(std::size_t count, const std::vector<std::size_t>& hashes = {});
    /// Adds a value at the free slot its probe ends at (no growing, no test for a match).
    void Add(std::uint32_t value, std::size_t hash) { Write(Probe(hash, Never).index, value, hash); }
    /// The one writer of a slot: slot must be the free slot a probe of hash ended at.
    void Write(std::size_t slot, std::uint32_t value, std::size_t hash);

    /// The part a hash falls in: for adding values part by part.
    std::size_t PartOf(std::size_t hash) const
    {
        return m_partBits == 0 ? 0 : static_cast<std::size_t>(static_cast<std::uint64_t>(hash) >> (64 - m_partBits));
    }
    std::size_t PartCount() const { return m_parts.size(); }

private:
    static bool Never(std::uint32_t) { return false; }
    // Bits 32-39 of the hash; 0 marks a free slot, so it becomes 1.
    static std::uint8_t FingerprintOf(std::size_t hash)
    {
        const auto fingerprint = static_cast<std::uint8_t>(static_cast<std::uint64_t>(hash) >> 32);
        return fingerprint == 0 ? 1 : fingerprint;
    }

    struct Part {
        std::size_t offset = 0;
        std::size_t mask = 0;
        std::size_t count = 0;
    };
    std::vector<std::uint8_t> m_fingerprints;
    std::vector<std::uint32_t> m_values;
    std::vector<Part> m_parts;
    unsigned m_partBits = 0;
};

/// Indexes rows 0..n-1 by their hashes on up to threads threads, the parts of the index at
/// once, each in row order: row r goes in with the value valueOf(r) unless a row before it
/// is equal (isEqual(value in the index, r)); then drop[r] is 1. drop gets one mark per row.
/// Returns whether any row was dropped.
bool IndexFirstOfEqual(HashIndex& index, const std::vector<std::size_t>& hashes, unsigned threads,
                       const std::function<std::uint32_t(std::size_t row)>& valueOf,
                       const std::function<bool(std::uint32_t value, std::size_t row)>& isEqual,
                       std::vector<std::uint8_t>& drop);

/// Marks in drop (one mark per row) every row that a row before it is equal to
/// (isEqual(earlier, row)), comparing only rows of equal hash parts, on up to threads
/// threads. Needs no lasting index: each part is indexed on its own and let go. Returns
/// whether any row was marked.
bool DropLaterEqual(const std::vector<std::size_t>& hashes, unsigned threads,
                    const std::function<bool(std::size_t earlier, std::size_t row)>& isEqual,
                    std::vector<std::uint8_t>& drop);

/*
 * Measures the edit distance between one fixed key and many texts, updating up to 64 rows of the
 * distance table per word operation. The constructor turns the key into bit masks, where bit i of
 * a code point's masks is set when the key holds that code point at i. Within walks a text, gets
 * each code point's masks from Matches and moves one table column forward. The masks stay
 * unchanged after construction; the working column is per thread.
 */
#include "suggest/BoundedDistance.h"

#include "text/Text.h"

#include <algorithm>

BoundedDistance::BoundedDistance(std::u32string_view key)
    : m_length(key.size()), m_words((key.size() + 63) / 64), m_ascii(128 * m_words), m_none(m_words)
{
    std::vector<char32_t> others;
    for (char32_t c : key)
        if (c >= 128)
            others.push_back(c);
    std::sort(others.begin(), others.end());
    others.erase(std::unique(others.begin(), others.end()), others.end());
    m_otherMasks.assign(others.size() * m_words, 0);
    for (std::size_t i = 0; i < others.size(); ++i)
        m_others.emplace_back(others[i], i * m_words);
    for (std::size_t i = 0; i < key.size(); ++i) {
        std::uint64_t* masks;
        if (key[i] < 128) {
            masks = &m_ascii[key[i] * m_words];
        } else {
            // The search cannot miss, since every such code point of the key was collected above.
            // Offset 0 sorts no later than the stored pair, so lower_bound lands on it.
            const auto found =
                std::lower_bound(m_others.begin(), m_others.end(), std::make_pair(key[i], std::size_t{0}));
            masks = &m_otherMasks[found->second];
        }
        masks[i / 64] |= std::uint64_t{1} << (i % 64);
    }
}

const std::uint64_t* BoundedDistance::Matches(char32_t c) const
{
    if (c < 128)
        return &m_ascii[c * m_words];
    const auto found = std::lower_bound(m_others.begin(), m_others.end(), std::make_pair(c, std::size_t{0}));
    // All-zero masks: the code point matches no row, and Within needs no special case.
    if (found == m_others.end() || found->first != c)
        return m_none.data();
    return &m_otherMasks[found->second];
}

std::optional<std::size_t> BoundedDistance::Within(std::u16string_view text, std::size_t textLength,
                                                   std::size_t bound) const
{
    const std::size_t gap = m_length > textLength ? m_length - textLength : textLength - m_length;
    if (gap > bound)
        return std::nullopt;
    // An empty key has no blocks, and m_length - 1 below would wrap. The gap, here textLength, has
    // already passed the bound.
    if (m_length == 0)
        return textLength;
    // The vertical differences of the table's column, one bit per key code point, kept per
    // block of 64: positive (pv) and negative (mv). score is the last row's value.
    thread_local std::vector<std::uint64_t> columns;
    columns.assign(2 * m_words, 0);
    std::uint64_t* pv = columns.data();
    std::uint64_t* mv = pv + m_words;
    // Before any text the column reads 0, 1, 2 and so on, so each vertical difference is +1 and
    // the last row equals m_length.
    std::fill(pv, pv + m_words, ~std::uint64_t{0});
    // For a key of 70 code points the last row is bit 5 of the second block.
    const std::uint64_t last = std::uint64_t{1} << ((m_length - 1) % 64);
    std::size_t score = m_length;
    std::size_t done = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
            ++i;
        }
        const std::uint64_t* eqs = Matches(c);
        int carry = 1; // the first row grows by one per text code point
        for (std::size_t w = 0; w < m_words; ++w) {
            std::uint64_t eq = eqs[w];
            const std::uint64_t p = pv[w];
            const std::uint64_t m = mv[w];
            const std::uint64_t xv = eq | m;
            // A decrease coming from the block before acts like a match in the lowest row. It is
            // added after xv is taken, because xv must hold only this block's own matches.
            if (carry < 0)
                eq |= 1;
            const std::uint64_t xh = (((eq & p) + p) ^ p) | eq;
            std::uint64_t ph = m | ~(xh | p);
            std::uint64_t mh = p & xh;
            const std::uint64_t top = w + 1 == m_words ? last : std::uint64_t{1} << 63;
            const int out = (ph & top) ? 1 : ((mh & top) ? -1 : 0);
            ph <<= 1;
            mh <<= 1;
            if (carry < 0)
                mh |= 1;
            else if (carry > 0)
                ph |= 1;
            pv[w] = mh | ~(xv | ph);
            mv[w] = ph & xv;
            carry = out;
        }
        score = carry > 0 ? score + 1 : (carry < 0 ? score - 1 : score);
        ++done;
        // Each later code point moves the last row by at most one.
        const std::size_t left = textLength - done;
        // With bound 2, score 6 and 3 code points left, the end value is at least 3, so the text
        // is given up. An understated textLength would make left wrap.
        if (score > bound + left)
            return std::nullopt;
    }
    if (score > bound)
        return std::nullopt;
    return score;
}

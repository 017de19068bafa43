#pragma once
// The bit-parallel Levenshtein distance of one key against many texts (Myers' algorithm with
// Hyyrö's blocks for keys longer than 64 code points), stopping as soon as the distance is
// known to pass a bound.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

class BoundedDistance {
public:
    /// Prepares the key (code points); the object is then only read by Within.
    explicit BoundedDistance(std::u32string_view key);
    /// The distance between the key and text (UTF-16, a surrogate pair one code point) when
    /// it is at most bound, else nothing. text has textLength code points.
    std::optional<std::size_t> Within(std::u16string_view text, std::size_t textLength, std::size_t bound) const;

private:
    const std::uint64_t* Matches(char32_t c) const;

    std::size_t m_length;
    std::size_t m_words;
    std::vector<std::uint64_t> m_ascii;                     // m_words masks for each code point below 128
    std::vector<std::pair<char32_t, std::size_t>> m_others; // code point, offset in m_otherMasks; sorted
    std::vector<std::uint64_t> m_otherMasks;
    std::vector<std::uint64_t> m_none;
};

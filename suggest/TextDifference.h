#pragma once
// Where a suggested text differs from the text it was found for, to show the differences.
#include <cstddef>
#include <string_view>
#include <vector>

/// A run of code units of a text: [begin, begin + length).
struct TextRun {
    std::size_t begin = 0;
    std::size_t length = 0;
    bool operator==(const TextRun&) const = default;
};

/// Texts whose lengths multiply to more than this are not aligned: the whole text differs.
inline constexpr std::size_t kMaxAlignedCells = 4'000'000;

/// The runs of text (ascending, neither empty nor touching) that a longest common subsequence
/// with other leaves out: what is new or changed in text. Code units are compared as they are
/// (case counts, since the user sees it); a run never splits a surrogate pair.
std::vector<TextRun> DifferingRuns(std::u16string_view text, std::u16string_view other);

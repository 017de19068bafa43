#include "suggest/TextDifference.h"

#include <algorithm>
#include <cstdint>

namespace {

bool IsHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Marks of the units of text that a longest common subsequence with other keeps.
std::vector<std::uint8_t> CommonUnits(std::u16string_view text, std::u16string_view other)
{
    const std::size_t n = text.size(), m = other.size();
    // suffix[i][j]: the length of the longest common subsequence of text[i..] and other[j..];
    // bounded by min(n, m), which the cell limit keeps within 16 bits.
    std::vector<std::uint16_t> suffix((n + 1) * (m + 1), 0);
    const auto at = [m](std::size_t i, std::size_t j) { return i * (m + 1) + j; };
    for (std::size_t i = n; i-- > 0;)
        for (std::size_t j = m; j-- > 0;)
            suffix[at(i, j)] = text[i] == other[j] ? std::uint16_t(suffix[at(i + 1, j + 1)] + 1)
                                                   : std::max(suffix[at(i + 1, j)], suffix[at(i, j + 1)]);
    std::vector<std::uint8_t> kept(n, 0);
    for (std::size_t i = 0, j = 0; i < n && j < m;) {
        if (text[i] == other[j]) {
            kept[i] = 1;
            ++i;
            ++j;
        } else if (suffix[at(i + 1, j)] >= suffix[at(i, j + 1)]) {
            ++i;
        } else {
            ++j;
        }
    }
    return kept;
}

} // namespace

std::vector<TextRun> DifferingRuns(std::u16string_view text, std::u16string_view other)
{
    if (text.empty())
        return {};
    const std::size_t n = text.size(), m = other.size();
    std::vector<std::uint8_t> kept;
    if (m != 0 && n <= kMaxAlignedCells / m)
        kept = CommonUnits(text, other);
    else
        kept.assign(n, 0);
    // Half a code point kept is no code point kept.
    for (std::size_t i = 0; i + 1 < n; ++i)
        if (IsHighSurrogate(text[i]) && IsLowSurrogate(text[i + 1]) && kept[i] != kept[i + 1])
            kept[i] = kept[i + 1] = 0;
    std::vector<TextRun> runs;
    for (std::size_t i = 0; i < n; ++i) {
        if (kept[i])
            continue;
        if (!runs.empty() && runs.back().begin + runs.back().length == i)
            ++runs.back().length;
        else
            runs.push_back({i, 1});
    }
    return runs;
}

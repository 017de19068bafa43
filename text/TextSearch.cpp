/*
 * Decides whether one cell matches: the empty needle is settled first, then whole or partial,
 * exact or A-Z-folded comparison is chosen.
 */
#include "TextSearch.h"

#include "Text.h"

namespace {

// Indexes b up to a.size(), so both must have equal length.
bool EqualFolded(std::u16string_view a, std::u16string_view b)
{
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldAZ(a[i]) != FoldAZ(b[i]))
            return false;
    return true;
}

// The needle must not be empty, since needle[0] is read.
bool ContainsFolded(std::u16string_view text, std::u16string_view needle)
{
    if (needle.size() > text.size())
        return false;
    // Scan for the first unit in either case; compare the rest only there.
    const char16_t first = FoldAZ(needle[0]);
    const std::u16string_view rest = needle.substr(1);
    // The size check above keeps this from wrapping; 5 units and a needle of 2 give 3.
    const std::size_t last = text.size() - needle.size();
    for (std::size_t i = 0; i <= last; ++i)
        if (FoldAZ(text[i]) == first && EqualFolded(rest, text.substr(i + 1, rest.size())))
            return true;
    return false;
}

} // namespace

bool CellMatches(std::u16string_view text, const FindOptions& options)
{
    const std::u16string_view needle = options.strNeedle;
    if (needle.empty())
        return options.bWholeCell && text.empty();
    if (options.bWholeCell)
        return text.size() == needle.size() && (options.bMatchCase ? text == needle : EqualFolded(text, needle));
    return options.bMatchCase ? text.find(needle) != std::u16string_view::npos : ContainsFolded(text, needle);
}

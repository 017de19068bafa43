/*
 * Sums the tallies kept per lookup result and words them as a one-line summary. Both public
 * formatters hand their own wording to FormatSummary, which takes the numbers from the counts.
 */
#include "report/ResultCounts.h"

#include <string_view>

std::uint64_t ResultCounts::Entries() const
{
    std::uint64_t total = 0;
    for (const std::uint64_t count : m_counts)
        total += count;
    return total;
}

// NotTranslated() is Entries() less this sum, so a result left out here counts as still to be
// translated.
std::uint64_t ResultCounts::Translated() const
{
    return Count(MenuTextResult::Exact) + Count(MenuTextResult::NoAmpersand) + Count(MenuTextResult::NoCtrlSuffix) +
           Count(MenuTextResult::NoTabSuffix);
}

namespace {

// The counts with the words that follow each; the two formats differ only in the words.
std::string FormatSummary(const ResultCounts& counts, const std::array<std::string_view, 4>& ways, std::string_view end)
{
    const auto number = [](std::uint64_t n) { return std::to_string(n); };
    std::string text = number(counts.Entries()) + " entries: " + number(counts.Translated()) + " translated (";
    // Paired with ways by index, so this order and the word lists of both callers must change
    // together.
    const MenuTextResult results[] = {MenuTextResult::Exact, MenuTextResult::NoAmpersand, MenuTextResult::NoCtrlSuffix,
                                      MenuTextResult::NoTabSuffix};
    for (std::size_t i = 0; i < ways.size(); ++i) {
        if (i > 0)
            text += ", ";
        text += number(counts.Count(results[i]));
        text += ' ';
        text += ways[i];
    }
    // With 3 exact, 1 no-ampersand and 2 untranslated, the batch text reads "6 entries: 4
    // translated (3 exact, 1 no-ampersand, 0 no-ctrl-suffix, 0 no-tab-suffix), 2 untranslated, 0
    // missing".
    text += "), " + number(counts.Count(MenuTextResult::Untranslated)) + " untranslated, " +
            number(counts.Count(MenuTextResult::Missing)) + " missing";
    text += end;
    return text;
}

} // namespace

std::string FormatBatchSummary(const ResultCounts& counts)
{
    return FormatSummary(counts, {"exact", "no-ampersand", "no-ctrl-suffix", "no-tab-suffix"}, "");
}

std::string FormatWindowSummary(const ResultCounts& counts)
{
    return FormatSummary(
        counts, {"exact", "without \"&\"", "without the \"\\tCtrl\" shortcut", "without the \"\\t \" suffix"}, ".");
}

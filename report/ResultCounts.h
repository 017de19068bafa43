#pragma once
// How many entries of a translation ended with each result, and the sentences that say so.
#include <array>
#include <cstdint>
#include <string>

#include "dictionary/MenuTextMatch.h"

class ResultCounts {
public:
    void Add(MenuTextResult result) { ++m_counts[static_cast<std::size_t>(result)]; }
    std::uint64_t Count(MenuTextResult result) const { return m_counts[static_cast<std::size_t>(result)]; }
    /// Every entry line.
    std::uint64_t Entries() const;
    /// The entries with one of the four translated results.
    std::uint64_t Translated() const;
    /// Untranslated and missing entries: the keys still to be translated.
    std::uint64_t NotTranslated() const { return Entries() - Translated(); }

private:
    std::array<std::uint64_t, 6> m_counts{};
};

/// "<n> entries: <t> translated (<e> exact, <a> no-ampersand, <c> no-ctrl-suffix, <s>
/// no-tab-suffix), <u> untranslated, <m> missing": the batch run's summary after its path.
std::string FormatBatchSummary(const ResultCounts& counts);
/// The same for the dictionary window, in words: "<n> entries: <t> translated (<e> exact,
/// <a> without "&", <c> without the "\tCtrl" shortcut, <s> without the "\t " suffix), <u>
/// untranslated, <m> missing."
std::string FormatWindowSummary(const ResultCounts& counts);

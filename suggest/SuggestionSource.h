#pragma once
// The rows suggestions come from (the grid's rows as they were at one moment, a translation
// memory file) with their index, and the best lines of several of them for one text.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/DictionaryStore.h"
#include "suggest/SuggestionIndex.h"

class SuggestionSource {
public:
    /// Builds the index of rows (slow for many rows: on a worker thread) on up to `threads`
    /// threads; origin is what a line shows as where it came from.
    SuggestionSource(std::u16string origin, DictionaryStore rows, unsigned threads);

    const std::u16string& Origin() const { return m_strOrigin; }
    const DictionaryStore& Rows() const { return m_rows; }
    const SuggestionIndex& Index() const { return m_index; }

private:
    std::u16string m_strOrigin;
    DictionaryStore m_rows;
    SuggestionIndex m_index;
};

/// One suggestion as the pane shows it, with its texts copied, so it outlives its source.
struct SuggestionLine {
    int score = 0;
    std::size_t source = 0; ///< the position of its source in the list asked
    std::uint32_t row = 0;  ///< its row in that source
    std::u16string english;
    std::u16string translated;
    std::u16string origin;
    bool operator==(const SuggestionLine&) const = default;
};

/// The best `count` suggestions for key among the sources (each queried with query, less the
/// rows skipRows[i] names for source i, when given): best first, equal scores in the order
/// of the sources, then of the rows.
std::vector<SuggestionLine> SuggestFromSources(std::u16string_view key,
                                               const std::vector<std::shared_ptr<const SuggestionSource>>& sources,
                                               const std::vector<std::vector<std::uint32_t>>& skipRows = {},
                                               const SuggestionQuery& query = {});

/// The best suggestion for each of texts among the sources (nothing where none reaches the
/// query's minimum), worked on up to `threads` threads; the same answers on any number.
std::vector<std::optional<SuggestionLine>> BestSuggestions(
    const std::vector<std::u16string>& texts, const std::vector<std::shared_ptr<const SuggestionSource>>& sources,
    unsigned threads, const SuggestionQuery& query = {});

/// The Level of a row filled in from a suggestion: "suggested <score>: <english>".
std::u16string SuggestedLevel(const SuggestionLine& line);

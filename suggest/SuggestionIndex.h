#pragma once
// Suggestions for a text without a translation: the rows whose English Text comes closest
// to it, found exactly (the same list as comparing the text with every row) but without
// comparing with every row.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

class DictionaryStore;

/// One match: its score (1-100) and the row it came from, as the index numbered its rows.
struct Suggestion {
    int score = 0;
    std::uint32_t row = 0;
    bool operator==(const Suggestion&) const = default;
};

/// What a query asks for.
struct SuggestionQuery {
    static constexpr int kDefaultMinimum = 75;
    static constexpr std::size_t kDefaultCount = 5;
    int minimum = kDefaultMinimum;       ///< the lowest score kept, 1-100
    std::size_t count = kDefaultCount;   ///< at most this many suggestions
    std::vector<std::uint32_t> skipRows; ///< rows never suggested, ascending (the row itself, changed rows)
};

/// Normalised forms longer than this many code points take no part in matching (as key or
/// as row), so the work per pair stays bounded.
inline constexpr std::size_t kMaxMatchedCodePoints = 10000;

/// The rows' texts while an index is built. Called from several threads at once, so they
/// must only read; the views need to live only until the call returns.
using SuggestionRowText = std::function<std::u16string_view(std::size_t row)>;

/// An index over the English Texts of rows, built once and then only read: Query may be
/// called from any number of threads at the same time. The index keeps its own copy of what
/// it needs, so the rows may change or go afterwards; for rows that changed, a caller skips
/// them (SuggestionQuery::skipRows) and queries a small index of their new texts beside it,
/// or builds a new index (in the background: building does not touch an old index).
class SuggestionIndex {
public:
    /// An index without rows: every query gives nothing.
    SuggestionIndex();
    /// Rows 0 to rows-1; only a row with a non-empty translated text is a candidate.
    /// Works on up to `threads` threads.
    SuggestionIndex(std::size_t rows, const SuggestionRowText& english, const SuggestionRowText& translated,
                    unsigned threads);
    ~SuggestionIndex();
    SuggestionIndex(SuggestionIndex&&) noexcept;
    SuggestionIndex& operator=(SuggestionIndex&&) noexcept;

    /// The index of a dictionary's rows, numbered as the store numbers them.
    static SuggestionIndex OfStore(const DictionaryStore& store, unsigned threads);

    /// The candidates of key (a text as it stands; it is normalised here) with a score of at
    /// least query.minimum, best first, equal scores in row order, at most query.count.
    /// A key whose normalised form is empty or too long gets nothing.
    std::vector<Suggestion> Query(std::u16string_view key, const SuggestionQuery& query = {}) const;

    /// The rows the index holds, candidates or not.
    std::size_t Rows() const;
    /// Bytes the index holds on the heap.
    std::size_t MemoryBytes() const;

private:
    struct Data;
    std::unique_ptr<Data> m_data;
};

/// The same list as SuggestionIndex::Query found by comparing key with every row by the plain
/// table: the reference the index is tested against, and fine for a handful of rows.
std::vector<Suggestion> SuggestionsByEveryRow(std::u16string_view key, std::size_t rows,
                                              const SuggestionRowText& english, const SuggestionRowText& translated,
                                              const SuggestionQuery& query = {});

/// A suggestion with the number of the source (index) it came from.
struct SourcedSuggestion {
    int score = 0;
    std::size_t source = 0;
    std::uint32_t row = 0;
    bool operator==(const SourcedSuggestion&) const = default;
};

/// The best `count` of several sources' lists (each as Query gave it): best first, equal
/// scores in the order of the sources, then of the rows.
std::vector<SourcedSuggestion> MergeSuggestions(const std::vector<std::vector<Suggestion>>& bySource,
                                                std::size_t count = SuggestionQuery::kDefaultCount);

#include "suggest/SuggestionIndex.h"

#include "dictionary/DictionaryStore.h"
#include "suggest/MenuTextForm.h"
#include "text/WorkerThreads.h"

#include <algorithm>
#include <string>

namespace {

// The best `count` suggestions seen so far, best first, equal scores in row order.
class BestSuggestions {
public:
    explicit BestSuggestions(std::size_t count) : m_count(count) {}
    bool Full() const { return m_best.size() >= m_count; }
    /// The lowest score that can still enter (a tie enters when its row comes first).
    int Floor() const { return Full() ? m_best.back().score : 0; }
    void Offer(Suggestion suggestion)
    {
        if (m_count == 0)
            return;
        const auto before = [](const Suggestion& a, const Suggestion& b) {
            return a.score != b.score ? a.score > b.score : a.row < b.row;
        };
        if (Full() && !before(suggestion, m_best.back()))
            return;
        m_best.insert(std::upper_bound(m_best.begin(), m_best.end(), suggestion, before), suggestion);
        if (m_best.size() > m_count)
            m_best.pop_back();
    }
    std::vector<Suggestion> Take() { return std::move(m_best); }

private:
    std::size_t m_count;
    std::vector<Suggestion> m_best;
};

bool Skipped(const SuggestionQuery& query, std::uint32_t row)
{
    return std::binary_search(query.skipRows.begin(), query.skipRows.end(), row);
}

bool ValidMinimum(const SuggestionQuery& query)
{
    return query.minimum >= 1 && query.minimum <= 100 && query.count > 0;
}

} // namespace

struct SuggestionIndex::Data {
    std::size_t rows = 0;
    // The distinct normalised forms of the candidates, in code points, ordered by length.
    std::vector<std::u32string> forms;
    // The candidate rows of each form, ascending.
    std::vector<std::vector<std::uint32_t>> formRows;
};

SuggestionIndex::SuggestionIndex() : m_data(std::make_unique<Data>()) {}
SuggestionIndex::~SuggestionIndex() = default;
SuggestionIndex::SuggestionIndex(SuggestionIndex&&) noexcept = default;
SuggestionIndex& SuggestionIndex::operator=(SuggestionIndex&&) noexcept = default;

SuggestionIndex::SuggestionIndex(std::size_t rows, const SuggestionRowText& english,
                                 const SuggestionRowText& translated, unsigned threads)
    : m_data(std::make_unique<Data>())
{
    m_data->rows = rows;
    std::vector<std::u32string> forms(rows);
    std::vector<std::uint8_t> candidate(rows);
    ParallelFor(threads, rows, [&](std::size_t begin, std::size_t end) {
        for (std::size_t row = begin; row < end; ++row) {
            if (translated(row).empty())
                continue;
            std::u32string form = CodePoints(NormaliseMenuText(english(row)));
            if (form.empty() || form.size() > kMaxMatchedCodePoints)
                continue;
            forms[row] = std::move(form);
            candidate[row] = 1;
        }
    });
    std::vector<std::uint32_t> order;
    for (std::size_t row = 0; row < rows; ++row)
        if (candidate[row])
            order.push_back(static_cast<std::uint32_t>(row));
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        if (forms[a].size() != forms[b].size())
            return forms[a].size() < forms[b].size();
        return forms[a] < forms[b];
    });
    for (std::uint32_t row : order) {
        if (m_data->forms.empty() || m_data->forms.back() != forms[row]) {
            m_data->forms.push_back(std::move(forms[row]));
            m_data->formRows.emplace_back();
        }
        m_data->formRows.back().push_back(row);
    }
}

SuggestionIndex SuggestionIndex::OfStore(const DictionaryStore& store, unsigned threads)
{
    return SuggestionIndex(
        store.Rows(), [&](std::size_t row) { return store.Text(row, DictionaryStore::kEnglish); },
        [&](std::size_t row) { return store.Text(row, DictionaryStore::kTranslated); }, threads);
}

std::vector<Suggestion> SuggestionIndex::Query(std::u16string_view key, const SuggestionQuery& query) const
{
    if (!ValidMinimum(query))
        return {};
    const std::u32string keyForm = CodePoints(NormaliseMenuText(key));
    if (keyForm.empty() || keyForm.size() > kMaxMatchedCodePoints)
        return {};
    BestSuggestions best(query.count);
    for (std::size_t f = 0; f < m_data->forms.size(); ++f) {
        const std::u32string& form = m_data->forms[f];
        const std::size_t longer = std::max(form.size(), keyForm.size());
        const std::size_t gap =
            form.size() > keyForm.size() ? form.size() - keyForm.size() : keyForm.size() - form.size();
        if (gap > MaxDistanceFor(longer, query.minimum))
            continue;
        const int score = *MatchScore(form.size(), keyForm.size(), EditDistance(keyForm, form));
        if (score < query.minimum)
            continue;
        for (std::uint32_t row : m_data->formRows[f])
            if (!Skipped(query, row))
                best.Offer({score, row});
    }
    return best.Take();
}

std::size_t SuggestionIndex::Rows() const
{
    return m_data->rows;
}

std::size_t SuggestionIndex::MemoryBytes() const
{
    std::size_t bytes = m_data->forms.capacity() * sizeof(std::u32string);
    for (const std::u32string& form : m_data->forms)
        bytes += form.capacity() * sizeof(char32_t);
    for (const auto& rows : m_data->formRows)
        bytes += rows.capacity() * sizeof(std::uint32_t) + sizeof rows;
    return bytes;
}

std::vector<Suggestion> SuggestionsByEveryRow(std::u16string_view key, std::size_t rows,
                                              const SuggestionRowText& english, const SuggestionRowText& translated,
                                              const SuggestionQuery& query)
{
    if (!ValidMinimum(query))
        return {};
    const std::u16string keyForm = NormaliseMenuText(key);
    if (CodePoints(keyForm).size() > kMaxMatchedCodePoints)
        return {};
    BestSuggestions best(query.count);
    for (std::size_t row = 0; row < rows; ++row) {
        if (translated(row).empty() || Skipped(query, static_cast<std::uint32_t>(row)))
            continue;
        const std::u16string form = NormaliseMenuText(english(row));
        if (CodePoints(form).size() > kMaxMatchedCodePoints)
            continue;
        const std::optional<int> score = ScoreForms(keyForm, form);
        if (score && *score >= query.minimum)
            best.Offer({*score, static_cast<std::uint32_t>(row)});
    }
    return best.Take();
}

std::vector<SourcedSuggestion> MergeSuggestions(const std::vector<std::vector<Suggestion>>& bySource, std::size_t count)
{
    std::vector<SourcedSuggestion> all;
    for (std::size_t source = 0; source < bySource.size(); ++source)
        for (const Suggestion& suggestion : bySource[source])
            all.push_back({suggestion.score, source, suggestion.row});
    std::stable_sort(all.begin(), all.end(),
                     [](const SourcedSuggestion& a, const SourcedSuggestion& b) { return a.score > b.score; });
    if (all.size() > count)
        all.resize(count);
    return all;
}

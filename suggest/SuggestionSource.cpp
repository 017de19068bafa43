/*
 * Puts one text to several indexes and turns the merged winners into lines that hold their own
 * copies of the texts. Each source owns its rows together with the index built from them, so a row
 * number found by the index can be looked up in the same source's store. BestSuggestions runs that
 * search for many texts in parallel, keeping one line for each.
 */
#include "suggest/SuggestionSource.h"

#include <string>
#include <utility>

#include "text/WorkerThreads.h"

// The index is built from m_rows, not from the parameter, which has been moved from by then. This
// relies on m_rows being declared before m_index in the class, as members are initialised in that
// order.
SuggestionSource::SuggestionSource(std::u16string origin, DictionaryStore rows, unsigned threads)
    : m_strOrigin(std::move(origin)), m_rows(std::move(rows)), m_index(SuggestionIndex::OfStore(m_rows, threads))
{}

std::vector<SuggestionLine> SuggestFromSources(std::u16string_view key,
                                               const std::vector<std::shared_ptr<const SuggestionSource>>& sources,
                                               const std::vector<std::vector<std::uint32_t>>& skipRows,
                                               const SuggestionQuery& query)
{
    std::vector<std::vector<Suggestion>> bySource;
    bySource.reserve(sources.size());
    for (std::size_t i = 0; i < sources.size(); ++i) {
        // A fresh copy for each source: skipRows[i] replaces the query's own skipRows, which still
        // apply to sources past the end of the list.
        SuggestionQuery asked = query;
        if (i < skipRows.size())
            asked.skipRows = skipRows[i];
        // A null source adds an empty list instead of being passed over, so positions in bySource
        // match those in sources. No merged result can then name a null source, and the
        // dereference below holds.
        bySource.push_back(sources[i] ? sources[i]->Index().Query(key, asked) : std::vector<Suggestion>{});
    }
    std::vector<SuggestionLine> lines;
    for (const SourcedSuggestion& found : MergeSuggestions(bySource, query.count)) {
        const SuggestionSource& source = *sources[found.source];
        lines.push_back({found.score, found.source, found.row,
                         std::u16string(source.Rows().Text(found.row, Col_English)),
                         std::u16string(source.Rows().Text(found.row, Col_Translated)), source.Origin()});
    }
    return lines;
}

std::vector<std::optional<SuggestionLine>> BestSuggestions(
    const std::vector<std::u16string>& texts, const std::vector<std::shared_ptr<const SuggestionSource>>& sources,
    unsigned threads, const SuggestionQuery& query)
{
    SuggestionQuery best = query;
    best.count = 1;
    std::vector<std::optional<SuggestionLine>> found(texts.size());
    // Each text writes only its own element of found, which has its full size beforehand, so the
    // workers need no lock.
    ParallelFor(threads, texts.size(), [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            std::vector<SuggestionLine> lines = SuggestFromSources(texts[i], sources, {}, best);
            if (!lines.empty())
                found[i] = std::move(lines.front());
        }
    });
    return found;
}

std::u16string SuggestedLevel(const SuggestionLine& line)
{
    // The digits are ASCII, so widening them one by one is enough: a score of 87 gives "suggested
    // 87: " and the English text.
    const std::string score = std::to_string(line.score);
    return u"suggested " + std::u16string(score.begin(), score.end()) + u": " + line.english;
}

#include "suggest/SuggestionIndex.h"

#include "dictionary/DictionaryStore.h"
#include "suggest/BoundedDistance.h"
#include "suggest/MenuTextForm.h"
#include "text/WorkerThreads.h"

#include <algorithm>
#include <stdexcept>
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

// Two code points in a row, as one of a fixed number of buckets: ASCII pairs each have
// their own, other pairs share by a hash. Sharing only makes a count larger, never smaller,
// so the count filter below still drops no row that can reach the minimum.
constexpr std::size_t kAsciiBuckets = 128 * 128;
constexpr std::size_t kHashedBuckets = 1 << 16;
constexpr std::size_t kBuckets = kAsciiBuckets + kHashedBuckets;

std::uint32_t BucketOf(char32_t a, char32_t b)
{
    if (a < 128 && b < 128)
        return static_cast<std::uint32_t>(a * 128 + b);
    const std::uint64_t mixed = (std::uint64_t{a} << 21 | b) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::uint32_t>(kAsciiBuckets + (mixed >> 48));
}

// The buckets of a form's pairs, ascending (a pair twice in the form is there twice).
void AppendBuckets(std::u32string_view form, std::vector<std::uint32_t>& buckets)
{
    for (std::size_t i = 1; i < form.size(); ++i)
        buckets.push_back(BucketOf(form[i - 1], form[i]));
}

// The fewest pairs a form of `length` code points shares with a key of `keyLength` (counted
// with repeats) when their distance is at most maxDistance: an edit touches at most two
// pairs of the longer one, which has longer - 1. Zero or less: the count tells nothing.
std::ptrdiff_t LeastSharedPairs(std::size_t longer, std::size_t maxDistance)
{
    return static_cast<std::ptrdiff_t>(longer) - 1 - 2 * static_cast<std::ptrdiff_t>(maxDistance);
}

std::size_t Gap(std::size_t a, std::size_t b)
{
    return a > b ? a - b : b - a;
}

// The highest score a form may reach when it shares `shared` pairs with the key.
int ScoreBound(std::size_t keyLength, std::size_t formLength, std::size_t shared)
{
    const std::size_t longer = std::max(keyLength, formLength);
    const std::size_t unshared = longer - 1 > shared ? longer - 1 - shared : 0;
    const std::size_t least = std::max(Gap(keyLength, formLength), (unshared + 1) / 2);
    return *MatchScore(longer, longer, std::min(least, longer));
}

// Per thread, reused by every query: a count per form, zero between queries, and the forms
// whose count is not zero.
struct Counts {
    std::vector<std::uint16_t> shared;
    std::vector<std::uint32_t> touched;
};

class CountsInUse {
public:
    explicit CountsInUse(std::size_t forms) : m_counts(Local())
    {
        if (m_counts.shared.size() < forms)
            m_counts.shared.resize(forms);
    }
    ~CountsInUse()
    {
        for (std::uint32_t form : m_counts.touched)
            m_counts.shared[form] = 0;
        m_counts.touched.clear();
    }
    CountsInUse(const CountsInUse&) = delete;
    CountsInUse& operator=(const CountsInUse&) = delete;
    Counts& operator*() { return m_counts; }

private:
    static Counts& Local()
    {
        thread_local Counts counts;
        return counts;
    }
    Counts& m_counts;
};

} // namespace

struct SuggestionIndex::Data {
    std::size_t rows = 0;
    // The distinct normalised forms of the candidates, ordered by their length in code
    // points: their units one after another, where each begins (one more at the end), and
    // the first form of each length (lengths 0 to the longest, one more at the end).
    std::vector<char16_t> units;
    std::vector<std::uint32_t> formStart;
    std::vector<std::uint16_t> formLength;
    std::vector<std::uint32_t> lengthStart;
    // The candidate rows of each form, ascending.
    std::vector<std::uint32_t> rowStart;
    std::vector<std::uint32_t> formRows;
    // For each bucket of pairs, the forms holding such a pair, ascending, a form once per
    // pair it holds.
    std::vector<std::uint32_t> bucketStart;
    std::vector<std::uint32_t> bucketForms;

    std::size_t Forms() const { return formLength.size(); }
    std::u16string_view Form(std::size_t form) const
    {
        return {units.data() + formStart[form], formStart[form + 1] - formStart[form]};
    }
    std::size_t LongestForm() const { return lengthStart.size() - 2; }
    void Build(std::size_t rows, const SuggestionRowText& english, const SuggestionRowText& translated,
               unsigned threads);
    void IndexPairs(unsigned threads);
    void Query(std::u32string_view key, const SuggestionQuery& query, BestSuggestions& best) const;
    void Offer(std::size_t form, int score, const SuggestionQuery& query, BestSuggestions& best) const;
};

void SuggestionIndex::Data::Build(std::size_t count, const SuggestionRowText& english,
                                  const SuggestionRowText& translated, unsigned threads)
{
    rows = count;
    std::vector<std::u16string> forms(count);
    std::vector<std::uint16_t> lengths(count);
    ParallelFor(threads, count, [&](std::size_t begin, std::size_t end) {
        for (std::size_t row = begin; row < end; ++row) {
            if (translated(row).empty())
                continue;
            std::u16string form = NormaliseMenuText(english(row));
            const std::size_t length = CodePoints(form).size();
            if (length == 0 || length > kMaxMatchedCodePoints)
                continue;
            form.shrink_to_fit();
            forms[row] = std::move(form);
            lengths[row] = static_cast<std::uint16_t>(length);
        }
    });
    std::vector<std::uint32_t> order;
    for (std::size_t row = 0; row < count; ++row)
        if (lengths[row] != 0)
            order.push_back(static_cast<std::uint32_t>(row));
    // Equal forms next to each other, their rows ascending.
    const auto before = [&](std::uint32_t a, std::uint32_t b) {
        if (lengths[a] != lengths[b])
            return lengths[a] < lengths[b];
        const int compared = forms[a].compare(forms[b]);
        return compared != 0 ? compared < 0 : a < b;
    };
    const std::size_t pieces = std::max(1u, threads);
    ParallelFor(threads, pieces, [&](std::size_t begin, std::size_t end) {
        for (std::size_t piece = begin; piece < end; ++piece)
            std::sort(order.begin() + order.size() * piece / pieces,
                      order.begin() + order.size() * (piece + 1) / pieces, before);
    });
    for (std::size_t width = 1; width < pieces; width *= 2)
        for (std::size_t piece = 0; piece + width < pieces; piece += 2 * width)
            std::inplace_merge(order.begin() + order.size() * piece / pieces,
                               order.begin() + order.size() * (piece + width) / pieces,
                               order.begin() + order.size() * std::min(pieces, piece + 2 * width) / pieces, before);

    std::size_t totalUnits = 0;
    for (std::uint32_t row : order)
        totalUnits += forms[row].size();
    if (totalUnits > 0xFFFFFFFFu)
        throw std::length_error("suggestion index too large");
    units.reserve(totalUnits);
    formRows.reserve(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        const std::uint32_t row = order[i];
        if (i == 0 || forms[row] != forms[order[i - 1]]) {
            formStart.push_back(static_cast<std::uint32_t>(units.size()));
            rowStart.push_back(static_cast<std::uint32_t>(formRows.size()));
            formLength.push_back(lengths[row]);
            units.insert(units.end(), forms[row].begin(), forms[row].end());
        }
        formRows.push_back(row);
    }
    formStart.push_back(static_cast<std::uint32_t>(units.size()));
    rowStart.push_back(static_cast<std::uint32_t>(formRows.size()));
    forms = {};
    const std::size_t longest = formLength.empty() ? 0 : formLength.back();
    lengthStart.assign(longest + 2, 0);
    for (std::size_t length = 0, form = 0; length <= longest + 1; ++length) {
        while (form < formLength.size() && formLength[form] < length)
            ++form;
        lengthStart[length] = static_cast<std::uint32_t>(form);
    }
    IndexPairs(threads);
}

void SuggestionIndex::Data::IndexPairs(unsigned threads)
{
    // Each piece of the forms counts its pairs per bucket, then writes them to its own part
    // of each bucket, so every bucket's forms come out ascending.
    const std::size_t pieces = std::max(1u, threads);
    std::vector<std::vector<std::uint32_t>> perPiece(pieces);
    const auto pieceForms = [&](std::size_t piece, auto&& each) {
        std::u32string form;
        std::vector<std::uint32_t> buckets;
        for (std::size_t f = Forms() * piece / pieces; f < Forms() * (piece + 1) / pieces; ++f) {
            form = CodePoints(Form(f));
            buckets.clear();
            AppendBuckets(form, buckets);
            each(f, buckets);
        }
    };
    ParallelFor(threads, pieces, [&](std::size_t begin, std::size_t end) {
        for (std::size_t piece = begin; piece < end; ++piece) {
            perPiece[piece].assign(kBuckets, 0);
            pieceForms(piece, [&](std::size_t, const std::vector<std::uint32_t>& buckets) {
                for (std::uint32_t bucket : buckets)
                    ++perPiece[piece][bucket];
            });
        }
    });
    bucketStart.assign(kBuckets + 1, 0);
    std::size_t total = 0;
    for (std::size_t bucket = 0; bucket < kBuckets; ++bucket) {
        bucketStart[bucket] = static_cast<std::uint32_t>(total);
        for (std::size_t piece = 0; piece < pieces; ++piece) {
            const std::uint32_t here = perPiece[piece][bucket];
            perPiece[piece][bucket] = static_cast<std::uint32_t>(total);
            total += here;
        }
        if (total > 0xFFFFFFFFu)
            throw std::length_error("suggestion index too large");
    }
    bucketStart[kBuckets] = static_cast<std::uint32_t>(total);
    bucketForms.resize(total);
    ParallelFor(threads, pieces, [&](std::size_t begin, std::size_t end) {
        for (std::size_t piece = begin; piece < end; ++piece) {
            pieceForms(piece, [&](std::size_t f, const std::vector<std::uint32_t>& buckets) {
                for (std::uint32_t bucket : buckets)
                    bucketForms[perPiece[piece][bucket]++] = static_cast<std::uint32_t>(f);
            });
            perPiece[piece] = {};
        }
    });
}

void SuggestionIndex::Data::Offer(std::size_t form, int score, const SuggestionQuery& query,
                                  BestSuggestions& best) const
{
    std::size_t offered = 0;
    for (std::size_t i = rowStart[form]; i < rowStart[form + 1] && offered < query.count; ++i)
        if (!Skipped(query, formRows[i])) {
            best.Offer({score, formRows[i]});
            ++offered;
        }
}

void SuggestionIndex::Data::Query(std::u32string_view key, const SuggestionQuery& query, BestSuggestions& best) const
{
    if (Forms() == 0)
        return;
    const std::size_t n = key.size();
    const int minimum = query.minimum;
    // The lengths a form may have and still reach the minimum: the difference of the
    // lengths is a distance already.
    const std::size_t shortest = std::max<std::size_t>(1, n - MaxDistanceFor(n, minimum));
    std::size_t longest = n;
    while (longest + 1 <= LongestForm() && longest + 1 - n <= MaxDistanceFor(longest + 1, minimum))
        ++longest;
    if (shortest > LongestForm())
        return;
    longest = std::min(longest, LongestForm());
    const std::uint32_t firstForm = lengthStart[shortest];
    const std::uint32_t endForm = lengthStart[longest + 1];
    if (firstForm == endForm)
        return;

    // Count the pairs each form of those lengths shares with the key, a pair held k times by
    // the key counting at most k times.
    std::vector<std::uint32_t> keyBuckets;
    AppendBuckets(key, keyBuckets);
    std::sort(keyBuckets.begin(), keyBuckets.end());
    CountsInUse inUse(Forms());
    Counts& counts = *inUse;
    for (std::size_t i = 0; i < keyBuckets.size();) {
        const std::uint32_t bucket = keyBuckets[i];
        std::size_t times = 0;
        while (i < keyBuckets.size() && keyBuckets[i] == bucket) {
            ++times;
            ++i;
        }
        const std::uint32_t* list = bucketForms.data() + bucketStart[bucket];
        const std::uint32_t* listEnd = bucketForms.data() + bucketStart[bucket + 1];
        const std::uint32_t* at = std::lower_bound(list, listEnd, firstForm);
        const std::uint32_t* end = std::lower_bound(at, listEnd, endForm);
        std::uint32_t previous = 0xFFFFFFFFu;
        std::size_t run = 0;
        for (; at != end; ++at) {
            const std::uint32_t form = *at;
            run = form == previous ? run + 1 : 1;
            previous = form;
            if (run > times)
                continue;
            if (counts.shared[form] == 0)
                counts.touched.push_back(form);
            ++counts.shared[form];
        }
    }

    // The forms that pass the count filter, by the highest score each may reach.
    std::vector<std::vector<std::uint32_t>> byBound(101);
    const auto consider = [&](std::uint32_t form) {
        const std::size_t length = formLength[form];
        const std::size_t longer = std::max(n, length);
        if (LeastSharedPairs(longer, MaxDistanceFor(longer, minimum)) > counts.shared[form])
            return;
        const int bound = ScoreBound(n, length, counts.shared[form]);
        if (bound >= minimum)
            byBound[static_cast<std::size_t>(bound)].push_back(form);
    };
    for (std::size_t length = shortest; length <= longest; ++length) {
        const std::size_t longer = std::max(n, length);
        // Here even a form sharing no pair may reach the minimum: every form is a candidate.
        if (LeastSharedPairs(longer, MaxDistanceFor(longer, minimum)) <= 0)
            for (std::uint32_t form = lengthStart[length]; form < lengthStart[length + 1]; ++form)
                if (counts.shared[form] == 0)
                    consider(form);
    }
    for (std::uint32_t form : counts.touched)
        consider(form);

    // Compare the most promising first; once the best list is full, its last score is the
    // minimum for the rest (a tie may still enter by its row).
    const BoundedDistance distance(key);
    for (int bound = 100; bound >= minimum; --bound) {
        std::vector<std::uint32_t>& forms = byBound[static_cast<std::size_t>(bound)];
        std::sort(forms.begin(), forms.end());
        for (std::uint32_t form : forms) {
            const int floor = std::max(minimum, best.Floor());
            if (bound < floor)
                return;
            const std::size_t length = formLength[form];
            const std::size_t longer = std::max(n, length);
            const std::optional<std::size_t> d = distance.Within(Form(form), length, MaxDistanceFor(longer, floor));
            if (d)
                Offer(form, *MatchScore(n, length, *d), query, best);
        }
    }
}

SuggestionIndex::SuggestionIndex() : m_data(std::make_unique<Data>())
{
    m_data->lengthStart.assign(2, 0);
}
SuggestionIndex::~SuggestionIndex() = default;
SuggestionIndex::SuggestionIndex(SuggestionIndex&&) noexcept = default;
SuggestionIndex& SuggestionIndex::operator=(SuggestionIndex&&) noexcept = default;

SuggestionIndex::SuggestionIndex(std::size_t rows, const SuggestionRowText& english,
                                 const SuggestionRowText& translated, unsigned threads)
    : m_data(std::make_unique<Data>())
{
    m_data->Build(rows, english, translated, threads);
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
    m_data->Query(keyForm, query, best);
    return best.Take();
}

std::size_t SuggestionIndex::Rows() const
{
    return m_data->rows;
}

std::size_t SuggestionIndex::MemoryBytes() const
{
    const Data& d = *m_data;
    return d.units.capacity() * sizeof(char16_t) + d.formLength.capacity() * sizeof(std::uint16_t) +
           (d.formStart.capacity() + d.lengthStart.capacity() + d.rowStart.capacity() + d.formRows.capacity() +
            d.bucketStart.capacity() + d.bucketForms.capacity()) *
               sizeof(std::uint32_t);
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

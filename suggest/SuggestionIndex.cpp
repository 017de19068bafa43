#include "suggest/SuggestionIndex.h"

#include "dictionary/DictionaryStore.h"
#include "suggest/BoundedDistance.h"
#include "suggest/MenuTextForm.h"
#include "text/WorkerThreads.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>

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

// Two code points in a row, as one of 2^bits buckets by a hash, more buckets for more
// pairs. Sharing a bucket only makes a count larger, never smaller, so the count filter
// below still drops no row that can reach the minimum.
std::uint32_t BucketOf(char32_t a, char32_t b, unsigned bits)
{
    const std::uint64_t mixed = (std::uint64_t{a} << 21 | b) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::uint32_t>(mixed >> (64 - bits));
}

// The buckets of a form's pairs (a pair twice in the form is there twice).
void AppendBuckets(std::u32string_view form, unsigned bits, std::vector<std::uint32_t>& buckets)
{
    for (std::size_t i = 1; i < form.size(); ++i)
        buckets.push_back(BucketOf(form[i - 1], form[i], bits));
}

// About one bucket for every 8 pairs, from 64 to 2^16.
unsigned BucketBitsFor(std::size_t pairs)
{
    unsigned bits = 6;
    while (bits < 16 && (std::size_t{1} << bits) * 8 < pairs)
        ++bits;
    return bits;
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

// Whether one of kCountBlock counts is need or more, tested 16 bytes at a time.
constexpr std::uint32_t kCountBlock = 64;
typedef std::uint8_t ByteLanes __attribute__((vector_size(16)));
typedef std::uint16_t ShortLanes __attribute__((vector_size(16)));
template <class Count>
bool AnyCountReaches(const Count* counts, std::ptrdiff_t need)
{
    using Lanes = std::conditional_t<sizeof(Count) == 1, ByteLanes, ShortLanes>;
    constexpr std::size_t kLanes = 16 / sizeof(Count);
    const Count least = static_cast<Count>(std::min<std::ptrdiff_t>(need, std::numeric_limits<Count>::max()));
    Lanes reached{};
    for (std::size_t i = 0; i < kCountBlock; i += kLanes) {
        Lanes lanes;
        std::memcpy(&lanes, counts + i, sizeof lanes);
        reached |= reinterpret_cast<Lanes>(lanes >= least);
    }
    std::uint64_t words[2];
    std::memcpy(words, &reached, sizeof words);
    return (words[0] | words[1]) != 0;
}

// Per thread, reused by every query: a count per form, zero between queries. One byte a
// form when no count can pass 255 (keys up to 256 code points), so that the counts of a
// million forms stay in the core's cache; two bytes otherwise.
template <class Count>
class CountsInUse {
public:
    CountsInUse(std::size_t forms, std::uint32_t first, std::uint32_t end)
        : m_counts(Local()), m_first(first), m_end(end)
    {
        if (m_counts.size() < forms)
            m_counts.resize(forms);
    }
    ~CountsInUse() { std::fill(m_counts.begin() + m_first, m_counts.begin() + m_end, Count{0}); }
    CountsInUse(const CountsInUse&) = delete;
    CountsInUse& operator=(const CountsInUse&) = delete;
    Count* Counts() { return m_counts.data(); }

private:
    static std::vector<Count>& Local()
    {
        thread_local std::vector<Count> counts;
        return counts;
    }
    std::vector<Count>& m_counts;
    std::uint32_t m_first, m_end;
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
    // For each length, the most rows one form of that length has.
    std::vector<std::uint32_t> mostRowsOfLength;
    // For each page of 2^16 forms and each bucket of pairs, the forms of the page holding
    // such a pair, each once, ascending, as their place in the page (two bytes, not four:
    // these lists are most of the index); list (page, bucket) begins at
    // pairStart[page * buckets + bucket]. And for each bucket, the forms holding such a pair
    // more than once, once for each further time, ascending.
    static constexpr unsigned kPageBits = 16;
    unsigned bucketBits = 6;
    std::vector<std::uint32_t> pairStart;
    std::vector<std::uint16_t> pairForms;
    std::vector<std::uint32_t> repeatStart;
    std::vector<std::uint32_t> repeatForms;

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
    /// Every form with a score of at least minimum offered to best.
    void Search(std::u32string_view key, const SuggestionQuery& query, int minimum, BestSuggestions& best) const;
    template <class Count>
    void CountPairs(std::u32string_view key, std::uint32_t firstForm, std::uint32_t endForm, Count* counts) const;
    void Offer(std::size_t form, int score, const SuggestionQuery& query, BestSuggestions& best) const;
};

void SuggestionIndex::Data::Build(std::size_t count, const SuggestionRowText& english,
                                  const SuggestionRowText& translated, unsigned threads)
{
    if (count > 0xFFFFFFFFu)
        throw std::length_error("suggestion index too large");
    rows = count;
    // Each piece of the rows normalises into a buffer of its own: where each row's form
    // begins there, and its length in code points (0: the row is no candidate).
    const std::size_t pieces = std::max(1u, threads);
    std::vector<std::vector<char16_t>> pieceUnits(pieces);
    std::vector<std::uint32_t> offsets(count + pieces);
    std::vector<std::uint16_t> lengths(count);
    const auto pieceOf = [&](std::size_t piece) {
        return std::make_pair(count * piece / pieces, count * (piece + 1) / pieces);
    };
    // The buffers get their room here, on the calling thread: grown on a worker, they would
    // stay with that thread's allocator when freed, and the process would keep them.
    for (std::size_t piece = 0; piece < pieces; ++piece) {
        const auto [first, last] = pieceOf(piece);
        std::size_t room = 0;
        for (std::size_t row = first; row < last; ++row)
            room += english(row).size();
        pieceUnits[piece].reserve(room);
    }
    ParallelFor(threads, pieces, [&](std::size_t begin, std::size_t end) {
        for (std::size_t piece = begin; piece < end; ++piece) {
            const auto [first, last] = pieceOf(piece);
            std::vector<char16_t>& buffer = pieceUnits[piece];
            for (std::size_t row = first; row < last; ++row) {
                offsets[row + piece] = static_cast<std::uint32_t>(buffer.size());
                if (translated(row).empty())
                    continue;
                const std::size_t formBegin = buffer.size();
                AppendNormalisedMenuText(english(row), buffer);
                const std::size_t length = CountCodePoints({buffer.data() + formBegin, buffer.size() - formBegin});
                if (buffer.size() > 0xFFFFFFFFu)
                    throw std::length_error("suggestion index too large");
                if (length == 0 || length > kMaxMatchedCodePoints) {
                    buffer.resize(formBegin);
                    continue;
                }
                lengths[row] = static_cast<std::uint16_t>(length);
            }
            offsets[last + piece] = static_cast<std::uint32_t>(buffer.size());
        }
    });
    std::vector<std::size_t> rowPiece(pieces + 1);
    const auto formOfRow = [&](std::size_t row) {
        const std::size_t piece =
            static_cast<std::size_t>(std::upper_bound(rowPiece.begin(), rowPiece.end(), row) - rowPiece.begin()) - 1;
        const std::uint32_t begin = offsets[row + piece];
        return std::u16string_view(pieceUnits[piece].data() + begin, offsets[row + piece + 1] - begin);
    };
    for (std::size_t piece = 0; piece <= pieces; ++piece)
        rowPiece[piece] = count * piece / pieces;

    // The rows by the length of their forms, in row order within a length.
    const std::size_t longest = count == 0 ? 0 : *std::max_element(lengths.begin(), lengths.end());
    lengthStart.assign(longest + 2, 0);
    std::vector<std::uint32_t> rowsByLength;
    {
        std::vector<std::size_t> next(longest + 2, 0);
        for (std::size_t row = 0; row < count; ++row)
            if (lengths[row] != 0)
                ++next[lengths[row] + 1];
        for (std::size_t length = 1; length < next.size(); ++length)
            next[length] += next[length - 1];
        rowsByLength.resize(next[longest + 1]);
        for (std::size_t row = 0; row < count; ++row)
            if (lengths[row] != 0)
                rowsByLength[next[lengths[row]]++] = static_cast<std::uint32_t>(row);
    }

    // Equal forms of one length become one, in the order their first rows come.
    std::vector<std::uint32_t> formOf(rowsByLength.size());
    std::vector<std::uint32_t> firstRowOf;
    std::unordered_map<std::u16string_view, std::uint32_t> seen;
    std::size_t at = 0;
    for (std::size_t length = 1; length <= longest; ++length) {
        lengthStart[length] = static_cast<std::uint32_t>(firstRowOf.size());
        seen.clear();
        for (; at < rowsByLength.size() && lengths[rowsByLength[at]] == length; ++at) {
            const auto [found, added] =
                seen.try_emplace(formOfRow(rowsByLength[at]), static_cast<std::uint32_t>(firstRowOf.size()));
            if (added)
                firstRowOf.push_back(rowsByLength[at]);
            formOf[at] = found->second;
        }
    }
    lengthStart[longest + 1] = static_cast<std::uint32_t>(firstRowOf.size());
    seen = {};
    lengths = {};
    const std::size_t forms = firstRowOf.size();
    std::size_t totalUnits = 0;
    for (const std::uint32_t row : firstRowOf)
        totalUnits += formOfRow(row).size();
    if (totalUnits > 0xFFFFFFFFu)
        throw std::length_error("suggestion index too large");
    units.reserve(totalUnits);
    formStart.reserve(forms + 1);
    formLength.reserve(forms);
    for (std::size_t length = 1; length <= longest; ++length)
        for (std::size_t form = lengthStart[length]; form < lengthStart[length + 1]; ++form) {
            const std::u16string_view text = formOfRow(firstRowOf[form]);
            formStart.push_back(static_cast<std::uint32_t>(units.size()));
            formLength.push_back(static_cast<std::uint16_t>(length));
            units.insert(units.end(), text.begin(), text.end());
        }
    formStart.push_back(static_cast<std::uint32_t>(units.size()));
    pieceUnits = {};
    offsets = {};
    firstRowOf = {};

    // The rows of each form, ascending: rowsByLength is in row order within a length.
    rowStart.assign(forms + 1, 0);
    for (const std::uint32_t form : formOf)
        ++rowStart[form + 1];
    for (std::size_t form = 0; form < forms; ++form)
        rowStart[form + 1] += rowStart[form];
    formRows.resize(rowsByLength.size());
    {
        std::vector<std::uint32_t> next(rowStart.begin(), rowStart.end() - 1);
        for (std::size_t i = 0; i < rowsByLength.size(); ++i)
            formRows[next[formOf[i]]++] = rowsByLength[i];
    }
    rowsByLength = {};
    formOf = {};
    mostRowsOfLength.assign(longest + 1, 0);
    for (std::size_t length = 1; length <= longest; ++length)
        for (std::size_t form = lengthStart[length]; form < lengthStart[length + 1]; ++form)
            mostRowsOfLength[length] = std::max(mostRowsOfLength[length], rowStart[form + 1] - rowStart[form]);
    IndexPairs(threads);
}

void SuggestionIndex::Data::IndexPairs(unsigned threads)
{
    std::size_t pairs = 0;
    for (const std::uint16_t length : formLength)
        pairs += length - 1u;
    bucketBits = BucketBitsFor(pairs);
    const std::size_t bucketCount = std::size_t{1} << bucketBits;
    const std::size_t pages = (Forms() + (std::size_t{1} << kPageBits) - 1) >> kPageBits;
    // Each page is counted, then written, on its own: its lists are one stretch of the
    // arrays, so the pages need nothing of each other but where they begin.
    const auto pageForms = [&](std::size_t page, auto&& each) {
        std::u32string form;
        std::vector<std::uint32_t> buckets;
        const std::size_t end = std::min(Forms(), (page + 1) << kPageBits);
        for (std::size_t f = page << kPageBits; f < end; ++f) {
            form = CodePoints(Form(f));
            buckets.clear();
            AppendBuckets(form, bucketBits, buckets);
            std::sort(buckets.begin(), buckets.end());
            for (std::size_t i = 0; i < buckets.size(); ++i)
                each(static_cast<std::uint32_t>(f), buckets[i], i > 0 && buckets[i] == buckets[i - 1]);
        }
    };
    pairStart.assign(pages * bucketCount + 1, 0);
    std::vector<std::vector<std::pair<std::uint32_t, std::uint32_t>>> pageRepeats(pages); // bucket, form
    ParallelFor(threads, pages, [&](std::size_t begin, std::size_t end) {
        for (std::size_t page = begin; page < end; ++page)
            pageForms(page, [&](std::uint32_t f, std::uint32_t bucket, bool repeat) {
                if (repeat)
                    pageRepeats[page].emplace_back(bucket, f);
                else
                    ++pairStart[page * bucketCount + bucket + 1];
            });
    });
    std::size_t total = 0;
    for (std::uint32_t& start : pairStart) {
        total += start;
        if (total > 0xFFFFFFFFu)
            throw std::length_error("suggestion index too large");
        start = static_cast<std::uint32_t>(total);
    }
    pairForms.resize(total);
    ParallelFor(threads, pages, [&](std::size_t begin, std::size_t end) {
        for (std::size_t page = begin; page < end; ++page) {
            const auto first = pairStart.begin() + static_cast<std::ptrdiff_t>(page * bucketCount);
            std::vector<std::uint32_t> next(first, first + static_cast<std::ptrdiff_t>(bucketCount));
            pageForms(page, [&](std::uint32_t f, std::uint32_t bucket, bool repeat) {
                if (!repeat)
                    pairForms[next[bucket]++] = static_cast<std::uint16_t>(f);
            });
        }
    });
    // The repeats of the pages in order: ascending in each bucket.
    repeatStart.assign(bucketCount + 1, 0);
    for (const auto& repeats : pageRepeats)
        for (const auto& [bucket, form] : repeats)
            ++repeatStart[bucket + 1];
    for (std::size_t bucket = 0; bucket < bucketCount; ++bucket)
        repeatStart[bucket + 1] += repeatStart[bucket];
    repeatForms.resize(repeatStart[bucketCount]);
    std::vector<std::uint32_t> next(repeatStart.begin(), repeatStart.end() - 1);
    for (const auto& repeats : pageRepeats)
        for (const auto& [bucket, form] : repeats)
            repeatForms[next[bucket]++] = form;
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
    // A high minimum filters hard and costs little; when it already fills the list, no
    // lower score can enter it, so the lower minimum is never searched. Only the key's own
    // form scores 100, so that can happen only where one form of its length has enough rows.
    const bool enoughRows = key.size() < mostRowsOfLength.size() && mostRowsOfLength[key.size()] >= query.count;
    if (query.minimum < 100 && enoughRows) {
        BestSuggestions trial(query.count);
        Search(key, query, 100, trial);
        if (trial.Full()) {
            best = std::move(trial);
            return;
        }
    }
    Search(key, query, query.minimum, best);
}

template <class Count>
void SuggestionIndex::Data::CountPairs(std::u32string_view key, std::uint32_t firstForm, std::uint32_t endForm,
                                       Count* counts) const
{
    // The pairs each form shares with the key, a pair the key holds k times counting at
    // most k times.
    std::vector<std::uint32_t> keyBuckets;
    AppendBuckets(key, bucketBits, keyBuckets);
    std::sort(keyBuckets.begin(), keyBuckets.end());
    const std::size_t bucketCount = std::size_t{1} << bucketBits;
    const std::size_t firstPage = firstForm >> kPageBits;
    const std::size_t lastPage = (endForm - 1) >> kPageBits;
    for (std::size_t i = 0; i < keyBuckets.size();) {
        const std::uint32_t bucket = keyBuckets[i];
        std::size_t times = 0;
        for (; i < keyBuckets.size() && keyBuckets[i] == bucket; ++i)
            ++times;
        for (std::size_t page = firstPage; page <= lastPage; ++page) {
            const std::size_t pageStart = page << kPageBits;
            const std::uint16_t* begin = pairForms.data() + pairStart[page * bucketCount + bucket];
            const std::uint16_t* end = pairForms.data() + pairStart[page * bucketCount + bucket + 1];
            if (pageStart < firstForm)
                begin = std::lower_bound(begin, end, static_cast<std::uint16_t>(firstForm - pageStart));
            if (endForm - pageStart < (std::size_t{1} << kPageBits))
                end = std::lower_bound(begin, end, static_cast<std::uint16_t>(endForm - pageStart));
            Count* const pageCounts = counts + pageStart;
            for (const std::uint16_t* at = begin; at != end; ++at)
                ++pageCounts[*at];
        }
        if (times == 1)
            continue;
        const std::uint32_t* list = repeatForms.data() + repeatStart[bucket];
        const std::uint32_t* listEnd = repeatForms.data() + repeatStart[bucket + 1];
        const std::uint32_t* repeatBegin = std::lower_bound(list, listEnd, firstForm);
        const std::uint32_t* repeatEnd = std::lower_bound(repeatBegin, listEnd, endForm);
        std::size_t run = 0;
        for (const std::uint32_t* at = repeatBegin; at != repeatEnd; ++at) {
            run = at != repeatBegin && *at == at[-1] ? run + 1 : 1;
            if (run < times)
                ++counts[*at];
        }
    }
}

void SuggestionIndex::Data::Search(std::u32string_view key, const SuggestionQuery& query, int minimum,
                                   BestSuggestions& best) const
{
    if (Forms() == 0)
        return;
    const std::size_t n = key.size();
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

    // The forms that pass the count filter, by the highest score each may reach.
    std::vector<std::vector<std::uint32_t>> byBound(101);
    const auto filter = [&](auto* counts) {
        CountPairs(key, firstForm, endForm, counts);
        for (std::size_t length = shortest; length <= longest; ++length) {
            const std::size_t longer = std::max(n, length);
            const std::ptrdiff_t need = LeastSharedPairs(longer, MaxDistanceFor(longer, minimum));
            std::uint32_t form = lengthStart[length];
            const std::uint32_t end = lengthStart[length + 1];
            // Most forms fall short of need: a block of them is passed over at once.
            while (form < end) {
                const std::uint32_t blockEnd = end - form >= kCountBlock ? form + kCountBlock : end;
                if (blockEnd - form == kCountBlock && need > 0 && !AnyCountReaches(counts + form, need)) {
                    form = blockEnd;
                    continue;
                }
                for (; form < blockEnd; ++form) {
                    if (static_cast<std::ptrdiff_t>(counts[form]) < need)
                        continue;
                    const int bound = ScoreBound(n, length, counts[form]);
                    if (bound >= minimum)
                        byBound[static_cast<std::size_t>(bound)].push_back(form);
                }
            }
        }
    };
    if (n <= 256) {
        CountsInUse<std::uint8_t> counts(Forms(), firstForm, endForm);
        filter(counts.Counts());
    } else {
        CountsInUse<std::uint16_t> counts(Forms(), firstForm, endForm);
        filter(counts.Counts());
    }

    // Compare the most promising first; once the best list is full, its last score is the
    // minimum for the rest (a tie may still enter by its row).
    const BoundedDistance distance(key);
    for (int bound = 100; bound >= minimum; --bound) {
        for (const std::uint32_t form : byBound[static_cast<std::size_t>(bound)]) {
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
        store.Rows(), [&](std::size_t row) { return store.Text(row, Col_English); },
        [&](std::size_t row) { return store.Text(row, Col_Translated); }, threads);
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
            d.mostRowsOfLength.capacity() + d.pairStart.capacity() + d.repeatStart.capacity() +
            d.repeatForms.capacity()) *
               sizeof(std::uint32_t) +
           d.pairForms.capacity() * sizeof(std::uint16_t);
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

/*
 * Tests SuggestionIndex in two ways: against short lists worked out by hand, and against
 * SuggestionsByEveryRow, which serves as the reference for larger sets of rows. Rows holds the
 * texts and feeds the same callbacks to both sides, TextMaker produces repeatable random texts,
 * and ExpectSameAsEveryRow compares the answers. A Suggestion is written as score, then row
 * number; lists run from the best score down, with ties in row order.
 */
#include "suggest/SuggestionIndex.h"

#include "dictionary/DictionaryStore.h"
#include "suggest/MenuTextForm.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// Row i is english[i] with translated[i], so both vectors grow together through Add. An empty
// translation keeps the row from being suggested.
struct Rows {
    std::vector<std::u16string> english;
    std::vector<std::u16string> translated;
    void Add(std::u16string e, std::u16string t = u"x")
    {
        english.push_back(std::move(e));
        translated.push_back(std::move(t));
    }
    SuggestionRowText English() const
    {
        // The callback captures this and returns a view into the stored string. It may be called
        // only while this Rows object exists, and a view taken before an Add may dangle after it,
        // as the vector can move its strings.
        return [this](std::size_t row) { return std::u16string_view(english[row]); };
    }
    SuggestionRowText Translated() const
    {
        return [this](std::size_t row) { return std::u16string_view(translated[row]); };
    }
    SuggestionIndex Index(unsigned threads) const { return {english.size(), English(), Translated(), threads}; }
    std::vector<Suggestion> EveryRow(std::u16string_view key, const SuggestionQuery& query) const
    {
        return SuggestionsByEveryRow(key, english.size(), English(), Translated(), query);
    }
};

// Texts over a small alphabet, so that near and exact duplicates are common; the alphabet
// holds what normalising treats specially and a character outside the BMP.
class TextMaker {
public:
    explicit TextMaker(unsigned seed) : m_random(seed) {}
    // length is a minimum in code points before normalising. The two-character piece \t can
    // overshoot it by one: at 2 of 3, adding it gives 4.
    std::u16string Text(std::size_t length)
    {
        static const std::u16string pieces[] = {u"a", u"b", u"c",  u"A",          u" ",      u"&",  u"\\t", u"\u2026",
                                                u".", u"e", u"\t", u"\U0001F600", u"\u00E9", u"\\", u"t",   u"n"};
        std::u16string text;
        while (CodePoints(text).size() < length)
            text += pieces[Below(std::size(pieces))];
        return text;
    }
    // A copy with a few random edits.
    std::u16string Vary(std::u16string text, std::size_t edits)
    {
        for (std::size_t i = 0; i < edits; ++i) {
            const std::size_t at = text.empty() ? 0 : Below(text.size());
            switch (Below(3)) {
            case 0:
                text.insert(at, Text(1));
                break;
            case 1:
                if (!text.empty())
                    text.erase(at, 1);
                break;
            default:
                if (!text.empty())
                    text[at] = Text(1)[0];
            }
        }
        return text;
    }
    // n must be at least 1, since n - 1 would wrap for 0.
    std::size_t Below(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(m_random); }

private:
    std::mt19937 m_random;
};

// Builds the index once with one thread and once with four, because the thread count must not
// change a result. The ASSERT leaves only this helper at the first difference, not the calling
// test.
void ExpectSameAsEveryRow(const Rows& rows, const std::vector<std::u16string>& keys, const std::vector<int>& minimums)
{
    for (unsigned threads : {1u, 4u}) {
        const SuggestionIndex index = rows.Index(threads);
        for (const std::u16string& key : keys)
            for (int minimum : minimums) {
                SuggestionQuery query;
                query.minimum = minimum;
                ASSERT_EQ(index.Query(key, query), rows.EveryRow(key, query))
                    << "key of " << key.size() << " units, minimum " << minimum << ", threads " << threads;
            }
    }
}

} // namespace

TEST(SuggestionIndex, FindsMenuTextsDespiteMarksAndShortcuts)
{
    Rows rows;
    rows.Add(u"Save &As...\\tCtrl+Shift+S", u"Speichern &unter...");
    rows.Add(u"Save All...", u"Alle speichern...");
    rows.Add(u"&Open...", u"\u00D6&ffnen...");
    rows.Add(u"Save As...", u""); // no translation: never a candidate
    const SuggestionIndex index = rows.Index(1);
    EXPECT_EQ(index.Query(u"Save As..."), (std::vector<Suggestion>{{100, 0}, {81, 1}}));
    SuggestionQuery strict;
    strict.minimum = 100;
    // Capitals, the double space and the ellipsis character all vanish in normalising, so this key
    // has the form "save as..." and reaches the strict minimum of 100.
    EXPECT_EQ(index.Query(u"SAVE  as\u2026", strict), (std::vector<Suggestion>{{100, 0}}));
    EXPECT_EQ(index.Query(u"&Open File...\\tCtrl+O").size(), 0u);
    SuggestionQuery loose;
    loose.minimum = 50;
    // "open file..." against "open..." has d 5 and L 12: floor(700 / 12) = 58, which is under the
    // default minimum but over 50.
    EXPECT_EQ(index.Query(u"&Open File...\\tCtrl+O", loose), (std::vector<Suggestion>{{58, 2}}));
}

TEST(SuggestionIndex, KeepsTheBestFiveInRowOrderAndSkipsRows)
{
    Rows rows;
    for (int i = 0; i < 8; ++i)
        rows.Add(u"abcd");
    rows.Add(u"abcdefgh");
    const SuggestionIndex index = rows.Index(2);
    EXPECT_EQ(index.Query(u"ABCD"), (std::vector<Suggestion>{{100, 0}, {100, 1}, {100, 2}, {100, 3}, {100, 4}}));
    SuggestionQuery query;
    query.minimum = 50;
    query.count = 10;
    // Skipped rows must not use up places in the list. Of the eight equal rows 0 and 2 remain,
    // then row 8 follows with d 4 and L 8, so 50.
    query.skipRows = {1, 3, 4, 5, 6, 7};
    EXPECT_EQ(index.Query(u"abcd", query), (std::vector<Suggestion>{{100, 0}, {100, 2}, {50, 8}}));
}

TEST(SuggestionIndex, EmptyFormsAndBadQueriesGiveNothing)
{
    Rows rows;
    rows.Add(u"&");
    rows.Add(u"\\tCtrl+S");
    rows.Add(u"   ");
    rows.Add(u"a");
    const SuggestionIndex index = rows.Index(1);
    EXPECT_EQ(index.Query(u"\\tCtrl+S").size(), 0u);
    EXPECT_EQ(index.Query(u" ").size(), 0u);
    // The doubled mark normalises to a single &, as does row 0, whose lone & is kept. Rows 1 and 2
    // have empty forms and match nothing, not even a key whose form is empty too.
    EXPECT_EQ(index.Query(u"&&"), (std::vector<Suggestion>{{100, 0}}));
    // Row 3 equals the key, so only the minimum outside 1 to 100 can make these lists empty.
    for (int minimum : {0, 101, -5}) {
        SuggestionQuery query;
        query.minimum = minimum;
        EXPECT_EQ(index.Query(u"a", query).size(), 0u);
    }
    EXPECT_EQ(SuggestionIndex().Query(u"a").size(), 0u);
    // A default-made index and one built on four threads from no rows must both accept queries.
    EXPECT_EQ(Rows().Index(4).Query(u"a").size(), 0u);
}

TEST(SuggestionIndex, LeavesOutTextsLongerThanTheLimit)
{
    Rows rows;
    const std::u16string limit(kMaxMatchedCodePoints, u'a');
    rows.Add(limit);
    rows.Add(limit + u"a");
    EXPECT_EQ(rows.Index(1).Query(limit), (std::vector<Suggestion>{{100, 0}}));
    // Row 1 has exactly this text, yet a key one code point over the limit gets no list at all.
    // The limit thus holds for keys as well as rows, and the reference keeps to it too.
    EXPECT_EQ(rows.Index(1).Query(limit + u"a").size(), 0u);
    EXPECT_EQ(rows.EveryRow(limit, {}), (std::vector<Suggestion>{{100, 0}}));
}

TEST(SuggestionIndex, SameAsEveryRowOnRandomTexts)
{
    TextMaker maker(20261226);
    Rows rows;
    std::vector<std::u16string> keys;
    for (int i = 0; i < 600; ++i) {
        // Lengths run from 1 to 40, and up to 300 for every tenth row. About one row in ten gets
        // no translation, so the index also has to pass over rows that would otherwise match.
        const std::size_t length = 1 + maker.Below(i % 10 == 0 ? 300 : 40);
        rows.Add(maker.Text(length), maker.Below(10) == 0 ? u"" : u"t");
    }
    for (int i = 0; i < 60; ++i)
        keys.push_back(maker.Text(1 + maker.Below(i % 6 == 0 ? 300 : 40)));
    ExpectSameAsEveryRow(rows, keys, {1, 40, 75, 90, 100});
}

TEST(SuggestionIndex, SameAsEveryRowAmongNearDuplicates)
{
    TextMaker maker(7);
    Rows rows;
    std::vector<std::u16string> keys;
    for (std::size_t length : {1u, 3u, 8u, 30u, 63u, 64u, 65u, 129u, 300u}) {
        const std::u16string base = maker.Text(length);
        for (int i = 0; i < 40; ++i)
            rows.Add(maker.Vary(base, maker.Below(1 + length / 4 + 1)));
        keys.push_back(base);
        keys.push_back(maker.Vary(base, 1 + length / 8));
    }
    ExpectSameAsEveryRow(rows, keys, {1, 60, 75, 95, 100});
}

TEST(SuggestionIndex, SameAsEveryRowWhenAllRowsAreEquallyClose)
{
    // Every row is one substitution away from the key: all tie, row order decides.
    const std::u16string key(70, u'k');
    Rows rows;
    for (std::size_t i = 0; i < 200; ++i) {
        std::u16string row = key;
        row[i % key.size()] = u'z';
        rows.Add(row);
    }
    // One edit in 70 characters scores floor(6900 / 70) = 98. Minimum 98 therefore admits every
    // row and 99 admits none, which tests both sides of the cut-off.
    ExpectSameAsEveryRow(rows, {key}, {1, 75, 98, 99});
    EXPECT_EQ(rows.Index(3).Query(key), (std::vector<Suggestion>{{98, 0}, {98, 1}, {98, 2}, {98, 3}, {98, 4}}));
}

TEST(SuggestionIndex, ConcurrentQueriesGiveTheSameLists)
{
    TextMaker maker(99);
    Rows rows;
    for (int i = 0; i < 2000; ++i)
        rows.Add(maker.Text(1 + maker.Below(30)));
    std::vector<std::u16string> keys;
    for (int i = 0; i < 40; ++i)
        keys.push_back(maker.Vary(rows.english[maker.Below(rows.english.size())], 2));
    const SuggestionIndex index = rows.Index(4);
    std::vector<std::vector<Suggestion>> alone;
    for (const std::u16string& key : keys)
        alone.push_back(index.Query(key));
    // Sized before the threads start, so the outer vector never moves while they run. Each thread
    // appends only to its own element, and the index is the one object they share.
    std::vector<std::vector<std::vector<Suggestion>>> together(4);
    std::vector<std::thread> threads;
    // t is captured by value because the loop changes it while earlier threads may still be
    // running.
    for (std::size_t t = 0; t < together.size(); ++t)
        threads.emplace_back([&, t] {
            for (const std::u16string& key : keys)
                together[t].push_back(index.Query(key));
        });
    for (std::thread& thread : threads)
        thread.join();
    for (const auto& lists : together)
        EXPECT_EQ(lists, alone);
}

TEST(SuggestionIndex, IndexesAStoreByItsRows)
{
    DictionaryStore store;
    store.Append(u"&File", u"&Datei", u"", u"");
    store.Append(u"File", u"", u"", u"");
    store.Append(u"Files", u"Dateien", u"", u"");
    const SuggestionIndex index = SuggestionIndex::OfStore(store, 1);
    // Rows counts the untranslated row 1 as well, so the numbers in the suggestions remain those
    // of the store: Files is row 2, with d 1 and L 5 giving 80.
    EXPECT_EQ(index.Rows(), 3u);
    EXPECT_EQ(index.Query(u"file"), (std::vector<Suggestion>{{100, 0}, {80, 2}}));
}

TEST(SuggestionIndex, MergesSourcesBestFirstThenBySource)
{
    const std::vector<std::vector<Suggestion>> bySource = {
        {{90, 4}, {80, 1}},
        {{100, 7}, {90, 2}, {90, 3}},
    };
    // The triple is score, source, row. Among the three scores of 90 source 0 comes first, then
    // source 1 by row; the count of 4 drops the 80.
    EXPECT_EQ(MergeSuggestions(bySource, 4),
              (std::vector<SourcedSuggestion>{{100, 1, 7}, {90, 0, 4}, {90, 1, 2}, {90, 1, 3}}));
}

TEST(SuggestionIndex, SameAsEveryRowOverManyForms)
{
    // More distinct forms than one page of the index's lists holds, of a few lengths, so the
    // lengths a key may match begin and end in different pages.
    Rows rows;
    for (std::size_t i = 0; i < 150000; ++i) {
        const std::string number = std::to_string(i);
        std::u16string text = u"item " + std::u16string(number.begin(), number.end());
        if (i % 7 == 0)
            text += u" x";
        rows.Add(text);
    }
    // The first and last keys have no exact row, since neither 65535 nor 149999 is divisible by 7.
    // Their closest rows lack the " x": d 2 gives 83 for L 12 and 84 for L 13. The middle key has
    // an exact row.
    ExpectSameAsEveryRow(rows, {u"item 65535 x", u"item 100001", u"Item 149999 x"}, {75});
}

TEST(SuggestionIndex, SameAsEveryRowWithLoneMatchesAmongManyOfOneLength)
{
    // Many forms of one length share nothing with the key, a few close ones sit at the ends
    // and in the middle of runs of 64, so passing over runs of forms that cannot reach the
    // minimum must not pass over those. A key over 256 code points counts in two bytes.
    TextMaker maker(64);
    std::mt19937 random(64);
    // None of these characters occurs in TextMaker's pieces, so a filler row shares nothing with
    // the key and scores 0 at equal length.
    const std::u16string filler = u"vwxyz0123456789";
    for (std::size_t length : {20u, 300u}) {
        SCOPED_TRACE(length);
        const std::u16string base = maker.Text(length);
        // Measured after normalising, because marks, runs of white space and a shortcut suffix can
        // make the form shorter than base. The filler rows have to match the form's length, or
        // their length alone could rule them out.
        const std::size_t baseLength = CodePoints(NormaliseMenuText(base)).size();
        Rows rows;
        for (std::size_t i = 0; i < 320; ++i) {
            // In row order, 0 and 63 bound the first run of 64, 64 opens the second, 100 lies
            // inside it, 191 closes the third and 319 is the last row. Each gets one to three
            // edits.
            if (i == 0 || i == 63 || i == 64 || i == 100 || i == 191 || i == 319) {
                rows.Add(maker.Vary(base, 1 + i % 3));
                continue;
            }
            std::u16string text;
            while (text.size() < baseLength)
                text += filler[random() % filler.size()];
            rows.Add(text);
        }
        ExpectSameAsEveryRow(rows, {base, maker.Vary(base, 2)}, {50, 75, 90});
    }
}

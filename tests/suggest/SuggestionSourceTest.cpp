/*
 * Checks how suggestions for a text are gathered from several sources of translated rows. Source
 * builds each small source in memory, and its position in the list handed to SuggestFromSources or
 * BestSuggestions is its number in the results. The expected lines hold score, source number, row
 * number, both texts and the origin, so a test can tell exactly which row an answer came from.
 */
#include "suggest/SuggestionSource.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::shared_ptr<const SuggestionSource> Source(std::u16string origin,
                                               const std::vector<std::pair<std::u16string, std::u16string>>& rows)
{
    DictionaryStore store;
    for (const auto& [english, translated] : rows)
        store.Append(english, translated, u"", u"");
    return std::make_shared<const SuggestionSource>(std::move(origin), std::move(store), 2);
}

TEST(SuggestionSource, MergesSourcesBestFirstWithTheirTextsAndOrigin)
{
    const auto grid = Source(u"", {{u"Save &As...", u"Speichern &unter..."}, {u"Open", u""}, {u"Save All", u"Alle"}});
    const auto memory = Source(u"memory.csv", {{u"Save As...\\tCtrl+S", u"Sichern unter"}, {u"Save Al", u"Al"}});
    // The "&" and the shortcut tail (a backslash and a "t" here, not a tab) cost no score, so both
    // "Save As..." rows reach 100. "Save All" and "Save Al" do not come back.
    const std::vector<SuggestionLine> lines = SuggestFromSources(u"Save As...", {grid, memory});
    ASSERT_EQ(lines.size(), 2u);
    // Equal scores: the grid's row comes before the memory's.
    EXPECT_EQ(lines[0], (SuggestionLine{100, 0, 0, u"Save &As...", u"Speichern &unter...", u""}));
    EXPECT_EQ(lines[1], (SuggestionLine{100, 1, 0, u"Save As...\\tCtrl+S", u"Sichern unter", u"memory.csv"}));
}

TEST(SuggestionSource, SkipsTheRowsNamedForEachSourceAndKeepsTheCount)
{
    const auto grid = Source(u"", {{u"Print", u"Drucken"}, {u"Print", u"Druck"}, {u"Prints", u"Drucke"}});
    const auto memory = Source(u"m.po", {{u"Print", u"Imprimer"}});
    SuggestionQuery query;
    query.count = 2;
    // The single skip list belongs to the grid and drops its row 0, "Drucken". The memory has no
    // list and keeps its row 0.
    const std::vector<SuggestionLine> lines = SuggestFromSources(u"Print", {grid, memory}, {{0}}, query);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].translated, u"Druck");
    EXPECT_EQ(lines[1].translated, u"Imprimer");
    EXPECT_TRUE(SuggestFromSources(u"Print", {}).empty());
    EXPECT_TRUE(SuggestFromSources(u"", {grid, memory}).empty());
}

TEST(SuggestionSource, BestSuggestionsGiveTheFirstLineOfEachTextOnAnyNumberOfThreads)
{
    const auto grid = Source(u"", {{u"Open...", u"\u00D6ffnen..."}, {u"Close", u"Schlie\u00DFen"}});
    const auto memory = Source(u"m.csv", {{u"Open File...", u"Datei \u00F6ffnen..."}});
    const std::vector<std::u16string> texts = {u"&Open File...\\tCtrl+O", u"Print", u"Close", u""};
    const std::vector<std::optional<SuggestionLine>> one = BestSuggestions(texts, {grid, memory}, 1);
    // One entry per text, in the order of texts; a text without a suggestion keeps its place as an
    // empty optional.
    ASSERT_EQ(one.size(), 4u);
    ASSERT_TRUE(one[0]);
    EXPECT_EQ(one[0]->translated, u"Datei \u00F6ffnen...");
    EXPECT_EQ(SuggestedLevel(*one[0]), u"suggested 100: Open File...");
    EXPECT_FALSE(one[1]);
    ASSERT_TRUE(one[2]);
    EXPECT_EQ(SuggestedLevel(*one[2]), u"suggested 100: Close");
    EXPECT_FALSE(one[3]);
    EXPECT_EQ(BestSuggestions(texts, {grid, memory}, 4), one);
}

} // namespace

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
    const std::vector<SuggestionLine> lines = SuggestFromSources(u"Print", {grid, memory}, {{0}}, query);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].translated, u"Druck");
    EXPECT_EQ(lines[1].translated, u"Imprimer");
    EXPECT_TRUE(SuggestFromSources(u"Print", {}).empty());
    EXPECT_TRUE(SuggestFromSources(u"", {grid, memory}).empty());
}

} // namespace

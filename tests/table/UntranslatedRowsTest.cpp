/*
 * Builds small tables from strings of marks and checks which row a search for an empty translation
 * finds from a given start, down or up. The cases fix the order of the search: the rows beyond the
 * start, then the ones from the other end, and the start row last.
 */
#include "table/UntranslatedRows.h"

#include "table/DictionaryTable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One row per character: 'x' translated, '-' not.
void Fill(DictionaryTable& table, std::string_view marks)
{
    for (char mark : marks)
        table.AppendRow(u"e", mark == 'x' ? u"t" : u"", u"", u"");
}

TEST(UntranslatedRows, FindsTheNextEmptyTranslationBothWaysAndWraps)
{
    struct Case {
        const char* rows;
        int from;
        bool forward;
        // The flag tells whether the search passed an end of the table: from 3 down to row 1 it
        // did. With no start row (-1) it begins at an end, so finding row 3 upwards is no wrap.
        std::optional<UntranslatedRow> found;
    };
    const Case cases[] = {
        {"x-x-", 0, true, UntranslatedRow{1, false}},
        {"x-x-", 1, true, UntranslatedRow{3, false}},
        {"x-x-", 3, true, UntranslatedRow{1, true}},
        {"x-x-", 3, false, UntranslatedRow{1, false}},
        {"x-x-", 1, false, UntranslatedRow{3, true}},
        {"-xxx", 0, true, UntranslatedRow{0, true}}, // the current row itself, last
        {"xxxx", 2, true, std::nullopt},
        {"", -1, true, std::nullopt},
        {"x-x-", -1, true, UntranslatedRow{1, false}}, // no current row: from the top
        {"x-x-", -1, false, UntranslatedRow{3, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rows) + " from " + std::to_string(c.from) + (c.forward ? " down" : " up"));
        DictionaryTable table;
        Fill(table, c.rows);
        EXPECT_EQ(FindUntranslatedRow(table, c.from, c.forward), c.found);
    }
}

} // namespace

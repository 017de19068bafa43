// Finding texts in a table's cells: matching rules and the walk through the cells.
#include "text/TextSearch.h"

#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Has no column count of its own; the tests pass 4, the fixed row width, to FindCell.
struct SmallTable {
    std::vector<std::array<std::u16string, 4>> rows;
    int RowCount() const { return int(rows.size()); }
    // The view points into the stored string, so it is valid only while that cell stays unchanged.
    std::u16string_view Text(int row, int col) const { return rows[std::size_t(row)][std::size_t(col)]; }
};

// The defaults look for part of a cell in any column and ignore case. The braces fill FindOptions
// by position, so the order here must follow its members.
FindOptions Options(std::u16string needle, int column = -1, bool matchCase = false, bool wholeCell = false)
{
    return {std::move(needle), column, matchCase, wholeCell};
}

TEST(CellMatches, CaseFoldsOnlyAToZAndPartOrWholeCell)
{
    struct Case {
        const char16_t* text;
        const char16_t* needle;
        bool matchCase;
        // This also decides what an empty needle means: as a whole cell it matches exactly the
        // empty cell, as a part it matches nothing, not even an empty cell.
        bool wholeCell;
        bool expected;
    };
    // In "aab" the needle "ab" fails at the first 'a' and must be tried again from the second, so
    // a failed start may not skip units.
    const Case cases[] = {
        {u"Open File", u"file", false, false, true},
        {u"Open File", u"file", true, false, false},
        {u"Open File", u"File", true, false, true},
        {u"Open File", u"open file", false, true, true},
        {u"Open File", u"open", false, true, false},
        {u"Open File", u"Open File", true, true, true},
        {u"Open File", u"Open File ", false, false, false},
        {u"ÖFFNEN", u"öffnen", false, false, false}, // only A-Z fold
        {u"ÖFFNEN", u"Öffnen", false, false, true},
        {u"ab", u"abc", false, false, false},
        {u"xxab", u"AB", false, false, true},
        {u"aab", u"ab", false, false, true},
        {u"", u"", false, true, true},
        {u"x", u"", false, true, false},
        {u"", u"", false, false, false},
        {u"x", u"", false, false, false},
        {u"[@`{", u"[@`{", false, true, true}, // neighbours of the letters do not fold
        {u"[", u"{", false, false, false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(CellMatches(c.text, Options(c.needle, -1, c.matchCase, c.wholeCell)), c.expected);
    }
}

TEST(CellMatches, EveryUnitFoldsLikeFoldAZ)
{
    for (unsigned u = 1; u < 0x10000; ++u) {
        const char16_t c = char16_t(u);
        const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
        // The two cases of an ASCII letter differ in the bit 0x20: 'A' is 0x41 and 'a' is 0x61.
        // Other units are looked up as themselves, lone surrogates included.
        const char16_t other = letter ? char16_t(c ^ 0x20) : c;
        ASSERT_TRUE(CellMatches(std::u16string(1, other), Options(std::u16string(1, c)))) << u;
        if (letter) {
            ASSERT_FALSE(CellMatches(std::u16string(1, other), Options(std::u16string(1, c), -1, true))) << u;
        }
    }
}

// The framework builds a new fixture for each test, so a test may change m_table without affecting
// the others.
class FindCellTest : public testing::Test {
protected:
    // Matches of "x" at (0,1), (1,0), (2,3); column 1 holds one at row 0 only.
    SmallTable m_table{{{u"a", u"x1", u"b", u"c"}, {u"X2", u"d", u"e", u"f"}, {u"g", u"h", u"i", u"x3"}}};
};

TEST_F(FindCellTest, ForwardAndBackwardInReadingOrderWithWrapping)
{
    struct Case {
        const char* name;
        CellPosition from;
        bool forward;
        // A column limits where matches count, not where the walk starts. Backward from (0,3), the
        // cell (0,1) lies earlier in the row and is found without wrapping; from (0,0) it is
        // reached only by wrapping.
        int column;
        CellPosition expected;
        bool wrapped;
    };
    // The walk starts beside the given cell and goes along a row before changing rows: forward
    // from (0,1) it passes (0,2) and (0,3) and finds (1,0). The start cell itself is tried last,
    // after a full round, so finding it again counts as wrapped. With no current cell the walk
    // begins at the first or last cell, and that is no wrap.
    const Case cases[] = {
        {"no current cell, forward", {-1, -1}, true, -1, {0, 1}, false},
        {"no current cell, backward", {-1, -1}, false, -1, {2, 3}, false},
        {"from the first match", {0, 1}, true, -1, {1, 0}, false},
        {"from the second", {1, 0}, true, -1, {2, 3}, false},
        {"past the end wraps", {2, 3}, true, -1, {0, 1}, true},
        {"backward from the second", {1, 0}, false, -1, {0, 1}, false},
        {"before the start wraps", {0, 1}, false, -1, {2, 3}, true},
        {"one column: the only match is the start", {0, 1}, true, 1, {0, 1}, true},
        {"one column from a cell left of it", {1, 0}, true, 1, {0, 1}, true},
        {"one column from a cell right of it, backward", {0, 3}, false, 1, {0, 1}, false},
        {"one column from a cell left of it, backward", {0, 0}, false, 1, {0, 1}, true},
        {"first column, forward from (0,3)", {0, 3}, true, 0, {1, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FindResult result = FindCell(m_table, Options(u"x", c.column), c.from, c.forward, 4);
        ASSERT_TRUE(result.bFound);
        EXPECT_EQ(result.cell, c.expected);
        EXPECT_EQ(result.bWrapped, c.wrapped);
    }
}

TEST_F(FindCellTest, NoMatchEmptyTableAndBadColumn)
{
    EXPECT_FALSE(FindCell(m_table, Options(u"zzz"), {0, 0}, true, 4).bFound);
    EXPECT_TRUE(FindCell(m_table, Options(u"x1", -1, false, true), {0, 0}, true, 4).bFound);
    // No cell is exactly "x", although three contain it, so only the whole-cell rule makes this
    // fail.
    EXPECT_FALSE(FindCell(m_table, Options(u"x", -1, false, true), {0, 0}, true, 4).bFound);
    EXPECT_FALSE(FindCell(m_table, Options(u"X1", -1, true), {0, 0}, true, 4).bFound);
    // A column beyond the four in the table gives no match rather than an access outside the row.
    EXPECT_FALSE(FindCell(m_table, Options(u"x", 7), {0, 0}, true, 4).bFound);
    EXPECT_FALSE(FindCell(m_table, Options(u""), {0, 0}, true, 4).bFound);
    EXPECT_FALSE(FindCell(SmallTable{}, Options(u"x"), {-1, -1}, true, 4).bFound);
}

TEST_F(FindCellTest, EmptyWholeCellFindsTheEmptyCells)
{
    m_table.rows[1][1].clear();
    // The walk down column 1 leaves (0,1), which holds "x1", and meets the cleared cell next.
    const FindResult result = FindCell(m_table, Options(u"", 1, false, true), {0, 1}, true, 4);
    ASSERT_TRUE(result.bFound);
    EXPECT_EQ(result.cell, (CellPosition{1, 1}));
}

} // namespace

// The grid's pieces that need no window: the layout's sizes and the table of rows wxGrid reads.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/DictionaryGridTable.h"
#include "ui/GridLayout.h"
#include "ui/WxText.h"

namespace {

// Checks two parts of the grid by direct calls: the conversion of stored layout sizes to pixels,
// and the table that keeps the rows' texts. The first test is a list of independent cases. The
// second takes one table through a load, thousands of stores and a sort, so its later checks build
// on the state the earlier steps left.
TEST(GridLayoutTable, FormulaDividesTheInnerTermFirst)
{
    struct Case {
        int stored, unit, pixels;
    };
    // The first case tells the two orders apart: 4970 / 142 is 35, while 4970 * 7 / 1000 would
    // give 34.
    const Case cases[] = {
        {4970, 7, 35},                    // 1000 / 7 = 142, not 142.857
        {35784, 7, 252},  {1200, 11, 13}, // 1000 / 11 = 90
        {1400, 13, 18},                   // 1000 / 13 = 76
        {36068, 10, 360}, {5822, 0, 0},   // no unit, no size
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored << " / (1000 / " << c.unit << ")");
        EXPECT_EQ(GridLayoutToPixels(c.stored, c.unit), c.pixels);
    }
    EXPECT_EQ(FindGridLayout("IDR_TRANS_GRID")->arrColWidths[2], 33654);
    EXPECT_EQ(FindGridLayout("idr_trans_grid"), nullptr);
    EXPECT_EQ(FindGridLayout(""), nullptr);
}

TEST(DictionaryGridTableTest, TextsSurviveStoresSortsAndLongCells)
{
    DictionaryGridTable table(0);
    const std::u16string huge(1500000, u'x');
    // Three units short of 2^20, while huge is well above it, so both sides of that size are
    // covered.
    const std::u16string nearChunk((1u << 20) - 3, u'y');
    const std::vector<DictionaryGridTable::Row> rows = {
        {u"b", u"1", u"", u""},
        {u"A", huge, u"", u""},
        {u"a", nearChunk, u"z", u""},
        {u"b", u"4", std::u16string(u"nul\0in", 6), u"\xD800"},
    };
    table.AssignRows(rows);
    ASSERT_EQ(table.RowCount(), 4);
    EXPECT_EQ(table.Text(1, 1), huge);
    EXPECT_EQ(table.Text(2, 1), nearChunk);
    EXPECT_EQ(table.Text(2, 2), u"z");
    EXPECT_EQ(table.Text(3, 2), std::u16string_view(u"nul\0in", 6));
    EXPECT_EQ(table.Text(3, 3), std::u16string_view(u"\xD800", 1));
    // Many stores after a long text: every text stays readable.
    for (int i = 0; i < 3000; ++i)
        table.StoreText(0, 3, std::u16string(500, static_cast<char16_t>(u'a' + i % 26)));
    EXPECT_EQ(table.Text(0, 3), std::u16string(500, static_cast<char16_t>(u'a' + 2999 % 26)));
    EXPECT_EQ(table.Text(1, 1), huge);

    // The first column goes from b, A, a, b to A, a, b, b, and each row takes its other texts
    // along.
    table.SortRows(0, true);
    EXPECT_EQ(table.Text(0, 0), u"A");
    EXPECT_EQ(table.Text(1, 0), u"a");
    EXPECT_EQ(table.Text(2, 1), u"1"); // equal texts keep their order
    EXPECT_EQ(table.Text(3, 1), u"4");
    EXPECT_EQ(table.Text(0, 1), huge);
    EXPECT_TRUE(table.IsEmptyCell(0, 2));
    EXPECT_FALSE(table.IsEmptyCell(1, 2));
    // Row 9 does not exist; it reads as empty instead of failing.
    EXPECT_TRUE(table.IsEmptyCell(9, 0));
    EXPECT_EQ(table.GetValue(2, 3), ToWx(std::u16string(500, static_cast<char16_t>(u'a' + 2999 % 26))));
    EXPECT_EQ(table.GetValue(9, 9), "");
}

} // namespace

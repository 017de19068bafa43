/*
 * Exercises the operations of DictionaryTable on their own: storing and clearing texts, inserting,
 * removing, replacing, assigning and sorting rows. The tests with a list of cases build a fresh
 * table for each case, apply one operation and compare the rows with the expected ones, often by
 * column 0 alone. Two rules recur: a call that is refused leaves the rows as they were, and
 * ChangeCount goes up by one for a call that changes the content and stays put for one that does
 * not.
 */
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "table/DictionaryTable.h"
#include "text/Text.h"

namespace {

using Row = DictionaryTable::Row;
using Block = DictionaryTable::RowBlock;

// Column 0 of every row, as UTF-8, for short readable expectations.
std::vector<std::string> Column0(const DictionaryTable& table)
{
    std::vector<std::string> texts;
    for (int row = 0; row < table.RowCount(); ++row)
        texts.push_back(EncodeUtf8Lossless(table.Text(row, 0)));
    return texts;
}

// Rows "r0".."r<n-1>" in column 0 and the row number in column 2.
void Fill(DictionaryTable& table, int rows)
{
    // The names sort as text, so "r10" would come before "r2". Up to ten rows are in ascending
    // order from the start, which the case of a sort that moves nothing relies on.
    table.AssignRows(rows, [](int i, Row& row) {
        row[0] = u"r" + DecodeUtf8Lossless(std::to_string(i));
        row[2] = DecodeUtf8Lossless(std::to_string(i));
    });
}

// Gives columns 0 to 2 different texts, so that a mix-up of columns shows: "x" makes "x", "t-x",
// "1" and an empty comment.
Row MakeRow(const std::u16string& english)
{
    return {english, u"t-" + english, u"1", u""};
}

} // namespace

TEST(DictionaryTable, TextsSurviveStoresSortsAndLongCells)
{
    DictionaryTable table;
    const std::u16string huge(1500000, u'x');
    // With 1,048,573 units this is three short of 1 << 20, while huge is well past it, so texts on
    // both sides of that length are stored.
    const std::u16string nearChunk((1u << 20) - 3, u'y');
    table.AssignRows({
        {u"b", u"1", u"", u""},
        {u"A", huge, u"", u""},
        {u"a", nearChunk, u"z", u""},
        {u"b", u"4", std::u16string(u"nul\0in", 6), u"\xD800"},
    });
    ASSERT_EQ(table.RowCount(), 4);
    EXPECT_EQ(table.Text(1, 1), huge);
    EXPECT_EQ(table.Text(2, 1), nearChunk);
    EXPECT_EQ(table.Text(2, 2), u"z");
    // The length 6 has to be given: a view made from the bare literal would stop at the zero unit
    // and hold only "nul".
    EXPECT_EQ(table.Text(3, 2), std::u16string_view(u"nul\0in", 6));
    EXPECT_EQ(table.Text(3, 3), std::u16string_view(u"\xD800", 1));
    // Many stores after a long text: every text stays readable.
    for (int i = 0; i < 3000; ++i)
        table.StoreText(0, 3, std::u16string(500, static_cast<char16_t>(u'a' + i % 26)));
    // The last pass has i = 2999, and 2999 % 26 is 9, so the text is all "j". The 3000 stores
    // wrote 1,500,000 units in all, again more than 1 << 20.
    EXPECT_EQ(table.Text(0, 3), std::u16string(500, static_cast<char16_t>(u'a' + 2999 % 26)));
    EXPECT_EQ(table.Text(1, 1), huge);

    table.SortRows(0, true);
    // "A" and "a" are equal under the fold, so the code unit decides and "A" comes first, although
    // "b" stood at the top before.
    EXPECT_EQ(Column0(table), (std::vector<std::string>{"A", "a", "b", "b"}));
    EXPECT_EQ(table.Text(0, 1), huge);
    EXPECT_EQ(table.Text(2, 1), u"1"); // equal texts keep their order
    EXPECT_EQ(table.Text(3, 1), u"4");
}

TEST(DictionaryTable, NewTableHoldsEmptyRows)
{
    for (int rows : {-1, 0, 1, 3}) {
        SCOPED_TRACE(rows);
        const DictionaryTable table(rows);
        // A negative number of rows gives an empty table.
        ASSERT_EQ(table.RowCount(), rows < 0 ? 0 : rows);
        for (int row = 0; row < table.RowCount(); ++row)
            EXPECT_EQ(table.GetRow(row), Row{});
        // The rows a table is created with do not count as a change.
        EXPECT_EQ(table.ChangeCount(), 0u);
    }
}

TEST(DictionaryTable, GetRowGivesTheFourTextsOfARow)
{
    DictionaryTable table;
    table.AssignRows({MakeRow(u"Open"), {u"Close", u"Schlie\u00DFen", u"2", u"menu \U0001F600"}});
    EXPECT_EQ(table.GetRow(1), (Row{u"Close", u"Schlie\u00DFen", u"2", u"menu \U0001F600"}));
    // The reusing form overwrites what the Row held.
    Row reused{u"old old old", u"x", u"y", u"z"};
    table.GetRow(0, reused);
    EXPECT_EQ(reused, MakeRow(u"Open"));
}

TEST(DictionaryTable, AssignThroughFillStartsEveryRowEmpty)
{
    // Starts with five rows and ends with three, which shows that assigning replaces the old rows
    // and does not add to them.
    DictionaryTable table(5);
    // fill writes column 0 only from row 1 on: nothing of row 0 may leak into later rows.
    table.AssignRows(3, [](int i, Row& row) {
        if (i == 0)
            row = {u"a", u"b", u"c", u"d"};
        else
            row[0] = u"n";
    });
    ASSERT_EQ(table.RowCount(), 3);
    EXPECT_EQ(table.GetRow(0), (Row{u"a", u"b", u"c", u"d"}));
    EXPECT_EQ(table.GetRow(2), (Row{u"n", u"", u"", u""}));
    // An empty list is valid and leaves a table without rows.
    table.AssignRows({});
    EXPECT_EQ(table.RowCount(), 0);
}

TEST(DictionaryTable, InsertRowsAddsEmptyRowsOrRefuses)
{
    struct Case {
        int pos, count;
        bool done;
        std::vector<std::string> rows;
    };
    // With three rows, position 3 is just past the last row and appends, while 4 is refused.
    // Inserting 0 rows succeeds and does nothing, but a negative count is refused.
    const Case cases[] = {
        {0, 1, true, {"", "r0", "r1", "r2"}}, {1, 2, true, {"r0", "", "", "r1", "r2"}},
        {3, 1, true, {"r0", "r1", "r2", ""}}, {0, 0, true, {"r0", "r1", "r2"}},
        {4, 1, false, {"r0", "r1", "r2"}},    {-1, 1, false, {"r0", "r1", "r2"}},
        {1, -1, false, {"r0", "r1", "r2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "insert " << c.count << " at " << c.pos);
        DictionaryTable table;
        Fill(table, 3);
        EXPECT_EQ(table.InsertRows(c.pos, c.count), c.done);
        EXPECT_EQ(Column0(table), c.rows);
    }
}

TEST(DictionaryTable, RemoveRowsStopsAtTheEnd)
{
    struct Case {
        int pos, count, removed;
        std::vector<std::string> rows;
    };
    // A count that runs past the end is cut to the rows there are: 9 rows from row 2 of 4 remove
    // 2. A negative start is not cut but removes nothing, even where the range would reach row 0.
    const Case cases[] = {
        {0, 1, 1, {"r1", "r2", "r3"}},
        {1, 2, 2, {"r0", "r3"}},
        {2, 9, 2, {"r0", "r1"}},
        {0, 4, 4, {}},
        {4, 1, 0, {"r0", "r1", "r2", "r3"}},
        {-1, 2, 0, {"r0", "r1", "r2", "r3"}},
        {1, 0, 0, {"r0", "r1", "r2", "r3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "remove " << c.count << " at " << c.pos);
        DictionaryTable table;
        Fill(table, 4);
        EXPECT_EQ(table.RemoveRows(c.pos, c.count), c.removed);
        EXPECT_EQ(Column0(table), c.rows);
    }
}

TEST(DictionaryTable, RemoveRowBlocksGoesLastBlockFirst)
{
    struct Case {
        const char* name;
        std::vector<Block> blocks;
        std::vector<std::pair<int, int>> removed;
        std::vector<std::string> rows;
    };
    // Blocks name their first and last row, both included, in the numbering before the call.
    // Taking the last block first keeps that numbering valid for the others: r4 goes, then r1 and
    // r2, and r0, r3 and r5 remain. A block partly outside is cut to the table, so {5, 9} becomes
    // {5, 5} and {-3, 1} becomes {0, 1}; one wholly outside is dropped.
    const Case cases[] = {
        {"two blocks", {{1, 2}, {4, 4}}, {{4, 4}, {1, 2}}, {"r0", "r3", "r5"}},
        {"past the end", {{0, 0}, {5, 9}}, {{5, 5}, {0, 0}}, {"r1", "r2", "r3", "r4"}},
        {"before the start", {{-3, 1}}, {{0, 1}}, {"r2", "r3", "r4", "r5"}},
        {"outside", {{6, 8}, {9, 9}}, {}, {"r0", "r1", "r2", "r3", "r4", "r5"}},
        {"every row", {{0, 5}}, {{0, 5}}, {}},
        {"none", {}, {}, {"r0", "r1", "r2", "r3", "r4", "r5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DictionaryTable table;
        Fill(table, 6);
        std::vector<std::pair<int, int>> removed;
        // The blocks returned are the ones really removed, already cut to the table and in the
        // order they were taken out.
        for (const Block& block : table.RemoveRowBlocks(c.blocks))
            removed.emplace_back(block.first, block.last);
        EXPECT_EQ(removed, c.removed);
        EXPECT_EQ(Column0(table), c.rows);
    }
}

TEST(DictionaryTable, ReplaceRowsRemovesAndInsertsInOneStep)
{
    struct Case {
        const char* name;
        int pos, count;
        std::vector<std::u16string> inserted;
        bool done;
        std::vector<std::string> rows;
    };
    // Unlike RemoveRows, this refuses a range that does not fit: 2 rows from row 3 of 4 change
    // nothing. Position 4 with a count of 0 is valid and appends.
    const Case cases[] = {
        {"same number", 1, 2, {u"x", u"y"}, true, {"r0", "x", "y", "r3"}},
        {"fewer", 0, 3, {u"x"}, true, {"x", "r3"}},
        {"more", 3, 1, {u"x", u"y", u"z"}, true, {"r0", "r1", "r2", "x", "y", "z"}},
        {"insert only", 2, 0, {u"x"}, true, {"r0", "r1", "x", "r2", "r3"}},
        {"remove only", 1, 3, {}, true, {"r0"}},
        {"append", 4, 0, {u"x", u"y"}, true, {"r0", "r1", "r2", "r3", "x", "y"}},
        {"whole table", 0, 4, {u"x"}, true, {"x"}},
        {"nothing", 2, 0, {}, true, {"r0", "r1", "r2", "r3"}},
        {"range past the end", 3, 2, {u"x"}, false, {"r0", "r1", "r2", "r3"}},
        {"start past the end", 5, 0, {u"x"}, false, {"r0", "r1", "r2", "r3"}},
        {"negative start", -1, 1, {u"x"}, false, {"r0", "r1", "r2", "r3"}},
        {"negative count", 1, -1, {u"x"}, false, {"r0", "r1", "r2", "r3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DictionaryTable table;
        Fill(table, 4);
        std::vector<Row> rows;
        for (const std::u16string& english : c.inserted)
            rows.push_back(MakeRow(english));
        // Filling the table has moved the count already, so the value is read here and not taken
        // to be 0.
        const std::uint64_t before = table.ChangeCount();
        EXPECT_EQ(table.ReplaceRows(c.pos, c.count, rows), c.done);
        EXPECT_EQ(Column0(table), c.rows);
        // A real replacement is one change; a refused or empty one none.
        const bool changes = c.done && (c.count > 0 || !c.inserted.empty());
        EXPECT_EQ(table.ChangeCount(), before + (changes ? 1u : 0u));
        // Column 0 was compared above; this looks at all four columns of the first new row.
        // Without inserted rows there is no front() to ask for.
        if (c.done && !c.inserted.empty()) {
            EXPECT_EQ(table.GetRow(c.pos), MakeRow(c.inserted.front()));
        }
    }
}

TEST(DictionaryTable, SortIsStableWithTheAzFoldThenCodeUnits)
{
    struct Case {
        bool ascending;
        std::vector<std::string> rows;
    };
    // Only A-Z fold: "Ä" and "ä" stay apart and sort after every ASCII letter; ties of the fold
    // go by code unit ("A" before "a", "B" before "b"), and equal texts keep their order.
    const Case cases[] = {
        {true, {"", "A", "a", "B#3", "b#1", "b#2", "Z", "\xC3\x84", "\xC3\xA4"}},
        {false, {"\xC3\xA4", "\xC3\x84", "Z", "b#1", "b#2", "B#3", "a", "A", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ascending ? "ascending" : "descending");
        DictionaryTable table;
        // Column 1 tags the rows whose column 0 is alike. "#1" comes before "#2" in both
        // directions, so a descending sort is not the ascending result read backwards: that would
        // put "#2" first.
        table.AssignRows({{u"b", u"#1", u"", u""},
                          {u"\u00E4", u"", u"", u""},
                          {u"A", u"", u"", u""},
                          {u"Z", u"", u"", u""},
                          {u"B", u"#3", u"", u""},
                          {u"", u"", u"", u""},
                          {u"b", u"#2", u"", u""},
                          {u"\u00C4", u"", u"", u""},
                          {u"a", u"", u"", u""}});
        table.SortRows(0, c.ascending);
        std::vector<std::string> rows;
        for (int row = 0; row < table.RowCount(); ++row)
            rows.push_back(EncodeUtf8Lossless(std::u16string(table.Text(row, 0)) + std::u16string(table.Text(row, 1))));
        EXPECT_EQ(rows, c.rows);
    }
}

TEST(DictionaryTable, SortByAnotherColumnMovesWholeRows)
{
    DictionaryTable table;
    // In column 1 the order a, b, c comes from rows 1, 2 and 0, and this is the list SortRows
    // returns: entry i is the old number of the row that is now row i.
    table.AssignRows({{u"one", u"c", u"1", u"d1"}, {u"two", u"a", u"2", u"d2"}, {u"three", u"b", u"3", u"d3"}});
    // Where each row came from, so the view can keep its current cell on the same row.
    EXPECT_EQ(table.SortRows(1, true), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(table.GetRow(0), (Row{u"two", u"a", u"2", u"d2"}));
    EXPECT_EQ(table.GetRow(2), (Row{u"one", u"c", u"1", u"d1"}));
    EXPECT_EQ(table.SortRows(1, true), (std::vector<int>{0, 1, 2})) << "sorted already";
    // A column the table does not have sorts nothing.
    for (int col : {-1, 4}) {
        SCOPED_TRACE(col);
        const std::uint64_t before = table.ChangeCount();
        // An empty list means the column was refused; a sort that had nothing to move returns 0,
        // 1, 2 instead, as above.
        EXPECT_TRUE(table.SortRows(col, false).empty());
        EXPECT_EQ(Column0(table), (std::vector<std::string>{"two", "three", "one"}));
        EXPECT_EQ(table.ChangeCount(), before);
    }
}

TEST(DictionaryTable, ChangeCountMovesWithEveryChangeOfContentOnly)
{
    struct Case {
        const char* name;
        std::function<void(DictionaryTable&)> change;
        bool changes;
    };
    // A call that finds nothing to do is no change: storing "r1" where it already stands, or
    // removing from row 3 of a table whose last row is 2.
    const Case cases[] = {
        {"store a new text", [](DictionaryTable& t) { t.StoreText(1, 1, u"new"); }, true},
        {"store the same text", [](DictionaryTable& t) { t.StoreText(1, 0, u"r1"); }, false},
        {"clear a text", [](DictionaryTable& t) { t.StoreText(1, 0, u""); }, true},
        {"clear every text", [](DictionaryTable& t) { t.ClearTexts(); }, true},
        {"insert rows", [](DictionaryTable& t) { t.InsertRows(1, 2); }, true},
        {"insert no rows", [](DictionaryTable& t) { t.InsertRows(1, 0); }, false},
        {"refused insert", [](DictionaryTable& t) { t.InsertRows(9, 1); }, false},
        {"remove rows", [](DictionaryTable& t) { t.RemoveRows(0, 1); }, true},
        {"remove nothing", [](DictionaryTable& t) { t.RemoveRows(3, 1); }, false},
        {"remove blocks",
         [](DictionaryTable& t) {
             // Two blocks in one call still make one change, not two.
             t.RemoveRowBlocks({{0, 0}, {2, 2}});
         },
         true},
        {"replace rows", [](DictionaryTable& t) { t.ReplaceRows(0, 1, {MakeRow(u"x")}); }, true},
        {"assign rows", [](DictionaryTable& t) { t.AssignRows({MakeRow(u"x")}); }, true},
        {"sort that moves rows", [](DictionaryTable& t) { t.SortRows(0, false); }, true},
        {"sort that moves nothing", [](DictionaryTable& t) { t.SortRows(0, true); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DictionaryTable table;
        Fill(table, 3);
        const std::uint64_t before = table.ChangeCount();
        c.change(table);
        EXPECT_EQ(table.ChangeCount() != before, c.changes);
        if (c.changes) {
            // A change moves the count by exactly one, however many rows or texts it touched.
            EXPECT_EQ(table.ChangeCount(), before + 1);
        }
    }
}

TEST(DictionaryTable, ClearingAnEmptyTableIsNoChange)
{
    DictionaryTable table(3);
    // The three rows hold only empty texts, so there is nothing to clear and the count stays at 0.
    // Clearing empties texts and keeps the rows.
    table.ClearTexts();
    EXPECT_EQ(table.ChangeCount(), 0u);
    EXPECT_EQ(table.RowCount(), 3);
}

TEST(DictionaryTable, RowsInsertedInTheMiddleOfAMillionKeepTheirNeighbours)
{
    DictionaryTable table;
    Fill(table, 1000000);
    // The old row 500000 moves to 500001 and the last row from 999999 to 1000000, while the rows
    // before the new one keep their numbers.
    ASSERT_TRUE(table.InsertRows(500000, 1));
    table.StoreText(500000, 0, u"new");
    EXPECT_EQ(table.Text(499999, 0), u"r499999");
    EXPECT_EQ(table.Text(500000, 0), u"new");
    EXPECT_EQ(table.Text(500001, 0), u"r500000");
    EXPECT_EQ(table.Text(1000000, 0), u"r999999");
    EXPECT_EQ(table.RemoveRows(500000, 1), 1);
    // Removing the new row closes the gap, so "r500000" is back at its first number.
    EXPECT_EQ(table.Text(500000, 0), u"r500000");
}

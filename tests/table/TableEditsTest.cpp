// The grid's edits planned without a window: what each plan changes, that an unchanged table
// gets no plan, and that each applied plan is one undo step that gives the old rows back.
#include "table/TableEdits.h"
#include "table/TableHistory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Row = DictionaryTable::Row;
using Rows = std::vector<Row>;

// Reads the rows back as values, so that a whole table can be compared with an expected list at
// once.
Rows RowsOf(const DictionaryTable& table)
{
    Rows rows;
    for (int row = 0; row < table.RowCount(); ++row)
        rows.push_back(table.GetRow(row));
    return rows;
}

// The empty cells b2, d2 and c3 matter to the tests below: clearing or skipping them must count as
// no change. Expected rows are built from these by index, so a changed text or order here alters
// several tests.
const Rows kRows = {{u"a1", u"b1", u"c1", u"d1"}, {u"a2", u"", u"c2", u""}, {u"a3", u"b3", u"", u"d3"}};

// Applies the plan as one step, checks the rows it gives, and that one undo restores the rows.
void ExpectApplied(const TableEdit& edit, const Rows& expected)
{
    // The plan is applied to a fresh table, not to the one it was planned on. It must therefore
    // have been made for a table holding exactly kRows, or its row numbers would not fit.
    DictionaryTable table;
    table.AssignRows(kRows);
    // Attached after AssignRows, because assigning rows starts a new history. A new history counts
    // as saved, which is why IsModified below can be compared with whether the rows differ from
    // kRows.
    TableHistory history(table);
    edit.ApplyTo(table);
    history.Seal();
    EXPECT_EQ(RowsOf(table), expected);
    EXPECT_EQ(history.IsModified(), expected != kRows);
    if (expected == kRows) {
        EXPECT_FALSE(history.CanUndo()) << "no change, no step";
        return;
    }
    EXPECT_EQ(history.UndoCount(), 1u);
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(RowsOf(table), kRows);
    EXPECT_FALSE(history.IsModified());
}

TEST(TableEdits, PasteReplacesTheRowsItCoversAndAppendsRows)
{
    struct Case {
        const char* name;
        std::vector<std::vector<std::u16string>> cells;
        // The cell that takes the first pasted text. If it does not lie in the table, both numbers
        // are given up: 7, 1 pastes at row 0, column 0, not at column 1 of some row.
        int top, left;
        Rows expected;
    };
    // In the second case the paste starts at c3: "x" and "y" take the last two columns and
    // "dropped" has no column left. "z" falls below the last row, so a row is appended with its
    // other cells empty. Pasted rows may differ in length.
    const Case cases[] = {
        {"one cell", {{u"x"}}, 1, 1, {kRows[0], {u"a2", u"x", u"c2", u""}, kRows[2]}},
        {"past the last row and column",
         {{u"x", u"y", u"dropped"}, {u"z"}},
         2,
         2,
         {kRows[0], kRows[1], {u"a3", u"b3", u"x", u"y"}, {u"", u"", u"z", u""}}},
        {"no current cell: at the first", {{u"x"}}, -1, -1, {{u"x", u"b1", u"c1", u"d1"}, kRows[1], kRows[2]}},
        {"outside the table: at the first", {{u"x"}}, 7, 1, {{u"x", u"b1", u"c1", u"d1"}, kRows[1], kRows[2]}},
        {"the texts already there", {{u"b1", u"c1"}}, 0, 1, kRows},
        {"nothing", {}, 0, 0, kRows},
    };
    // One table serves all cases, since planning leaves it as it is and the changes are made to
    // the helper's own table.
    DictionaryTable table;
    table.AssignRows(kRows);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TableEdit edit = PlanPaste(table, c.cells, c.top, c.left);
        EXPECT_EQ(edit.ChangesTable(), c.expected != kRows);
        ExpectApplied(edit, c.expected);
    }
}

TEST(TableEdits, AColumnWrittenKeepsTheOtherColumnsOfTheRowsThatStay)
{
    DictionaryTable table;
    table.AssignRows(kRows);
    // The list sets the number of rows too: two values for three rows drop the third row, four
    // values append a row that is empty in the other columns, and an empty list leaves no rows.
    ExpectApplied(PlanColumn(table, Col_English, {u"x", u"y"}), {{u"x", u"b1", u"c1", u"d1"}, {u"y", u"", u"c2", u""}});
    ExpectApplied(
        PlanColumn(table, Col_Description, {u"1", u"2", u"3", u"4"}),
        {{u"a1", u"b1", u"c1", u"1"}, {u"a2", u"", u"c2", u"2"}, {u"a3", u"b3", u"", u"3"}, {u"", u"", u"", u"4"}});
    ExpectApplied(PlanColumn(table, Col_English, {}), {});
    // Col_Max is not a column that can be written, so the plan stays empty.
    EXPECT_FALSE(PlanColumn(table, Col_Max, {u"x"}).ChangesTable());

    // A long column tells its progress, and a progress that throws stops the plan.
    const std::vector<std::u16string> many(70000, u"k");
    // 70000 values give two reports, at 0 and at 65536. There is no closing report at 70000, so a
    // caller can't take the last report as the end of the work.
    std::vector<std::size_t> done;
    PlanColumn(table, Col_English, many, [&](std::size_t d, std::size_t total) {
        EXPECT_EQ(total, many.size());
        done.push_back(d);
    });
    EXPECT_EQ(done, (std::vector<std::size_t>{0, 65536}));
    struct Stop {};
    // The first report, at 0, passes and the one at 65536 throws. The exception reaches the caller
    // of PlanColumn, so no plan is returned.
    EXPECT_THROW(PlanColumn(table, Col_English, many,
                            [](std::size_t d, std::size_t) {
                                if (d > 0)
                                    throw Stop{};
                            }),
                 Stop);
}

TEST(TableEdits, ClearingEmptiesTheCellsWithTextInsideTheTable)
{
    DictionaryTable table;
    table.AssignRows(kRows);
    // A block is first row, first column, last row, last column, with the last ones included. {2,
    // 3, 9, 9} is cut down to d3, and the block with negative rows covers nothing.
    const TableEdit edit = PlanClearCells(table, {{1, 0, 1, 1}, {2, 3, 9, 9}, {-3, -3, -1, 9}});
    EXPECT_EQ(edit.cells.size(), 2u) << "a2 and d3; the empty b2 and what lies outside are left";
    ExpectApplied(edit, {kRows[0], {u"", u"", u"c2", u""}, {u"a3", u"b3", u"", u""}});
    EXPECT_FALSE(PlanClearCells(table, {{1, 1, 1, 1}, {2, 2, 2, 2}}).ChangesTable());
}

TEST(TableEdits, RowBlocksAreSortedAndMerged)
{
    using Blocks = std::vector<DictionaryTable::RowBlock>;
    const auto show = [](const Blocks& blocks) {
        std::string text;
        for (const DictionaryTable::RowBlock& b : blocks)
            text += std::to_string(b.first) + "-" + std::to_string(b.last) + " ";
        return text;
    };
    // The last row belongs to its block, so blocks that merely touch are joined: 2-4 and 5-5 run
    // on into 1-5. Row 6 is in no block, which keeps 7-9 apart.
    EXPECT_EQ(show(MergeRowBlocks({{7, 8}, {1, 2}, {3, 3}, {5, 5}, {2, 4}, {8, 9}})), "1-5 7-9 ");
    EXPECT_EQ(show(MergeRowBlocks({{4, 4}, {4, 4}})), "4-4 ");
    EXPECT_EQ(show(MergeRowBlocks({})), "");
}

TEST(TableEdits, ARowIsFollowedThroughASort)
{
    DictionaryTable table;
    table.AssignRows({{u"b"}, {u"c"}, {u"a"}});
    const std::vector<int> from = table.SortRows(Col_English, true);
    // Sorting b, c, a gives a, b, c, so the row that was 0 is now 1 and the one that was 2 is now
    // 0. Row numbers outside the table, before or after it, give -1.
    EXPECT_EQ(RowAfterSort(from, 0), 1);
    EXPECT_EQ(RowAfterSort(from, 2), 0);
    EXPECT_EQ(RowAfterSort(from, -1), -1);
    EXPECT_EQ(RowAfterSort(from, 3), -1);
}

TEST(TableEdits, TheTabWalk)
{
    struct Case {
        const char* name;
        int rows;
        CellPosition from;
        // appendsRow says whether the walk may add a row, while appendRow below is the answer,
        // whether this walk needs one.
        bool forward, appendsRow;
        bool appendRow;
        std::vector<CellPosition> moves;
    };
    // A change of row takes two moves, the column first and then the row: from {1, 3} by {1, 0} to
    // {2, 0}. The last move is the target. {3, 0} exists only once the row is appended, so the row
    // has to be added before that move. Wrapping back from the first cell goes straight to {2, 3}.
    const Case cases[] = {
        {"along the row", 3, {1, 1}, true, true, false, {{1, 2}}},
        {"to the next row by its first cell", 3, {1, 3}, true, true, false, {{1, 0}, {2, 0}}},
        {"the last cell appends a row", 3, {2, 3}, true, true, true, {{2, 0}, {3, 0}}},
        {"the last cell, no appending", 3, {2, 3}, true, false, false, {}},
        {"an empty table gets its first row", 0, {-1, -1}, true, true, true, {{0, 0}}},
        {"an empty table, no appending", 0, {-1, -1}, true, false, false, {}},
        {"no current cell: the first", 3, {-1, -1}, true, true, false, {{0, 0}}},
        {"back along the row", 3, {1, 2}, false, true, false, {{1, 1}}},
        {"back to the row before by its last cell", 3, {1, 0}, false, true, false, {{1, 3}, {0, 3}}},
        {"back from the first cell wraps", 3, {0, 0}, false, true, false, {{2, 3}}},
        {"back without a current cell: the last", 3, {-1, -1}, false, true, false, {{2, 3}}},
        {"back in an empty table", 0, {-1, -1}, false, true, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TabWalk walk = PlanTab(c.rows, DictionaryTable::kColumns, c.from, c.forward, c.appendsRow);
        EXPECT_EQ(walk.appendRow, c.appendRow);
        EXPECT_EQ(walk.moves, c.moves);
    }
}

TEST(TableEdits, CellTextsAreStoredAsOneChange)
{
    DictionaryTable table;
    table.AssignRows(kRows);
    TableHistory history(table);
    const std::uint64_t changes = table.ChangeCount();
    // The first text is already there and the last two name the same cell. The later one wins, and
    // the whole call still raises the change count by one.
    table.StoreTexts({{0, 0, u"a1"}, {1, 1, u"x"}, {1, 1, u"y"}});
    EXPECT_EQ(table.ChangeCount(), changes + 1);
    EXPECT_EQ(table.Text(1, 1), u"y");
    table.StoreTexts({{0, 0, u"a1"}});
    EXPECT_EQ(table.ChangeCount(), changes + 1) << "the same text is no change";
    // Undo works without a Seal before it, and must bring back b2 as it was before the call, not
    // the "x" stored in between.
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(RowsOf(table), kRows);
}

} // namespace

// Undo and redo of a DictionaryTable: every kind of change, steps, the saved state, limits.
#include "table/TableHistory.h"

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Rows = std::vector<DictionaryTable::Row>;

// Copies the rows out of the table, so that a state taken here can still be compared after later
// changes.
Rows Snapshot(const DictionaryTable& table)
{
    Rows rows;
    for (int row = 0; row < table.RowCount(); ++row)
        rows.push_back(table.GetRow(row));
    return rows;
}

// Gives rows that are out of order from the fifth on: the letters run a, h, o, v, c, so sorting
// five or more rows really moves some. As 7 and 26 share no factor, the letters repeat only after
// 26 rows.
Rows Numbered(int count)
{
    Rows rows;
    for (int i = 0; i < count; ++i) {
        const std::u16string n(1, char16_t(u'a' + (i * 7) % 26));
        rows.push_back({u"English " + n, u"Übersetzt " + n, std::u16string(1, char16_t(u'0' + i % 10)), u""});
    }
    return rows;
}

TEST(TableHistory, EachKindOfChangeIsUndoneAndRedone)
{
    struct Case {
        const char* name;
        // A plain function pointer is enough, since the lambdas capture nothing and get the table
        // passed in.
        void (*change)(DictionaryTable&);
    };
    const Case cases[] = {
        {"text", [](DictionaryTable& t) { t.StoreText(2, 1, u"neu"); }},
        {"text emptied", [](DictionaryTable& t) { t.StoreText(0, 0, u""); }},
        {"clear", [](DictionaryTable& t) { t.ClearTexts(); }},
        {"insert", [](DictionaryTable& t) { t.InsertRows(1, 3); }},
        {"append", [](DictionaryTable& t) { t.InsertRows(t.RowCount(), 1); }},
        {"remove", [](DictionaryTable& t) { t.RemoveRows(1, 2); }},
        {"remove blocks",
         [](DictionaryTable& t) {
             // Blocks include their last row: of the eight rows 0, 1, 3, 5 and 6 go, and 2, 4 and
             // 7 stay.
             t.RemoveRowBlocks({{0, 1}, {3, 3}, {5, 6}});
         }},
        {"replace, fewer",
         [](DictionaryTable& t) {
             // The second number is a count, not a last row: rows 1 to 3 give way to a single row.
             // With a count of 0 the rows are inserted.
             t.ReplaceRows(1, 3, {{u"x", u"y", u"", u""}});
         }},
        {"replace, more", [](DictionaryTable& t) { t.ReplaceRows(6, 1, Numbered(4)); }},
        {"replace, appended", [](DictionaryTable& t) { t.ReplaceRows(t.RowCount(), 0, Numbered(2)); }},
        {"sort", [](DictionaryTable& t) { t.SortRows(0, true); }},
        {"sort descending", [](DictionaryTable& t) { t.SortRows(0, false); }},
        {"several in one step",
         [](DictionaryTable& t) {
             // No Seal stands between these changes, so a single undo must take them back in
             // reverse order. Later row numbers refer to the table as the earlier changes left it.
             t.SortRows(1, true);
             t.StoreText(0, 3, u"d");
             t.RemoveRows(2, 1);
             t.InsertRows(0, 1);
             t.StoreText(0, 0, u"first");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DictionaryTable table;
        table.AssignRows(Numbered(8));
        TableHistory history(table);
        const Rows before = Snapshot(table);
        c.change(table);
        const Rows after = Snapshot(table);
        // A change that left the rows as they were would make the rest of the case prove nothing.
        ASSERT_NE(after, before);
        ASSERT_TRUE(history.CanUndo());
        const std::uint64_t changes = table.ChangeCount();
        EXPECT_TRUE(history.Undo());
        EXPECT_EQ(Snapshot(table), before);
        // The change count goes up on undo too and never returns to its old value, so whoever
        // compares counts notices the undo.
        EXPECT_GT(table.ChangeCount(), changes);
        EXPECT_FALSE(history.CanUndo());
        EXPECT_TRUE(history.Redo());
        EXPECT_EQ(Snapshot(table), after);
        EXPECT_FALSE(history.CanRedo());
    }
}

TEST(TableHistory, RandomChangesGoBackAndForthThroughEveryState)
{
    // A fixed seed gives the same random numbers in each run, so a failure can be repeated.
    std::mt19937 random(12345);
    DictionaryTable table;
    table.AssignRows(Numbered(30));
    // 1000 steps are more than the 300 made here, so no step is dropped and each state can be
    // reached again.
    TableHistory history(table, 1000);
    // states[i] holds the rows after i steps, with the start at index 0.
    std::vector<Rows> states{Snapshot(table)};
    for (int step = 0; step < 300; ++step) {
        const int rows = table.RowCount();
        // An empty range gives 0, which avoids a division by zero when the table has no rows.
        const auto pick = [&](int n) { return n <= 0 ? 0 : int(random() % unsigned(n)); };
        switch (random() % 7) {
        case 0:
            if (rows > 0)
                table.StoreText(pick(rows), pick(4), u"t" + std::u16string(1, char16_t(u'a' + pick(26))));
            break;
        case 1:
            table.InsertRows(pick(rows + 1), 1 + pick(3));
            break;
        case 2:
            table.RemoveRows(pick(rows), 1 + pick(3));
            break;
        case 3:
            table.ReplaceRows(pick(rows / 2), pick(3), Numbered(pick(4)));
            break;
        case 4:
            table.SortRows(pick(4), random() % 2 == 0);
            break;
        case 5:
            // In a small table the blocks overlap or run past the end: with one row they are 0-0
            // and 0-1.
            table.RemoveRowBlocks({{0, 0}, {rows / 2, rows / 2 + 1}});
            break;
        default:
            // Two changes in one step.
            if (rows > 1) {
                table.StoreText(0, 0, u"zz");
                table.RemoveRows(rows - 1, 1);
            }
            break;
        }
        history.Seal();
        // Some random changes change nothing and must make no step. Before the change the step
        // count is one below states.size(), so the two are equal only if a step was added.
        if (history.UndoCount() == states.size())
            states.push_back(Snapshot(table));
    }
    ASSERT_EQ(history.UndoCount(), states.size() - 1);
    // The last state is the current one, so the walk starts one before it: with three states, i
    // runs 1, 0.
    for (std::size_t i = states.size() - 1; i-- > 0;) {
        ASSERT_TRUE(history.Undo());
        ASSERT_EQ(Snapshot(table), states[i]) << "after undoing to state " << i;
    }
    EXPECT_FALSE(history.Undo());
    for (std::size_t i = 1; i < states.size(); ++i) {
        ASSERT_TRUE(history.Redo());
        ASSERT_EQ(Snapshot(table), states[i]) << "after redoing to state " << i;
    }
    EXPECT_FALSE(history.Redo());
}

TEST(TableHistory, ChangesUntilSealAreOneStepAndNoChangeIsNoStep)
{
    DictionaryTable table;
    table.AssignRows(Numbered(3));
    TableHistory history(table);
    table.StoreText(0, 0, u"a");
    table.StoreText(1, 0, u"b");
    history.Seal();
    table.StoreText(2, 0, u"c");
    history.Seal();
    table.StoreText(2, 0, u"c"); // the same text: no change
    history.Seal();
    history.Seal();
    // Storing the same text and sealing twice in a row add nothing, which leaves the step of "a"
    // and "b" and the step of "c".
    EXPECT_EQ(history.UndoCount(), 2u);
    history.Undo();
    EXPECT_EQ(table.Text(2, 0), u"English o");
    EXPECT_EQ(table.Text(1, 0), u"b");
    history.Undo();
    EXPECT_EQ(table.Text(0, 0), u"English a");
    EXPECT_EQ(table.Text(1, 0), u"English h");
    EXPECT_EQ(history.RedoCount(), 2u);
    // A new change drops what was undone.
    table.StoreText(0, 1, u"x");
    EXPECT_FALSE(history.CanRedo());
    // The new step is not sealed yet and is counted all the same.
    EXPECT_EQ(history.UndoCount(), 1u);
}

TEST(TableHistory, UndoTheOpenStepSealsItFirst)
{
    DictionaryTable table(2);
    TableHistory history(table);
    table.StoreText(0, 0, u"typed");
    EXPECT_FALSE(history.CanRedo());
    // The typed text is still in an open step. Undo has to close it first, or the redo below would
    // have nothing to bring back.
    EXPECT_TRUE(history.Undo());
    EXPECT_EQ(table.Text(0, 0), u"");
    EXPECT_TRUE(history.Redo());
    EXPECT_EQ(table.Text(0, 0), u"typed");
}

TEST(TableHistory, AssigningTheRowsStartsANewHistory)
{
    DictionaryTable table(2);
    TableHistory history(table);
    table.StoreText(0, 0, u"typed");
    history.Seal();
    table.AssignRows(Numbered(4));
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(history.CanRedo());
    // The old steps refer to rows that are gone, so their memory is released as well. The history
    // stays attached to the table and records the next change.
    EXPECT_EQ(history.MemoryUsed(), 0u);
    table.StoreText(0, 0, u"again");
    EXPECT_TRUE(history.Undo());
    EXPECT_EQ(table.Text(0, 0), u"English a");
}

TEST(TableHistory, TheSavedStateIsFoundAgainByUndoAndRedo)
{
    DictionaryTable table;
    table.AssignRows(Numbered(3));
    TableHistory history(table);
    history.MarkSaved();
    EXPECT_TRUE(history.IsAtSaved());
    table.StoreText(0, 0, u"one");
    // The text is not sealed yet, but an open step already counts as leaving the saved state.
    EXPECT_FALSE(history.IsAtSaved());
    history.Seal();
    table.StoreText(0, 0, u"two");
    history.MarkSaved(); // saved with "two"
    EXPECT_TRUE(history.IsAtSaved());
    history.Undo();
    EXPECT_FALSE(history.IsAtSaved());
    history.Redo();
    EXPECT_TRUE(history.IsAtSaved());
    history.Undo();
    history.Undo();
    // Marking "two" as saved replaced the first mark, so the start, although once saved, no longer
    // counts.
    EXPECT_FALSE(history.IsAtSaved());
    // A change made here leaves the saved state behind for good.
    table.StoreText(1, 1, u"other");
    history.Seal();
    // The undo leads back to the start. The way to "two" was among the undone steps that the new
    // change dropped, so no undo or redo can reach the saved state again.
    history.Undo();
    EXPECT_FALSE(history.IsAtSaved());
    EXPECT_FALSE(history.CanUndo());
    // A new history has no saved state until one is marked.
    history.Clear();
    EXPECT_FALSE(history.IsAtSaved());
}

// Compares IsModified after each random action with a plain comparison of the rows. Unlike
// IsAtSaved, which follows the steps, IsModified goes by content and must turn false whichever way
// the saved rows come back.
TEST(TableHistory, ModifiedIsWhetherTheContentDiffersFromTheSavedContent)
{
    // Few texts and rows, so that sequences often come back to the saved content by other
    // ways than undo (x -> y -> x, a row inserted and removed, a sort and its reverse).
    std::mt19937 random(4711);
    const auto pick = [&](int n) { return n <= 0 ? 0 : int(random() % unsigned(n)); };
    const auto text = [&] { return pick(3) == 0 ? std::u16string() : std::u16string(1, char16_t(u'x' + pick(2))); };
    DictionaryTable table;
    table.AssignRows(Numbered(4));
    // Eight steps and 4096 bytes make the history drop steps often, so that the saved content is
    // also met again when no undo leads to it.
    TableHistory history(table, 8);
    history.SetMemoryLimit(4096);
    // A new history takes the rows it starts with as saved, so the comparison starts with the same
    // rows.
    Rows saved = Snapshot(table);
    int unmodifiedAfterChanges = 0;
    for (int step = 0; step < 4000; ++step) {
        const int rows = table.RowCount();
        const std::uint64_t changes = table.ChangeCount();
        switch (pick(15)) {
        // Three of the fifteen numbers store a text, which makes the small changes that cancel
        // each other more frequent than the rest.
        case 0:
        case 1:
        case 2:
            if (rows > 0)
                table.StoreText(pick(rows), pick(DictionaryTable::kColumns), text());
            break;
        case 3:
            table.InsertRows(pick(rows + 1), 1);
            break;
        case 4:
            table.RemoveRows(pick(rows), 1);
            break;
        case 5:
            table.ReplaceRows(pick(rows + 1), 0, {{text(), text(), u"", u""}});
            break;
        case 6:
            table.SortRows(pick(2), pick(2) == 0);
            break;
        case 7:
            table.RemoveRowBlocks({{0, 0}});
            break;
        case 8:
            table.AppendRow(text(), text(), u"", u"");
            break;
        case 9:
            if (pick(4) == 0)
                table.ClearTexts();
            break;
        case 10:
            // Assigned anew: sometimes with the saved content itself.
            table.AssignRows(pick(2) == 0 ? saved : Numbered(1 + pick(4)));
            break;
        case 11:
            history.Undo();
            break;
        case 12:
            history.Redo();
            break;
        case 13:
            history.Seal();
            break;
        default:
            if (pick(3) == 0) {
                history.MarkSaved();
                saved = Snapshot(table);
            }
            break;
        }
        const bool differs = Snapshot(table) != saved;
        // The two may differ in one direction only: modified although the rows are equal.
        // Reporting unmodified while the rows differ would let a caller lose changes, so that
        // fails at once.
        if (history.IsModified() != differs) {
            // Rows assigned anew with other content stay modified until saved: the saved
            // texts are gone. Nothing else may differ from the comparison.
            ASSERT_TRUE(history.IsModified()) << "step " << step;
            ASSERT_FALSE(history.IsAtSaved());
        }
        // Counts the steps in which the table changed and yet ended with the saved rows. The
        // condition covers the whole expression before the question mark.
        unmodifiedAfterChanges += !differs && table.ChangeCount() != changes ? 1 : 0;
    }
    // Without this the test could pass on a sequence that hardly ever tried the way back.
    EXPECT_GT(unmodifiedAfterChanges, 100) << "the sequence rarely came back to the saved content";
}

TEST(TableHistory, ModifiedFollowsTheContentInEachWayBack)
{
    DictionaryTable table;
    table.AssignRows(Numbered(3));
    TableHistory history(table);
    EXPECT_FALSE(history.IsModified()) << "a new history starts saved";
    // A copy is needed, as the cell is overwritten below and the text is stored again later.
    const std::u16string x(table.Text(1, 1));

    // x -> y -> x, in one step and in two.
    table.StoreText(1, 1, u"y");
    EXPECT_TRUE(history.IsModified());
    table.StoreText(1, 1, x);
    EXPECT_FALSE(history.IsModified());
    table.StoreText(1, 1, u"y");
    history.Seal();
    table.StoreText(1, 1, x);
    history.Seal();
    EXPECT_FALSE(history.IsModified());
    // Undo, then redo of the same content.
    history.Undo();
    EXPECT_TRUE(history.IsModified());
    history.Redo();
    EXPECT_FALSE(history.IsModified());
    // Past what the history keeps: the content still tells.
    for (int i = 0; i < 150; ++i) {
        table.StoreText(0, 0, u"step " + std::u16string(1, char16_t(u'0' + i % 10)));
        history.Seal();
    }
    EXPECT_TRUE(history.IsModified());
    // The first row of Numbered is the same for any count, so this is the text the cell started
    // with, and the other cells are unchanged by then.
    table.StoreText(0, 0, Numbered(1)[0][0]);
    EXPECT_FALSE(history.IsModified());
    // The same rows assigned again, then other rows: the saved texts are gone with them.
    table.AssignRows(Numbered(3));
    EXPECT_FALSE(history.IsModified());
    table.AssignRows(Numbered(2));
    EXPECT_TRUE(history.IsModified());
    // These rows equal the saved ones, yet the history reports them as modified: the assignment
    // before had other content, and after that there is nothing to compare with until MarkSaved.
    table.AssignRows(Numbered(3));
    EXPECT_TRUE(history.IsModified());
    history.MarkSaved();
    EXPECT_FALSE(history.IsModified());
    // Without a saved content the table counts as modified, even though no text has changed.
    history.ForgetSaved();
    EXPECT_TRUE(history.IsModified());
}

TEST(TableHistory, KeepsTheLastHundredSteps)
{
    DictionaryTable table(1);
    TableHistory history(table);
    history.MarkSaved();
    for (int i = 0; i < 150; ++i) {
        // Letter and digit together make each text differ from the one before, "A0" to "r0" and
        // then "A1" onwards. An equal text would make no step and upset the count.
        table.StoreText(0, 0, std::u16string(1, char16_t(u'A' + i % 50)) + std::u16string(1, char16_t(u'0' + i / 50)));
        history.Seal();
    }
    EXPECT_EQ(history.UndoCount(), 100u);
    // Undoes until nothing is left. The steps 50 to 149 are the ones kept, so this ends at the
    // text that step 49 stored.
    while (history.Undo()) {}
    // Back to after step 50: the first 50 are gone, and with them the saved state.
    EXPECT_EQ(table.Text(0, 0), u"r0"); // the text of step 49
    EXPECT_FALSE(history.IsAtSaved());
}

TEST(TableHistory, AStepCostsWhatChangedNotACopyOfTheTable)
{
    DictionaryTable table;
    // The table is large so that a copy of it would stand out clearly against the limits below.
    const int rows = 100000;
    table.AssignRows(rows, [](int i, DictionaryTable::Row& row) {
        row[0] = u"English text " + std::u16string(1, char16_t(u'a' + (i * 31) % 26));
        row[1] = u"Übersetzung mit etwas mehr Text";
    });
    TableHistory history(table);
    table.StoreText(5, 1, u"x");
    history.Seal();
    // One changed cell in 100000 rows must stay under a kilobyte.
    EXPECT_LT(history.MemoryUsed(), 1024u);
    table.SortRows(0, true);
    history.Seal();
    // The permutation, 4 bytes a row, and little else.
    EXPECT_LT(history.MemoryUsed(), std::size_t(rows) * 4 + 2048);
    // The lower limit shows that the sort step is counted: 400000 bytes for the permutation, with
    // at most 2048 on top.
    EXPECT_GT(history.MemoryUsed(), std::size_t(rows) * 4);
    table.RemoveRows(0, rows / 2);
    history.Seal();
    // Allows 32 bytes for each of the 50000 removed rows. One translation alone is 31 UTF-16
    // units, or 62 bytes, so a step that held a copy of the texts would go over the limit.
    EXPECT_LT(history.MemoryUsed(), std::size_t(rows) * 4 + std::size_t(rows / 2) * 32 + 4096);
}

TEST(TableHistory, AboveTheMemoryLimitTheOldestStepsGoButNeverTheNewest)
{
    DictionaryTable table;
    table.AssignRows(Numbered(1000));
    TableHistory history(table);
    // A sort of 1000 rows costs about 4000 bytes: two steps fit into 10000, the third makes about
    // 12000 and pushes out the oldest.
    history.SetMemoryLimit(10000);
    table.SortRows(0, true); // 4000 bytes
    history.Seal();
    table.SortRows(2, true);
    history.Seal();
    table.SortRows(1, false);
    history.Seal();
    EXPECT_EQ(history.UndoCount(), 2u);
    // Even the smallest step is above this limit. The newest is kept regardless, so the last
    // change can still be undone.
    history.SetMemoryLimit(1);
    table.StoreText(0, 0, u"x");
    history.Seal();
    EXPECT_EQ(history.UndoCount(), 1u);
    EXPECT_TRUE(history.Undo());
}

TEST(TableHistory, TheLastPlaceNamesWhereTheStepChangedTheTable)
{
    DictionaryTable table;
    table.AssignRows(Numbered(5));
    TableHistory history(table);
    table.StoreText(3, 2, u"x");
    history.Seal();
    table.RemoveRows(1, 1);
    history.Seal();
    history.Undo();
    // The place belongs to the step just undone, here the row that came back. Column -1 means that
    // whole rows changed and not a single cell.
    EXPECT_EQ(history.LastPlace().nRow, 1);
    EXPECT_EQ(history.LastPlace().nCol, -1);
    history.Undo();
    EXPECT_EQ(history.LastPlace().nRow, 3);
    EXPECT_EQ(history.LastPlace().nCol, 2);
}

} // namespace

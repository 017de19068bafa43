// Every operation of the table either completes or, when it runs out of memory (or a fill
// fails), leaves the rows as they were: each allocation of the operation is made to fail in
// turn, until it completes.
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "table/DictionaryTable.h"
#include "table/TableHistory.h"
#include "tests/support/AllocationFailures.h"
#include "text/Text.h"

namespace {

using Row = DictionaryTable::Row;
using Block = DictionaryTable::RowBlock;

// Copies the texts out, so that the snapshot stays as it is while the table changes.
std::vector<Row> RowsOf(const DictionaryTable& table)
{
    std::vector<Row> rows;
    for (int row = 0; row < table.RowCount(); ++row)
        rows.push_back(table.GetRow(row));
    return rows;
}

// 300 rows, enough for several blocks of the row store, with a text of each length class.
void Fill(DictionaryTable& table)
{
    // Column 0 counts down from "row 299" in row 0 and column 3 counts up from "0", so an
    // ascending sort by the first and a descending sort by the last both have rows to move.
    table.AssignRows(300, [](int i, Row& row) {
        row[0] = u"row ";
        row[0] += DecodeUtf8Lossless(std::to_string(299 - i));
        row[1] = i % 7 == 0 ? std::u16string(100, u't') : u"t";
        row[3] = DecodeUtf8Lossless(std::to_string(i));
    });
}

// One named change to a table. It is run on a freshly filled table for each allocation number, so
// it has to give the same result each time.
struct Operation {
    const char* name;
    std::function<void(DictionaryTable&)> run;
};

// The operations, each made to run out of memory at every allocation in turn.
const std::vector<Operation>& Operations()
{
    // These objects are static because the operations use them after this function has returned.
    // They are built by the first call, before a test arms a failure, so their own allocations are
    // not among those refused.
    static const std::u16string longText((1u << 20) + 5, u'L'); // longer than a chunk: one of its own
    // The long text sits in row 20 of 40, so running out of memory there comes with rows before
    // and after it.
    static std::vector<Row> replacement = [] {
        std::vector<Row> rows(40, Row{u"new", u"neu", u"2", u""});
        rows[20][1] = longText;
        return rows;
    }();
    static const std::vector<Operation> operations = {
        {"store a long text", [&](DictionaryTable& t) { t.StoreText(5, 1, longText); }},
        {"insert rows in the middle", [](DictionaryTable& t) { t.InsertRows(150, 1000); }},
        {"remove row blocks",
         [](DictionaryTable& t) {
             // Both ends of a block count: 3 + 191 + 11 rows go, which leaves 95 of the 300.
             t.RemoveRowBlocks({{1, 3}, {10, 200}, {250, 260}});
         }},
        {"replace rows by more rows", [&](DictionaryTable& t) { t.ReplaceRows(100, 10, replacement); }},
        {"replace rows by as many", [&](DictionaryTable& t) { t.ReplaceRows(100, 40, replacement); }},
        {"replace rows by fewer", [&](DictionaryTable& t) { t.ReplaceRows(100, 90, replacement); }},
        {"append rows by replacing none at the end", [&](DictionaryTable& t) { t.ReplaceRows(300, 0, replacement); }},
        {"assign rows", [&](DictionaryTable& t) { t.AssignRows(replacement); }},
        {"assign rows through a fill",
         [&](DictionaryTable& t) {
             // The long text comes at row 500, when half of the new rows have already been filled.
             t.AssignRows(1000, [&](int i, Row& row) { row[0] = i == 500 ? longText : u"filled"; });
         }},
        {"sort", [](DictionaryTable& t) { t.SortRows(0, true); }},
        {"sort descending by another column", [](DictionaryTable& t) { t.SortRows(3, false); }},
    };
    return operations;
}

TEST(DictionaryTableMemory, AnOperationThatRunsOutOfMemoryLeavesTheRowsAsTheyWere)
{
    for (const Operation& operation : Operations()) {
        SCOPED_TRACE(operation.name);
        // The result when nothing fails.
        DictionaryTable expected;
        Fill(expected);
        operation.run(expected);
        const std::vector<Row> done = RowsOf(expected);

        // Each pass refuses one allocation, the first, then the second and so on, on a fresh
        // table, since a pass that completes has changed its rows. The loop ends with the first
        // pass in which nothing was refused.
        for (std::size_t n = 1;; ++n) {
            DictionaryTable table;
            Fill(table);
            const std::vector<Row> before = RowsOf(table);
            const std::uint64_t changes = table.ChangeCount();
            bool threw = false;
            // Armed only now, so that filling the table and taking the snapshot do not use up the
            // count.
            FailAllocationNumber(n);
            try {
                operation.run(table);
            } catch (const std::bad_alloc&) {
                threw = true;
            }
            // Has to come before the comparisons, which allocate memory themselves.
            StopFailingAllocations();
            const bool failed = AllocationFailed();
            if (threw) {
                ASSERT_TRUE(RowsOf(table) == before) << "allocation " << n << " failed and the rows changed";
                // A failed operation must not count as a change either.
                ASSERT_EQ(table.ChangeCount(), changes) << "allocation " << n;
                continue;
            }
            // Completed: either past its last allocation, or it did without the one refused.
            ASSERT_TRUE(RowsOf(table) == done) << "allocation " << n << " refused, a wrong result";
            // If an allocation was refused and the operation completed all the same, later
            // allocations are still to be tried, so only a pass without a refusal ends the loop.
            if (!failed)
                break;
        }
    }
}

TEST(DictionaryTableMemory, WithAnUndoHistoryTheRowsAndTheHistoryStayWholeToo)
{
    for (const Operation& operation : Operations()) {
        SCOPED_TRACE(operation.name);
        for (std::size_t n = 1;; ++n) {
            DictionaryTable table;
            Fill(table);
            TableHistory history(table);
            table.StoreText(0, 0, u"an earlier step");
            // Closes the earlier step, so that what the operation does becomes a step of its own
            // and is not joined to this one.
            history.Seal();
            const std::vector<Row> before = RowsOf(table);
            bool threw = false;
            FailAllocationNumber(n);
            try {
                operation.run(table);
            } catch (const std::bad_alloc&) {
                threw = true;
            }
            StopFailingAllocations();
            const bool failed = AllocationFailed();
            history.Seal();
            if (threw) {
                ASSERT_TRUE(RowsOf(table) == before) << "allocation " << n << " failed and the rows changed";
                // The failed operation left no step: undo takes back the earlier one.
                ASSERT_TRUE(history.Undo());
                // Fill gave row 0 the text "row 299", which the earlier step replaced. Seeing it
                // again after one undo shows that no step of the failed operation lay on top.
                ASSERT_EQ(table.Text(0, 0), u"row 299") << "allocation " << n;
                continue;
            }
            const std::vector<Row> done = RowsOf(table);
            // Two steps are the earlier one and the operation's own. Undo must then give the rows
            // from before the operation, and redo those from after it.
            if (history.CanUndo() && history.UndoCount() == 2) {
                ASSERT_TRUE(history.Undo());
                ASSERT_TRUE(RowsOf(table) == before) << "allocation " << n << " refused, undo is wrong";
                ASSERT_TRUE(history.Redo());
                ASSERT_TRUE(RowsOf(table) == done) << "allocation " << n << " refused, redo is wrong";
            }
            if (!failed)
                break;
        }
    }
}

TEST(DictionaryTableMemory, AFillThatFailsLeavesTheRowsAsTheyWere)
{
    DictionaryTable table;
    Fill(table);
    const std::vector<Row> before = RowsOf(table);
    // The fill throws at row 700, when 700 rows have been filled, more than the 300 the table
    // holds, so the new rows must be kept apart from the old ones until the last is done.
    EXPECT_THROW(table.AssignRows(1000,
                                  [](int i, Row& row) {
                                      if (i == 700)
                                          throw std::runtime_error("the source failed");
                                      row[0].push_back(u'x');
                                  }),
                 std::runtime_error);
    EXPECT_TRUE(RowsOf(table) == before);
    // And the table still works.
    table.StoreText(0, 0, u"after");
    EXPECT_EQ(table.Text(0, 0), u"after");
}

} // namespace

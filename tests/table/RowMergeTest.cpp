/*
 * Runs a list of merge cases: a table and incoming rows are turned into a plan, its counts are
 * checked, then it is applied and the resulting rows are compared. The history is attached between
 * planning and applying, so it records the merge alone. Where the merge changed something, a
 * single undo must give the starting rows back.
 */
#include "table/RowMerge.h"
#include "table/TableHistory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/Text.h"

namespace {

using Row = DictionaryTable::Row;
using Rows = std::vector<Row>;

// Rows are compared as text so that a failed check prints readable lines. The separators keep
// empty columns visible, as in "Open|||m.ini:2".
std::string Show(const Rows& rows)
{
    std::string text;
    for (const Row& row : rows)
        text += EncodeUtf8Lossless(row[0] + u"|" + row[1] + u"|" + row[2] + u"|" + row[3]) + "\n";
    return text;
}

Rows RowsOf(const DictionaryTable& table)
{
    Rows rows;
    for (int row = 0; row < table.RowCount(); ++row)
        rows.push_back(table.GetRow(row));
    return rows;
}

TEST(RowMerge, AppendsNewRowsAndFillsEmptyTranslations)
{
    struct Case {
        const char* name;
        Rows table;
        Rows incoming;
        Rows expected;
        // Each incoming row lands in exactly one of the first three counts, so they add up to the
        // number of incoming rows. firstAdded is a row number in the merged table: 2 in the fold
        // case, because two rows stood there before, and -1 when nothing is appended.
        int added, filled, present, firstAdded;
    };
    // A filled row keeps what it already has: "C" takes the translation "see" and the description
    // "d" but stays at level 3, not the incoming 2. A repeated incoming row counts as present even
    // if the table did not hold it before, as "NOPE" does after "Nope".
    const Case cases[] = {
        {"new rows appended in their order",
         {{u"File", u"Datei", u"", u""}},
         {{u"Open", u"", u"", u"m.ini:2"}, {u"Exit", u"Ende", u"1", u"d"}},
         {{u"File", u"Datei", u"", u""}, {u"Open", u"", u"", u"m.ini:2"}, {u"Exit", u"Ende", u"1", u"d"}},
         2,
         0,
         0,
         1},
        {"held under the A-Z fold, the table's text trimmed",
         {{u" FILE ", u"Datei", u"", u""}, {u"\u00C4", u"", u"", u""}},
         {{u"file", u"X", u"", u""}, {u"\u00E4", u"", u"", u""}},
         {{u" FILE ", u"Datei", u"", u""}, {u"\u00C4", u"", u"", u""}, {u"\u00E4", u"", u"", u""}},
         1,
         0,
         1,
         2},
        {"an empty translation is filled, level and description only where empty",
         {{u"A", u"a", u"", u""}, {u"B", u"", u"", u"mine"}, {u"C", u"", u"3", u""}},
         {{u"b", u"bee", u"1", u"theirs"}, {u"c", u"see", u"2", u"d"}},
         {{u"A", u"a", u"", u""}, {u"B", u"bee", u"1", u"mine"}, {u"C", u"see", u"3", u"d"}},
         0,
         2,
         0,
         -1},
        {"an empty incoming translation fills nothing",
         {{u"A", u"", u"", u""}},
         {{u"A", u"", u"1", u"d"}},
         {{u"A", u"", u"", u""}},
         0,
         0,
         1,
         -1},
        {"the first of the table's equal rows decides",
         {{u"A", u"a", u"", u""}, {u"a", u"", u"", u""}},
         {{u"A", u"x", u"", u""}},
         {{u"A", u"a", u"", u""}, {u"a", u"", u"", u""}},
         0,
         0,
         1,
         -1},
        {"of incoming rows equal under the fold only the first counts",
         {},
         {{u"Nope", u"", u"", u"m.ini:1"}, {u"NOPE", u"", u"", u"m.ini:2"}},
         {{u"Nope", u"", u"", u"m.ini:1"}},
         1,
         0,
         1,
         0},
        {"into an empty table", {}, {}, {}, 0, 0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DictionaryTable table;
        table.AssignRows(c.table);
        const RowMerge merge = PlanRowMerge(table, c.incoming);
        EXPECT_EQ(merge.added, c.added);
        EXPECT_EQ(merge.filled, c.filled);
        EXPECT_EQ(merge.present, c.present);
        EXPECT_EQ(merge.firstAdded, c.firstAdded);
        EXPECT_EQ(merge.ChangesTable(), c.added + c.filled > 0);
        TableHistory history(table);
        merge.ApplyTo(table);
        EXPECT_EQ(Show(RowsOf(table)), Show(c.expected));
        // One step of undo takes it all back.
        history.Seal();
        // A merge without changes must leave no step at all, or an undo would be spent on nothing.
        EXPECT_EQ(history.UndoCount(), merge.ChangesTable() ? 1u : 0u);
        if (merge.ChangesTable()) {
            EXPECT_TRUE(history.Undo());
            EXPECT_EQ(Show(RowsOf(table)), Show(c.table));
        }
    }
}

} // namespace

#pragma once
// Adding rows of another dictionary to the table: new English Texts are appended, and a row
// already there without a translation gets the one that comes in.
#include <vector>

#include "table/DictionaryTable.h"

/// What adding rows would do: cells of rows already there set, rows appended at the end.
struct RowMerge {
    /// A cell of a row already in the table that gets a text.
    using CellChange = DictionaryTable::CellText;
    std::vector<CellChange> cells;
    std::vector<DictionaryTable::Row> appended; // go after the table's last row
    int firstAdded = -1;                        // the row the first appended row gets, -1 when none is appended
    int added = 0;
    int filled = 0;  // rows whose empty Translated Text got the incoming one
    int present = 0; // incoming rows the table held already and that changed nothing

    bool ChangesTable() const { return added > 0 || filled > 0; }
    /// Carries the merge out on table: the rows appended in one replacement of the empty range
    /// at the end, then the cells. So what an undo keeps is only what changed.
    template <class Table>
    void ApplyTo(Table& table) const
    {
        if (!appended.empty())
            table.ReplaceRows(table.RowCount(), 0, appended);
        if (!cells.empty())
            table.StoreTexts(cells);
    }
};

/// Plans adding incoming rows (English Text trimmed and not empty, as a dictionary holds
/// them) to table. A row whose English Text no row of the table holds (A-Z fold, the table's
/// texts trimmed) is appended, in incoming order. For the first row of the table that holds
/// it: when that row's Translated Text is empty and the incoming one is not, the translation
/// is filled in, with the Level and Description where the table's are empty; otherwise the
/// row counts as present.
RowMerge PlanRowMerge(const DictionaryTable& table, const std::vector<DictionaryTable::Row>& incoming);

#pragma once
// Adding rows of another dictionary to the table: new English Texts are appended, and a row
// already there without a translation gets the one that comes in.
#include <vector>

#include "table/DictionaryTable.h"

/// What adding rows would do, as one replacement of the rows from first to the end.
struct RowMerge {
    int first = 0;    // the first row that changes; RowCount() when rows are only appended
    int replaced = 0; // rows from first that rows replaces (to the end of the table)
    std::vector<DictionaryTable::Row> rows;
    int firstAdded = -1; // the row the first appended row gets, -1 when none is appended
    int added = 0;
    int filled = 0;  // rows whose empty Translated Text got the incoming one
    int present = 0; // incoming rows the table held already and that changed nothing

    bool ChangesTable() const { return added > 0 || filled > 0; }
    /// Carries the merge out on table (DictionaryTable::ReplaceRows), one change.
    void ApplyTo(DictionaryTable& table) const { table.ReplaceRows(first, replaced, rows); }
};

/// Plans adding incoming rows (English Text trimmed and not empty, as a dictionary holds
/// them) to table. A row whose English Text no row of the table holds (A-Z fold, the table's
/// texts trimmed) is appended, in incoming order. For the first row of the table that holds
/// it: when that row's Translated Text is empty and the incoming one is not, the translation
/// is filled in, with the Level and Description where the table's are empty; otherwise the
/// row counts as present.
RowMerge PlanRowMerge(const DictionaryTable& table, const std::vector<DictionaryTable::Row>& incoming);

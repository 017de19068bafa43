#pragma once
// The grid's edits without a window: each is planned from the table and the selection before
// anything changes, then made in one go, so what the grid seals as one user action is one
// undo step and the modified state follows from the table. A new grid command needs one plan
// here and one binding in the grid.
#include <functional>
#include <string>
#include <vector>

#include "table/DictionaryTable.h"
#include "text/TextSearch.h"

/// Cells top..bottom, left..right, counted from 0, both included.
struct CellBlock {
    int top = 0;
    int left = 0;
    int bottom = -1;
    int right = -1;
};

/// A planned change: rows pos..pos+count-1 replaced by rows (when replacesRows), then cells set.
struct TableEdit {
    bool replacesRows = false;
    int pos = 0;
    int count = 0;
    std::vector<DictionaryTable::Row> rows;
    std::vector<DictionaryTable::CellText> cells;

    bool ChangesTable() const { return replacesRows || !cells.empty(); }
    /// Carries the edit out on table (a DictionaryTable, or a view that passes the calls on):
    /// the rows in one replacement, then the cells in one change; each goes whole or not at all.
    template <class Table>
    void ApplyTo(Table& table) const
    {
        if (replacesRows)
            table.ReplaceRows(pos, count, rows);
        if (!cells.empty())
            table.StoreTexts(cells);
    }
};

/// Pasting clipboard cells with their top left cell at (top, left), or at the first cell when
/// that is outside the table: the rows they cover are replaced by whole rows, rows are
/// appended as needed, what lies right of the last column is dropped. No change when every
/// cell holds its pasted text already.
TableEdit PlanPaste(const DictionaryTable& table, const std::vector<std::vector<std::u16string>>& cells, int top,
                    int left);
/// Told how far planning got (rows done of total) every 65536 rows; may throw to stop it.
using PlanProgress = std::function<void(std::size_t done, std::size_t total)>;
/// The table made texts.size() rows long with texts in column col; the other columns of the
/// rows that stay keep their texts. No change for a column the table does not have.
TableEdit PlanColumn(const DictionaryTable& table, int col, const std::vector<std::u16string>& texts,
                     const PlanProgress& progress = {});
/// Emptying the cells of the blocks (the parts inside the table) that hold a text.
TableEdit PlanClearCells(const DictionaryTable& table, const std::vector<CellBlock>& blocks);

/// Whole-row blocks sorted by first row, overlapping and adjacent ones merged.
std::vector<DictionaryTable::RowBlock> MergeRowBlocks(std::vector<DictionaryTable::RowBlock> blocks);

/// Where row went in a sort that returned from (DictionaryTable::SortRows); -1 when nowhere.
int RowAfterSort(const std::vector<int>& from, int row);

/// One press of Tab (forward) or Shift+Tab in a table of rows x cols from the current cell
/// (-1, -1 for none): whether an empty row is appended first, then the moves of the current
/// cell in turn (a refused move ends the walk). Forward goes along the row, then to the first
/// cell of the next one by way of the first cell of this one; from the last cell (or in an
/// empty table) it appends a row when appendsRow, else stays. Backward goes the other way and
/// wraps from the first cell to the last.
struct TabWalk {
    bool appendRow = false;
    std::vector<CellPosition> moves;
};
TabWalk PlanTab(int rows, int cols, CellPosition from, bool forward, bool appendsRow);

/*
 * Turns grid commands into plans: paste, column replacement and clearing read the table and return
 * a TableEdit for the caller to apply, and Tab becomes a list of moves. Smaller helpers put row
 * blocks and sort results into the form the grid needs. Nothing here changes the table, so a plan
 * can be dropped, but its row numbers hold only while the table stays as it was.
 */
#include "table/TableEdits.h"

#include <algorithm>

TableEdit PlanPaste(const DictionaryTable& table, const std::vector<std::vector<std::u16string>>& cells, int top,
                    int left)
{
    TableEdit edit;
    const int rows = table.RowCount();
    if (cells.empty())
        return edit;
    // Both coordinates are reset even if only one is outside. An empty table also comes here, and
    // every pasted row is then appended.
    if (top < 0 || left < 0 || top >= rows || left >= DictionaryTable::kColumns)
        top = left = 0;
    // Pasting 4 rows at row 3 of a 5-row table gives existing = 2: two rows are replaced and two
    // appended. Appended rows count as a change even if all their cells are empty.
    const int existing = std::min(static_cast<int>(cells.size()), rows - top);
    bool changed = existing < static_cast<int>(cells.size());
    edit.rows.resize(cells.size());
    for (std::size_t r = 0; r < cells.size(); ++r) {
        DictionaryTable::Row& row = edit.rows[r];
        // Starts from the row's present texts, so cells beside the paste, or beyond the end of a
        // short clipboard row, keep theirs.
        if (static_cast<int>(r) < existing)
            table.GetRow(top + static_cast<int>(r), row);
        for (std::size_t c = 0; c < cells[r].size() && left + static_cast<int>(c) < DictionaryTable::kColumns; ++c) {
            std::u16string& cell = row[static_cast<std::size_t>(left) + c];
            if (cell != cells[r][c]) {
                cell = cells[r][c];
                changed = true;
            }
        }
    }
    if (!changed) {
        edit.rows.clear();
        return edit;
    }
    edit.replacesRows = true;
    edit.pos = top;
    edit.count = existing;
    return edit;
}

TableEdit PlanColumn(const DictionaryTable& table, int col, const std::vector<std::u16string>& texts,
                     const PlanProgress& progress)
{
    TableEdit edit;
    if (col < 0 || col >= DictionaryTable::kColumns)
        return edit;
    // The table takes the length of texts: with 10 rows and 4 texts, the first 4 rows are kept and
    // all 10 are replaced by them. Empty texts remove every row.
    const int kept = std::min(static_cast<int>(texts.size()), table.RowCount());
    edit.rows.resize(texts.size());
    for (std::size_t r = 0; r < texts.size(); ++r) {
        // Row 0 reports as well. An exception from progress loses only the local plan.
        if (progress && r % 65536 == 0)
            progress(r, texts.size());
        if (static_cast<int>(r) < kept)
            table.GetRow(static_cast<int>(r), edit.rows[r]);
        edit.rows[r][static_cast<std::size_t>(col)] = texts[r];
    }
    edit.replacesRows = true;
    edit.pos = 0;
    edit.count = table.RowCount();
    return edit;
}

TableEdit PlanClearCells(const DictionaryTable& table, const std::vector<CellBlock>& blocks)
{
    TableEdit edit;
    for (const CellBlock& block : blocks) {
        // Cutting the block to the table also makes a default block, with bottom and right -1,
        // cover nothing.
        const int bottom = std::min(block.bottom, table.RowCount() - 1);
        const int right = std::min(block.right, DictionaryTable::kColumns - 1);
        for (int row = std::max(block.top, 0); row <= bottom; ++row)
            for (int col = std::max(block.left, 0); col <= right; ++col)
                if (!table.Text(row, col).empty())
                    edit.cells.push_back({row, col, {}});
    }
    return edit;
}

std::vector<DictionaryTable::RowBlock> MergeRowBlocks(std::vector<DictionaryTable::RowBlock> blocks)
{
    std::sort(blocks.begin(), blocks.end(),
              [](const auto& a, const auto& b) { return a.first != b.first ? a.first < b.first : a.last < b.last; });
    std::vector<DictionaryTable::RowBlock> merged;
    for (const DictionaryTable::RowBlock& block : blocks) {
        // The + 1 joins neighbours: 2..4 and 5..7 become 2..7. The larger end is kept because a
        // block may lie inside the one before, as 3..4 does in 1..9. The result is sorted and
        // disjoint, as RemoveRowBlocks requires.
        if (!merged.empty() && block.first <= merged.back().last + 1)
            merged.back().last = std::max(merged.back().last, block.last);
        else
            merged.push_back(block);
    }
    return merged;
}

int RowAfterSort(const std::vector<int>& from, int row)
{
    // from maps new rows to old ones, so the old number is searched for and its position is the
    // answer: in {1, 0, 2}, row 0 is now at 1.
    const auto at = std::find(from.begin(), from.end(), row);
    return at == from.end() ? -1 : static_cast<int>(at - from.begin());
}

TabWalk PlanTab(int rows, int cols, CellPosition from, bool forward, bool appendsRow)
{
    TabWalk walk;
    const int row = from.nRow, col = from.nCol;
    const bool hasCell = row >= 0 && row < rows && col >= 0 && col < cols;
    // To the first cell of the next row by way of the first cell of this one.
    const auto nextRow = [&] { walk.moves = {{row, 0}, {row + 1, 0}}; };
    if (forward) {
        if (rows == 0 || (hasCell && col == cols - 1 && row == rows - 1)) {
            if (!appendsRow)
                return walk;
            // The moves below lead into the new row, so it must be appended first. From the last
            // cell of a 3 x 4 table they are (2, 0), then (3, 0).
            walk.appendRow = true;
            if (rows == 0)
                walk.moves = {{0, 0}};
            else
                nextRow();
        } else if (!hasCell) {
            walk.moves = {{0, 0}};
        } else if (col < cols - 1) {
            walk.moves = {{row, col + 1}};
        } else {
            nextRow();
        }
    } else if (rows > 0) {
        // Without a current cell, going backward starts at the last one. From (1, 0) in a 3 x 4
        // table the walk is (1, 3), then (0, 3); an empty table gives no moves.
        if (!hasCell || (col == 0 && row == 0))
            walk.moves = {{rows - 1, cols - 1}};
        else if (col > 0)
            walk.moves = {{row, col - 1}};
        else
            walk.moves = {{row, cols - 1}, {row - 1, cols - 1}};
    }
    return walk;
}

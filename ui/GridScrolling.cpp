// Where a jump (find, F8, undo, a row left out) lands: wx scrolls just enough to show the row,
// so it would sit on the very edge, half hidden behind the next scroll.
#include "ui/DictionaryGrid.h"

#include <algorithm>

namespace {

// A row closer than this to an edge of the view counts as at the edge.
constexpr int kEdgeRows = 2;

} // namespace

void DictionaryGrid::MakeCellWellVisible(int row, int col)
{
    if (row < 0 || row >= GetNumberRows() || col < 0 || col >= GetNumberCols())
        return;
    MakeCellVisible(row, col); // the columns as wx does it; then the rows
    int unitX = 0, unitY = 0;
    GetScrollPixelsPerUnit(&unitX, &unitY);
    if (unitY <= 0)
        return;
    const wxRect cell = CellToRect(row, col);
    const int viewHeight = GetGridWindow()->GetClientSize().y;
    int startX = 0, startY = 0;
    GetViewStart(&startX, &startY);
    const int top = startY * unitY;
    const int margin = std::min(kEdgeRows * cell.height, std::max(0, (viewHeight - cell.height) / 2));
    if (cell.y >= top + margin && cell.GetBottom() < top + viewHeight - margin)
        return;
    const int wanted = std::max(0, cell.y + cell.height / 2 - viewHeight / 2);
    Scroll(startX, wanted / unitY);
}

void DictionaryGrid::GoToCellWellVisible(int row, int col)
{
    if (row < 0 || row >= GetNumberRows() || col < 0 || col >= GetNumberCols())
        return;
    GoToCell(row, col);
    if (GetGridCursorRow() == row && GetGridCursorCol() == col) // not vetoed
        MakeCellWellVisible(row, col);
}

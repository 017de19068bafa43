#include "ui/CellToolTips.h"

#include "ui/GridChecks.h"
#include "ui/GridLayout.h"
#include "ui/WxText.h"

#include <wx/dcclient.h>

namespace {

// A tooltip is for reading: a text longer than this is shown in part, the rest in the cell editor.
constexpr std::size_t kMaxToolTip = 2000;

} // namespace

CellToolTips::CellToolTips(wxGrid& grid) : m_grid(grid)
{
    m_grid.GetGridWindow()->Bind(wxEVT_MOTION, &CellToolTips::OnMotion, this);
    m_grid.GetGridWindow()->Bind(wxEVT_LEAVE_WINDOW, &CellToolTips::OnLeave, this);
}

CellToolTips::~CellToolTips()
{
    m_grid.GetGridWindow()->Unbind(wxEVT_MOTION, &CellToolTips::OnMotion, this);
    m_grid.GetGridWindow()->Unbind(wxEVT_LEAVE_WINDOW, &CellToolTips::OnLeave, this);
}

bool CellToolTips::IsCut(wxGrid& grid, int row, int col)
{
    if (row < 0 || col < 0 || row >= grid.GetNumberRows() || col >= grid.GetNumberCols())
        return false;
    const wxString text = DisplayCellText(grid.GetCellValue(row, col));
    if (text.empty())
        return false;
    // Measured as the cell's renderer lays it out.
    wxClientDC dc(grid.GetGridWindow());
    dc.SetFont(grid.GetCellFont(row, col));
    const wxRect rect = grid.CellToRect(row, col);
    bool cut = false;
    FitGridText(dc, text, rect.width - 4, rect.height, cut);
    return cut;
}

void CellToolTips::Show(int row, int col)
{
    m_nRow = row;
    m_nCol = col;
    wxString text;
    if (IsCut(m_grid, row, col)) {
        text = DisplayCellText(m_grid.GetCellValue(row, col));
        if (text.length() > kMaxToolTip)
            text = text.Left(kMaxToolTip) + wxUniChar(0x2026);
    }
    // One tooltip for the cell: its whole text when cut, and what the checks found in it.
    if (GridChecks* checks = GridChecks::Of(m_grid)) {
        const wxString findings = checks->TooltipFor(row, col);
        if (!findings.empty())
            text = text.empty() ? findings : text + "\n\n" + findings;
    }
    if (text == m_strText)
        return;
    m_strText = text;
    if (text.empty())
        m_grid.GetGridWindow()->UnsetToolTip();
    else
        m_grid.GetGridWindow()->SetToolTip(text);
}

void CellToolTips::OnMotion(wxMouseEvent& event)
{
    event.Skip();
    const wxGridCellCoords cell = m_grid.XYToCell(m_grid.CalcUnscrolledPosition(event.GetPosition()));
    if (cell.GetRow() != m_nRow || cell.GetCol() != m_nCol)
        Show(cell.GetRow(), cell.GetCol());
}

void CellToolTips::OnLeave(wxMouseEvent& event)
{
    event.Skip();
    Show(-1, -1);
}

#pragma once
// The whole text of a cell whose text is cut (it ends in U+2026) as the grid's tooltip while
// the pointer is over that cell, and the findings of the grid's checks in that cell.
#include <wx/event.h>
#include <wx/grid.h>

class CellToolTips : public wxEvtHandler {
public:
    explicit CellToolTips(wxGrid& grid);
    ~CellToolTips() override;

    /// Whether the cell (rows and columns from 0) shows only part of its text.
    static bool IsCut(wxGrid& grid, int row, int col);
    /// The tooltip now ("" when none).
    wxString GetText() const { return m_strText; }

private:
    void OnMotion(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);
    void Show(int row, int col);

    wxGrid& m_grid;
    int m_nRow = -1;
    int m_nCol = -1;
    wxString m_strText;
};

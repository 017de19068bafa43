#pragma once
// The spreadsheet control of the main dialog: a wxGrid over a table of its own, with the
// dictionary layout, Tab walking, whole-row Delete, tab-separated clipboard, a modified state
// that column widths never touch, and thirteen notifications to the parent window.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/grid.h>

#include "dictionary/DictionaryColumns.h"

class CellToolTips;
class DictionaryGridTable;
class DictionaryTable;
struct TableEdit;
struct GridLayout;

/// Notification event sent synchronously to the parent: GetId() is the control id,
/// GetInt() one of the DGN_ codes, GetEventObject() the grid.
wxDECLARE_EVENT(EVT_DICTIONARY_GRID, wxCommandEvent);

enum {
    DGN_CELL_CHANGED = 1,
    DGN_ROW_CHANGED = 2,
    DGN_BUTTON_CLICKED = 3,
    DGN_CELL_DBLCLK = 4,
    DGN_CELL_MODIFIED = 5,
    DGN_ROWS_DELETING = 6,
    DGN_ROW_APPENDED = 7,
    DGN_ACTIVATED = 8,
    DGN_DEACTIVATED = 9,
    DGN_ROWS_SORTED = 10,
    DGN_COLS_SORTED = 11,
    DGN_ROWS_DELETED = 12,
    DGN_CELL_CHANGING = 13,
};

/// Rows and columns in this interface count data from 1; row 0 and column 0 are the headers.
class DictionaryGrid : public wxGrid {
public:
    using Row = std::array<std::u16string, Col_Max>;

    /// Two-step creation (the XRC handler): Create() follows.
    DictionaryGrid();
    DictionaryGrid(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize, long style = wxWANTS_CHARS | wxBORDER_SIMPLE);
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                const wxString& name = wxASCII_STR(wxGridNameStr));
    /// Also does the editor clean-up that wx needs before a grid that was edited goes.
    ~DictionaryGrid() override;

    /// Applies the layout named by GetLabel() (e.g. "IDR_TRANS_GRID") and the current-cell
    /// frame; an unknown or empty name leaves the plain default grid.
    void Initialise();

    /// Whether the content differs from the state marked by SetModified(false) (start, load,
    /// save), as the table's history tells (TableHistory::IsModified), or an open editor holds
    /// another text than its cell. Column widths never count; changes that put the saved
    /// texts back, an undo to the saved state, an edit cancelled or ending with its old text
    /// leave it unmodified.
    virtual bool IsModified() const;
    /// false marks the current content as the saved state; true counts it as a change until
    /// the next SetModified(false).
    void SetModified(bool modified);

    /// Number of data rows.
    int GetRowCount() const;
    /// Removes rows from the end or appends empty ones; repaints at once. A change of the count
    /// counts as a change of content.
    void SetRowCount(int count);
    /// "" for a cell without a value.
    std::u16string GetValueText(int row, int col) const;
    /// Into the table only: no notification, no drawing (the modified state follows the content).
    void StoreValue(int row, int col, std::u16string text);
    /// Stores the text (a change of content when it differs) and redraws the cell.
    void SetValueText(int row, int col, const std::u16string& text);
    /// Puts text into the Translated Text of row as a typed edit does: the pending edit
    /// stored first, one undo step, DGN_CELL_MODIFIED and the grid's cell-changed event (the
    /// checks run). false when the grid is not editable or there is no such row.
    bool SetTranslatedTextAsEdit(int row, const std::u16string& text);
    /// Replaces every row (none is allowed), one repaint; a change of content.
    void AssignRows(std::vector<Row> rows);
    /// The same for count rows that fill(i, row) writes one at a time into a reused Row, so
    /// copying a million dictionary rows costs no allocation per text, e.g.
    /// AssignRows(n, [&](int i, Row& r) {
    ///     dictionary.GetEntry(i, r[Col_English], r[Col_Translated], r[Col_Level], r[Col_Description]);
    /// });
    void AssignRows(int count, const std::function<void(int, Row&)>& fill);
    /// Takes every row of rows (read from a file with ReadDictionaryTable, say), which gets
    /// the grid's old rows; one repaint, a change of content. Nothing is copied.
    void AssignTable(DictionaryTable& rows);
    /// Makes the grid texts.size() rows long with texts in column col; the other columns of
    /// the rows that stay keep their texts. Sets the modified flag; on failure (out of
    /// memory) every row stays as it was.
    void AssignColumn(int col, const std::vector<std::u16string>& texts);
    /// Carries a planned edit (table/TableEdits) out on the table in one change, then repaints.
    void ApplyEdit(const TableEdit& edit);
    /// Repaints the whole grid before returning.
    void RedrawAll();
    /// Stores a pending cell edit (before saving or closing).
    void CommitEdit();

    /// The keyboard hook: Tab/Shift+Tab walking, Delete of whole rows, clipboard keys
    /// (key code and wxMOD_ flags). Returns true when the key was handled.
    bool ProcessKey(int keyCode, int modifiers);
    /// Removes the selected whole rows after DGN_ROWS_DELETING; true when the key counts as handled.
    bool DeleteSelectedRows();
    /// Removes the blocks [first[i], last[i]] (data rows from 1, sorted, disjoint), last block
    /// first, then redraws once.
    void RemoveRowBlocks(const std::vector<int>& first, const std::vector<int>& last);
    /// The selected whole rows as blocks: sorted by first row, overlapping and adjacent ones merged.
    void GetSelectedRowBlocks(std::vector<int>& first, std::vector<int>& last) const;

    /// Copies the selection (or the current cell) as tab-separated text.
    bool Copy();
    /// Copy, then clear the copied cells; false and nothing done when m_bAllowCutPaste is clear.
    bool Cut();
    /// Pastes tab-separated text at the current cell, appending rows as needed and never
    /// adding columns; false and nothing done when m_bAllowCutPaste is clear.
    bool Paste();
    /// Pastes the given text as Paste() does with the clipboard's.
    bool PasteText(const std::u16string& text);
    /// Clears the values of the selected cells (or the current cell).
    void ClearSelectedCells();

    /// Undo and redo of the changes of content (edits, paste, cut, clearing, row removal,
    /// sort, appended rows, replaced rows), one user action a step; a load starts a new
    /// history. With the cell editor open, Undo drops what is being typed. Sends no
    /// notification; back at the saved state the grid is unmodified again.
    bool CanUndo() const;
    bool CanRedo() const;
    bool Undo();
    bool Redo();

    /// Scrolls so that the cell (wxGrid's row and column, from 0) is well inside the view: a
    /// row near or beyond an edge comes to the middle, one well inside stays where it is.
    void MakeCellWellVisible(int row, int col);
    /// GoToCell, with the cell well inside the view: where a search or a jump lands.
    void GoToCellWellVisible(int row, int col);

    /// Sorts the data rows by a data column (stable, A-Z fold then code unit), then sends
    /// DGN_ROWS_SORTED. No column stays selected; the current cell goes with its row.
    void SortRows(int col, bool ascending);

    /// The tooltips of cut texts (set up by Initialise).
    CellToolTips* GetCellToolTips() const { return m_pCellToolTips.get(); }
    /// The layout Initialise() applied, or nullptr for the plain default grid.
    const GridLayout* GetLayout() const { return m_pLayout; }
    /// The grid's own table.
    DictionaryGridTable* Table() const;

    /// Row of the cell the last DGN_BUTTON_CLICKED, DGN_CELL_DBLCLK or DGN_CELL_MODIFIED concerned.
    std::uint32_t m_nLastRow = 0;
    std::uint32_t m_nLastCol = 0;
    bool m_bDeleteKeyDeletesRows = true;
    bool m_bProtectAllRows = true;
    bool m_bAllowCutPaste = true;
    bool m_bTabAppendsRow = true;

    /// Set just before DGN_ROWS_DELETING; a receiver that clears it cancels the removal.
    static bool s_bAllowRowDelete;
    static int s_nCellMoveGuard;
    static int s_nCellAcceptGuard;

protected:
    void DrawRowLabel(wxDC& dc, int row) override;
    void DrawColLabel(wxDC& dc, int col) override;
    void DrawCellHighlight(wxDC& dc, const wxGridCellAttr* attr) override;

private:
    void SendNotification(int code);
    bool MoveCurrentCell(int row, int col);
    bool GetSelectionBox(int& top, int& left, int& bottom, int& right) const;
    /// The row-label column as wide as the largest row number needs, never below the layout's.
    void FitRowLabelWidth();
    bool HasPendingEdit() const;
    bool UndoOrRedo(bool redo);
    void CheckDeactivated();

    void OnKeyDown(wxKeyEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnTabbing(wxGridEvent& event);
    void OnSelectCell(wxGridEvent& event);
    void OnEditorText(wxCommandEvent& event);
    void OnLabelClick(wxGridEvent& event);
    void OnLabelDoubleClick(wxGridEvent& event);
    void OnCellDoubleClick(wxGridEvent& event);
    void OnColSize(wxGridSizeEvent& event);
    void OnColAutoSize(wxGridSizeEvent& event);
    void OnEditorCreated(wxGridEditorCreatedEvent& event);
    void OnChildFocus(wxChildFocusEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void OnSysColourChanged(wxSysColourChangedEvent& event);

    std::unique_ptr<CellToolTips> m_pCellToolTips;
    const GridLayout* m_pLayout = nullptr;
    bool m_bInitialised = false;
    bool m_bActive = false;
    bool m_bDestroying = false;
    bool m_bSortAscending = true;
    int m_nSortColumn = -1;
    bool m_bIgnoreEditorText = false;
    bool m_bLabelClickMoving = false;     // a column-label click is being handled by wx
    bool m_bCursorFromLabelClick = false; // the current cell was put there by one
    wxGridCellCoords m_cellBeforeLabelClick;
    wxGridCellCoords m_cellMarkedInHeaders; // the cell the headers were last refreshed for
    int m_nLayoutRowLabelWidth = 0;
    int m_nDigitWidth = 0;
    std::u16string m_strCopiedText;  // the last copy as the cells hold it
    std::u16string m_strCopiedShown; // and as it went to the clipboard

    friend class DictionaryGridEditor;
    wxDECLARE_DYNAMIC_CLASS(DictionaryGrid);
};

#include "ui/DictionaryGrid.h"

#include <algorithm>
#include <utility>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dcclient.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/textctrl.h>

#include "table/ClipboardText.h"
#include "table/TableEdits.h"
#include "text/CellText.h"
#include "ui/CellToolTips.h"
#include "ui/DictionaryGridTable.h"
#include "ui/GridChecks.h"
#include "ui/GridLayout.h"
#include "ui/Resource.h"
#include "ui/WorkProgress.h"
#include "ui/WxText.h"

wxDEFINE_EVENT(EVT_DICTIONARY_GRID, wxCommandEvent);

namespace {

// Rows from which a sort takes about half a second or more on a common machine.
constexpr int kLongSortRows = 300000;

} // namespace
wxIMPLEMENT_DYNAMIC_CLASS(DictionaryGrid, wxGrid);

bool DictionaryGrid::s_bAllowRowDelete = true;
int DictionaryGrid::s_nCellMoveGuard = 0;
int DictionaryGrid::s_nCellAcceptGuard = 0;

// The cell editor: a one-line text control. It shows the cell's text in its display form
// (U+0000 as U+2400, a lone surrogate as U+FFFD, a line break as a space), since the control
// takes NUL-terminated UTF-8, and gives back every unit of the stored text that the user did
// not touch: an edit that ends with the text it started with changes nothing. The stock
// editor's own text changes (BeginEdit, Reset) are not the user's; the grid ignores them.
class DictionaryGridEditor : public wxGridCellTextEditor {
public:
    void BeginEdit(int row, int col, wxGrid* grid) override
    {
        m_strOriginal = FromWx(grid->GetTable()->GetValue(row, col));
        m_strShown = CellEditorText(m_strOriginal);
        m_strResult.clear();
        IgnoringOwnText([this] { DoBeginEdit(ToWx(m_strShown)); });
    }
    bool EndEdit(int, int, const wxGrid*, const wxString&, wxString* newval) override
    {
        const std::u16string edited = FromWx(Text()->GetValue());
        if (edited == m_strShown)
            return false;
        // A line break can come in by pasting; the dictionary file has no place for one.
        m_strResult = SingleLineText(MergeCellEdit(m_strOriginal, m_strShown, edited));
        if (m_strResult == m_strOriginal)
            return false;
        if (newval)
            *newval = ToWx(m_strResult);
        return true;
    }
    void ApplyEdit(int row, int col, wxGrid* grid) override
    {
        grid->GetTable()->SetValue(row, col, ToWx(m_strResult));
        m_strResult.clear();
    }
    void Reset() override
    {
        IgnoringOwnText([this] { DoReset(ToWx(m_strShown)); });
    }
    wxString GetValue() const override { return Text()->GetValue(); }
    void Show(bool show, wxGridCellAttr* attr) override
    {
        wxGridCellTextEditor::Show(show, attr);
        // wx 3.2 on GTK moves every child of the grid window when it scrolls, hidden ones too,
        // and GTK complains on stderr about each hidden one: the hidden editor waits on the
        // grid itself, which does not scroll. wx puts it back into the grid window before it
        // shows it again.
        if (!show && m_control && m_grid && m_control->GetParent() != m_grid)
            m_control->Reparent(m_grid);
    }
    /// Whether the open editor holds another text than it started with.
    bool HasChange() const { return m_control && FromWx(Text()->GetValue()) != m_strShown; }

    void Create(wxWindow* parent, wxWindowID id, wxEvtHandler* evtHandler) override
    {
        m_grid = wxDynamicCast(parent->GetParent(), DictionaryGrid);
        wxGridCellTextEditor::Create(parent, id, evtHandler);
    }
    wxGridCellEditor* Clone() const override { return new DictionaryGridEditor; }

private:
    template <typename Body>
    void IgnoringOwnText(Body body)
    {
        auto* owner = static_cast<DictionaryGrid*>(m_grid);
        const bool ignoring = owner && owner->m_bIgnoreEditorText;
        if (owner)
            owner->m_bIgnoreEditorText = true;
        body();
        if (owner)
            owner->m_bIgnoreEditorText = ignoring;
    }

    wxGrid* m_grid = nullptr;
    std::u16string m_strOriginal; // the stored text when the edit began
    std::u16string m_strShown;    // what the control was given
    std::u16string m_strResult;   // what ApplyEdit stores
};

DictionaryGrid::DictionaryGrid()
{
    s_bAllowRowDelete = true;
}

DictionaryGrid::DictionaryGrid(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
{
    s_bAllowRowDelete = true;
    Create(parent, id, pos, size, style);
}

bool DictionaryGrid::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                            const wxString& name)
{
    if (!wxGrid::Create(parent, id, pos, size, style, name))
        return false;
    SetTable(new DictionaryGridTable(1), true, wxGridSelectCells);
    Table()->SetRowCountListener([this] { FitRowLabelWidth(); });
    // Before any attribute: the checks are the table's attribute provider.
    GridChecks::Attach(*this);
    // Cells without an attribute use the default editor, cells with a column attribute the
    // editor of their type: both are ours.
    SetDefaultEditor(new DictionaryGridEditor);
    RegisterDataType(wxGRID_VALUE_STRING, new wxGridCellStringRenderer, new DictionaryGridEditor);

    Bind(wxEVT_KEY_DOWN, &DictionaryGrid::OnKeyDown, this);
    Bind(wxEVT_CHAR_HOOK, &DictionaryGrid::OnCharHook, this);
    Bind(wxEVT_GRID_TABBING, &DictionaryGrid::OnTabbing, this);
    Bind(wxEVT_GRID_SELECT_CELL, &DictionaryGrid::OnSelectCell, this);
    Bind(wxEVT_TEXT, &DictionaryGrid::OnEditorText, this);
    Bind(wxEVT_GRID_LABEL_LEFT_CLICK, &DictionaryGrid::OnLabelClick, this);
    Bind(wxEVT_GRID_LABEL_LEFT_DCLICK, &DictionaryGrid::OnLabelDoubleClick, this);
    Bind(wxEVT_GRID_CELL_LEFT_DCLICK, &DictionaryGrid::OnCellDoubleClick, this);
    Bind(wxEVT_GRID_COL_SIZE, &DictionaryGrid::OnColSize, this);
    Bind(wxEVT_GRID_COL_AUTO_SIZE, &DictionaryGrid::OnColAutoSize, this);
    Bind(wxEVT_GRID_EDITOR_CREATED, &DictionaryGrid::OnEditorCreated, this);
    Bind(wxEVT_CHILD_FOCUS, &DictionaryGrid::OnChildFocus, this);
    Bind(wxEVT_SYS_COLOUR_CHANGED, &DictionaryGrid::OnSysColourChanged, this);
    GetGridWindow()->Bind(wxEVT_KILL_FOCUS, &DictionaryGrid::OnKillFocus, this);
    // What one user action changed is one undo step: the step ends when the program goes idle.
    Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
        event.Skip();
        Table()->History().Seal();
    });
    return true;
}

DictionaryGrid::~DictionaryGrid()
{
    // The parent may be half destroyed already: nothing is sent from here on.
    m_bDestroying = true;
    m_pCellToolTips.reset();
    if (IsCellEditControlEnabled())
        DisableCellEditControl();
    // An editor control still carries the editor's pushed event handler; wx asserts when the
    // control is destroyed with it, so the editors take their controls down first.
    for (wxGridCellEditor* editor : {GetDefaultEditor(), GetDefaultEditorForType(wxGRID_VALUE_STRING)}) {
        if (!editor)
            continue;
        if (editor->GetControl()) {
            editor->GetControl()->Unbind(wxEVT_KILL_FOCUS, &DictionaryGrid::OnKillFocus, this);
            editor->Destroy();
        }
        editor->DecRef();
    }
}

void DictionaryGrid::Initialise()
{
    if (!m_bInitialised) {
        m_bInitialised = true;
        const wxString name = GetLabel();
        m_pLayout = name.empty() ? nullptr : FindGridLayout(name.utf8_string());
        if (m_pLayout) {
            ApplyGridLayout(*m_pLayout, *this);
            m_nLayoutRowLabelWidth = GetRowLabelSize();
            FitRowLabelWidth();
        }
    }
    // wx has no undo to switch off and scrolls with the mouse wheel by itself; the
    // spreadsheet-like current-cell frame is drawn by DrawCellHighlight.
    SetCellHighlightPenWidth(1);
    SetCellHighlightROPenWidth(1);
    // wx would pick the first current cell only while painting the cells, after the headers
    // may have been painted without their marks.
    if (GetGridCursorRow() < 0 && GetNumberRows() > 0 && GetNumberCols() > 0)
        SetGridCursor(0, Col_English);
    if (!m_pCellToolTips)
        m_pCellToolTips = std::make_unique<CellToolTips>(*this);
}

bool DictionaryGrid::IsModified() const
{
    return Table()->History().IsModified() || HasPendingEdit();
}

void DictionaryGrid::SetModified(bool modified)
{
    if (modified)
        Table()->History().ForgetSaved();
    else
        Table()->History().MarkSaved();
}

bool DictionaryGrid::HasPendingEdit() const
{
    if (!IsCellEditControlShown())
        return false;
    wxGridCellEditor* editor = GetCellEditor(GetGridCursorRow(), GetGridCursorCol());
    const auto* ours = dynamic_cast<const DictionaryGridEditor*>(editor);
    const bool changed = ours ? ours->HasChange() : false;
    editor->DecRef();
    return changed;
}

DictionaryGridTable* DictionaryGrid::Table() const
{
    return static_cast<DictionaryGridTable*>(GetTable());
}

int DictionaryGrid::GetRowCount() const
{
    return Table()->RowCount();
}

void DictionaryGrid::SetRowCount(int count)
{
    count = std::max(count, 0);
    if (IsCellEditControlEnabled())
        DisableCellEditControl();
    const int current = GetRowCount();
    if (count > current)
        AppendRows(count - current);
    else if (count < current)
        DeleteRows(count, current - count);
    RedrawAll();
}

std::u16string DictionaryGrid::GetValueText(int row, int col) const
{
    if (row < 1 || row > GetRowCount() || col < 1 || col > DictionaryGridTable::kColumns)
        return {};
    return std::u16string(Table()->Text(row - 1, col - 1));
}

void DictionaryGrid::StoreValue(int row, int col, std::u16string text)
{
    if (row < 1 || row > GetRowCount() || col < 1 || col > DictionaryGridTable::kColumns)
        return;
    Table()->StoreText(row - 1, col - 1, text);
}

void DictionaryGrid::SetValueText(int row, int col, const std::u16string& text)
{
    if (row < 1 || row > GetRowCount() || col < 1 || col > DictionaryGridTable::kColumns)
        return;
    if (Table()->Text(row - 1, col - 1) == text)
        return;
    Table()->StoreText(row - 1, col - 1, text);
    RefreshBlock(row - 1, col - 1, row - 1, col - 1);
}

bool DictionaryGrid::SetTranslatedTextAsEdit(int row, const std::u16string& text)
{
    if (!IsEditable() || row < 1 || row > GetRowCount())
        return false;
    CommitEdit();
    const int col = Col_Translated + 1;
    if (GetValueText(row, col) == text)
        return true;
    Table()->History().Seal(); // its own step, apart from what came before
    SetValueText(row, col, text);
    m_nLastRow = static_cast<std::uint32_t>(row);
    m_nLastCol = static_cast<std::uint32_t>(col);
    SendNotification(DGN_CELL_MODIFIED);
    SendEvent(wxEVT_GRID_CELL_CHANGED, row - 1, Col_Translated);
    return true;
}

void DictionaryGrid::AssignRows(std::vector<Row> rows)
{
    AssignRows(static_cast<int>(rows.size()),
               [&rows](int i, Row& row) { row = std::move(rows[static_cast<std::size_t>(i)]); });
}

void DictionaryGrid::AssignRows(int count, const std::function<void(int, Row&)>& fill)
{
    if (IsCellEditControlEnabled())
        DisableCellEditControl();
    ClearSelection();
    {
        wxGridUpdateLocker lock(this);
        Table()->AssignRows(std::max(count, 0), fill);
    }
    RedrawAll();
}

void DictionaryGrid::AssignColumn(int col, const std::vector<std::u16string>& texts)
{
    if (col < 1 || col > GetNumberCols())
        return;
    CommitEdit();
    ApplyEdit(PlanColumn(Table()->Data(), col - 1, texts));
}

void DictionaryGrid::ApplyEdit(const TableEdit& edit)
{
    if (edit.ChangesTable()) {
        wxGridUpdateLocker lock(this);
        edit.ApplyTo(*Table());
    }
    RedrawAll();
}

void DictionaryGrid::AssignTable(DictionaryTable& rows)
{
    if (IsCellEditControlEnabled())
        DisableCellEditControl();
    ClearSelection();
    {
        wxGridUpdateLocker lock(this);
        Table()->AssignTable(rows);
    }
    UnsetSortingColumn(); // new rows, in the file's order
    RedrawAll();
}

void DictionaryGrid::RedrawAll()
{
    ForceRefresh();
    Update();
}

void DictionaryGrid::CommitEdit()
{
    if (IsCellEditControlEnabled())
        DisableCellEditControl();
}

void DictionaryGrid::SendNotification(int code)
{
    wxWindow* parent = GetParent();
    if (!parent || m_bDestroying)
        return;
    wxCommandEvent event(EVT_DICTIONARY_GRID, GetId());
    event.SetInt(code);
    event.SetEventObject(this);
    parent->GetEventHandler()->ProcessEvent(event);
}

bool DictionaryGrid::MoveCurrentCell(int row, int col)
{
    if (row < 1 || row > GetRowCount() || col < 1 || col > GetNumberCols())
        return false;
    // SetCurrentCell reports a veto of the move, unlike MoveCursorRight and friends.
    if (!SetCurrentCell(row - 1, col - 1))
        return false;
    MakeCellVisible(row - 1, col - 1);
    return true;
}

bool DictionaryGrid::ProcessKey(int keyCode, int modifiers)
{
    const bool shift = (modifiers & wxMOD_SHIFT) != 0;
    const bool control = (modifiers & wxMOD_CONTROL) != 0;

    if (keyCode == WXK_TAB) {
        ClearSelection();
        const TabWalk walk =
            PlanTab(GetRowCount(), GetNumberCols(), {GetGridCursorRow(), GetGridCursorCol()}, !shift, m_bTabAppendsRow);
        if (walk.appendRow)
            SetRowCount(GetRowCount() + 1);
        for (const CellPosition& cell : walk.moves)
            if (!MoveCurrentCell(cell.nRow + 1, cell.nCol + 1))
                break;
        if (walk.appendRow)
            SendNotification(DGN_ROW_APPENDED);
        return true;
    }

    if (keyCode == WXK_DELETE || keyCode == WXK_NUMPAD_DELETE) {
        if (m_bDeleteKeyDeletesRows && DeleteSelectedRows())
            return true;
        // wx's own Delete would open the editor and drop one character; this is the
        // spreadsheet's: clear the selection, or cut it with Shift.
        if (shift)
            Cut();
        else
            ClearSelectedCells();
        return true;
    }

    if (control && (keyCode == 'C' || keyCode == WXK_INSERT || keyCode == WXK_NUMPAD_INSERT))
        return Copy() || true;
    if (control && keyCode == 'X')
        return Cut() || true;
    if ((control && keyCode == 'V') || (shift && (keyCode == WXK_INSERT || keyCode == WXK_NUMPAD_INSERT)))
        return Paste() || true;
    return false;
}

void DictionaryGrid::GetSelectedRowBlocks(std::vector<int>& first, std::vector<int>& last) const
{
    first.clear();
    last.clear();
    // wx's own row blocks stay empty in cell selection mode; whole rows are the blocks that
    // span every column.
    const int lastCol = GetNumberCols() - 1;
    std::vector<DictionaryTable::RowBlock> blocks;
    for (const wxGridBlockCoords& block : GetSelectedBlocks())
        if (block.GetLeftCol() <= 0 && block.GetRightCol() >= lastCol)
            blocks.push_back({block.GetTopRow() + 1, block.GetBottomRow() + 1});
    for (const DictionaryTable::RowBlock& block : MergeRowBlocks(std::move(blocks))) {
        first.push_back(block.first);
        last.push_back(block.last);
    }
}

bool DictionaryGrid::DeleteSelectedRows()
{
    if (!IsEditable())
        return false;
    std::vector<int> first, last;
    GetSelectedRowBlocks(first, last);
    if (first.empty() || first.front() < 1)
        return false;
    const int n = last.front() - first.front() + 1;
    const int total = GetRowCount();
    s_bAllowRowDelete = true;
    SendNotification(DGN_ROWS_DELETING);
    if (!s_bAllowRowDelete)
        return true;
    if (m_bProtectAllRows && total == n)
        return false;
    RemoveRowBlocks(first, last);
    SendNotification(DGN_ROWS_DELETED);
    return true;
}

void DictionaryGrid::RemoveRowBlocks(const std::vector<int>& first, const std::vector<int>& last)
{
    CommitEdit();
    {
        wxGridUpdateLocker lock(this);
        std::vector<DictionaryTable::RowBlock> blocks;
        for (std::size_t i = 0; i < std::min(first.size(), last.size()); ++i)
            blocks.push_back({first[i] - 1, last[i] - 1});
        Table()->RemoveRowBlocks(blocks);
        ClearSelection();
    }
    RedrawAll();
}

bool DictionaryGrid::GetSelectionBox(int& top, int& left, int& bottom, int& right) const
{
    top = left = INT_MAX;
    bottom = right = -1;
    for (const wxGridBlockCoords& block : GetSelectedBlocks()) {
        top = std::min(top, block.GetTopRow());
        left = std::min(left, block.GetLeftCol());
        bottom = std::max(bottom, block.GetBottomRow());
        right = std::max(right, block.GetRightCol());
    }
    if (bottom < 0) {
        top = bottom = GetGridCursorRow();
        left = right = GetGridCursorCol();
    }
    top = std::max(top, 0);
    left = std::max(left, 0);
    bottom = std::min(bottom, GetRowCount() - 1);
    right = std::min(right, GetNumberCols() - 1);
    return top <= bottom && left <= right;
}

bool DictionaryGrid::Copy()
{
    int top, left, bottom, right;
    if (!GetSelectionBox(top, left, bottom, right))
        return false;
    std::u16string text = FormatClipboardText(Table()->Data(), top, left, bottom, right);
    // The clipboard carries NUL-terminated UTF-8: other programs get the visible form, and a
    // paste of that same text here gets back the exact units.
    std::u16string shown = CellDisplayText(text);
    wxClipboardLocker clipboard;
    if (!clipboard || !wxTheClipboard->SetData(new wxTextDataObject(ToWx(shown))))
        return false;
    m_strCopiedShown = std::move(shown);
    m_strCopiedText = std::move(text);
    return true;
}

bool DictionaryGrid::Cut()
{
    if (!m_bAllowCutPaste || !IsEditable())
        return false;
    int top, left, bottom, right;
    if (!GetSelectionBox(top, left, bottom, right) || !Copy())
        return false;
    ApplyEdit(PlanClearCells(Table()->Data(), {{top, left, bottom, right}}));
    return true;
}

void DictionaryGrid::ClearSelectedCells()
{
    if (!IsEditable())
        return;
    std::vector<CellBlock> blocks;
    for (const wxGridBlockCoords& block : GetSelectedBlocks())
        blocks.push_back({block.GetTopRow(), block.GetLeftCol(), block.GetBottomRow(), block.GetRightCol()});
    if (blocks.empty()) {
        const int row = GetGridCursorRow();
        const int col = GetGridCursorCol();
        if (row < 0 || row >= GetRowCount() || col < 0 || col >= GetNumberCols())
            return;
        blocks.push_back({row, col, row, col});
    }
    ApplyEdit(PlanClearCells(Table()->Data(), blocks));
}

bool DictionaryGrid::Paste()
{
    if (!m_bAllowCutPaste)
        return false;
    wxTextDataObject data;
    {
        wxClipboardLocker clipboard;
        if (!clipboard || !wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || !wxTheClipboard->GetData(data)) {
            RedrawAll();
            return false;
        }
    }
    const std::u16string text = FromWx(data.GetText());
    if (!m_strCopiedShown.empty() && text == m_strCopiedShown && text != m_strCopiedText)
        return PasteText(m_strCopiedText);
    return PasteText(text);
}

bool DictionaryGrid::PasteText(const std::u16string& text)
{
    if (!m_bAllowCutPaste || !IsEditable())
        return false;
    CommitEdit();
    const std::vector<std::vector<std::u16string>> cells = ParseClipboardText(text);
    if (cells.empty()) {
        RedrawAll();
        return false;
    }
    // The pasted rows are made whole first and go into the table in one step, so running out
    // of memory on the way leaves every row as it was.
    ApplyEdit(PlanPaste(Table()->Data(), cells, GetGridCursorRow(), GetGridCursorCol()));
    return true;
}

void DictionaryGrid::SortRows(int col, bool ascending)
{
    if (col < 1 || col > GetNumberCols())
        return;
    CommitEdit();
    // The current cell stays with its row; after a header click that is the cell the user
    // was on before the click moved it to the header's column.
    const wxGridCellCoords follow =
        m_bCursorFromLabelClick ? m_cellBeforeLabelClick : wxGridCellCoords(GetGridCursorRow(), GetGridCursorCol());
    std::vector<int> from;
    {
        // A sort reports no steps; one long enough to be noticed shows its dialog at once.
        const WorkProgress progress(this, IDS_PROGRESS_SORTING, false, GetRowCount() >= kLongSortRows);
        from = Table()->SortRows(col - 1, ascending);
    }
    SetSortingColumn(col - 1, ascending);
    GetGridColLabelWindow()->Refresh();
    const int followed = RowAfterSort(from, follow.GetRow());
    // The header click selected the whole column; left selected, the next Delete would empty it.
    ClearSelection();
    if (followed >= 0 && follow.GetCol() >= 0 && follow.GetCol() < GetNumberCols()) {
        m_bLabelClickMoving = false;
        SetGridCursor(followed, follow.GetCol());
        MakeCellVisible(followed, follow.GetCol());
    }
    m_bCursorFromLabelClick = false;
    RedrawAll();
    SendNotification(DGN_ROWS_SORTED);
}

void DictionaryGrid::OnKeyDown(wxKeyEvent& event)
{
    // Tab comes back as wxEVT_GRID_TABBING, also from an open editor.
    if (event.GetKeyCode() == WXK_TAB || !ProcessKey(event.GetKeyCode(), event.GetModifiers()))
        event.Skip();
}

void DictionaryGrid::OnCharHook(wxKeyEvent& event)
{
    // Esc in the editor cancels that edit only; without an editor it is the dialog's.
    if (event.GetKeyCode() == WXK_ESCAPE && IsCellEditControlShown()) {
        if (wxGridCellEditor* editor = GetCellEditor(GetGridCursorRow(), GetGridCursorCol())) {
            editor->Reset();
            editor->DecRef();
        }
        DisableCellEditControl();
        return;
    }
    event.Skip();
}

void DictionaryGrid::OnTabbing(wxGridEvent& event)
{
    ProcessKey(WXK_TAB, event.ShiftDown() ? wxMOD_SHIFT : wxMOD_NONE);
}

void DictionaryGrid::OnSelectCell(wxGridEvent& event)
{
    event.Skip();
    const int oldRow = GetGridCursorRow();
    const int oldCol = GetGridCursorCol();
    const int newRow = event.GetRow();
    const int newCol = event.GetCol();
    m_bCursorFromLabelClick = m_bLabelClickMoving;
    if (m_pLayout) {
        GetGridRowLabelWindow()->Refresh();
        GetGridColLabelWindow()->Refresh();
    }
    // The first current cell of the grid is no move; clicking the current cell is none either.
    if (oldRow < 0 || oldCol < 0 || (oldRow == newRow && oldCol == newCol))
        return;
    if (!s_nCellAcceptGuard) {
        ++s_nCellAcceptGuard;
        SendNotification(DGN_CELL_CHANGING);
        --s_nCellAcceptGuard;
    }
    if (!s_nCellMoveGuard) {
        ++s_nCellMoveGuard;
        if (newRow != oldRow)
            SendNotification(DGN_ROW_CHANGED);
        SendNotification(DGN_CELL_CHANGED);
        --s_nCellMoveGuard;
    }
}

void DictionaryGrid::OnEditorText(wxCommandEvent& event)
{
    if (m_bIgnoreEditorText || !IsCellEditControlEnabled()) {
        event.Skip();
        return;
    }
    // A line break typed or pasted into the one-line editor becomes a space there and then.
    if (auto* text = wxDynamicCast(event.GetEventObject(), wxTextCtrl)) {
        const wxString value = text->GetValue();
        if (HasLineBreak(FromWx(value))) {
            const long insertion = text->GetInsertionPoint();
            const wxString before = ToWx(SingleLineText(FromWx(value.Left(static_cast<std::size_t>(insertion)))));
            text->ChangeValue(ToWx(SingleLineText(FromWx(value))));
            text->SetInsertionPoint(static_cast<long>(before.length()));
        }
    }
    // The modified state asks the editor itself (IsModified); typing back the old text is no change.
    m_nLastRow = static_cast<std::uint32_t>(GetGridCursorRow() + 1);
    m_nLastCol = static_cast<std::uint32_t>(GetGridCursorCol() + 1);
    SendNotification(DGN_CELL_MODIFIED);
}

void DictionaryGrid::OnLabelClick(wxGridEvent& event)
{
    event.Skip();
    if (event.GetRow() >= 0 || event.GetCol() < 0)
        return;
    // wx moves the current cell to the top of a clicked column; a sort by that column (the
    // double click) follows the cell the user had before. The second click of the double
    // click must not take the moved cell for it.
    if (!m_bCursorFromLabelClick)
        m_cellBeforeLabelClick = wxGridCellCoords(GetGridCursorRow(), GetGridCursorCol());
    m_bLabelClickMoving = true;
    CallAfter([this] { m_bLabelClickMoving = false; });
}

void DictionaryGrid::OnLabelDoubleClick(wxGridEvent& event)
{
    const int row = event.GetRow();
    const int col = event.GetCol();
    if (row < 0 && col >= 0) {
        if (!m_pLayout || m_pLayout->bSortRowsOnHeaderDblClick) {
            const bool ascending = col != m_nSortColumn || !m_bSortAscending;
            SortRows(col + 1, ascending);
            // Only a sort that was done counts for the next double click's direction.
            m_nSortColumn = col;
            m_bSortAscending = ascending;
        }
        m_nLastRow = 0;
        m_nLastCol = static_cast<std::uint32_t>(col + 1);
    } else {
        // A row label (or the corner): the columns are never sorted.
        m_nLastRow = static_cast<std::uint32_t>(row + 1);
        m_nLastCol = static_cast<std::uint32_t>(std::max(col + 1, 0));
    }
    SendNotification(DGN_CELL_DBLCLK);
}

void DictionaryGrid::OnCellDoubleClick(wxGridEvent& event)
{
    event.Skip();
    const auto row = static_cast<std::uint32_t>(event.GetRow() + 1);
    const auto col = static_cast<std::uint32_t>(event.GetCol() + 1);
    // After wx's own handling of the double click (it opens the editor).
    CallAfter([this, row, col] {
        m_nLastRow = row;
        m_nLastCol = col;
        SendNotification(DGN_CELL_DBLCLK);
    });
}

void DictionaryGrid::OnColSize(wxGridSizeEvent& event)
{
    event.Skip();
    const int dragged = event.GetRowOrCol();
    if (dragged < 0)
        return;
    const int width = GetColSize(dragged);
    const int lastRow = GetNumberRows() - 1;
    std::vector<std::pair<int, int>> columns;
    bool draggedSelected = false;
    for (const wxGridBlockCoords& block : GetSelectedBlocks()) {
        if (block.GetTopRow() > 0 || block.GetBottomRow() < lastRow)
            continue;
        columns.emplace_back(block.GetLeftCol(), block.GetRightCol());
        draggedSelected = draggedSelected || (dragged >= block.GetLeftCol() && dragged <= block.GetRightCol());
    }
    if (!draggedSelected)
        return;
    // The other selected whole columns take the new width; the modified flag stays as it is.
    BeginBatch();
    for (const auto& range : columns)
        for (int col = range.first; col <= range.second; ++col)
            if (col != dragged)
                SetColSize(col, width);
    EndBatch();
}

void DictionaryGrid::OnColAutoSize(wxGridSizeEvent&)
{
    // Handled without skipping: wx would measure every row, a million of them after a load.
}

void DictionaryGrid::OnEditorCreated(wxGridEditorCreatedEvent& event)
{
    event.Skip();
    if (wxControl* control = event.GetControl())
        control->Bind(wxEVT_KILL_FOCUS, &DictionaryGrid::OnKillFocus, this);
}

void DictionaryGrid::OnChildFocus(wxChildFocusEvent& event)
{
    event.Skip();
    if (!m_bActive) {
        m_bActive = true;
        SendNotification(DGN_ACTIVATED);
    }
}

void DictionaryGrid::OnKillFocus(wxFocusEvent& event)
{
    event.Skip();
    // On GTK the event does not say where the focus goes; look once it has arrived.
    CallAfter(&DictionaryGrid::CheckDeactivated);
}

void DictionaryGrid::CheckDeactivated()
{
    if (IsBeingDeleted() || !m_bActive)
        return;
    if (IsDescendant(wxWindow::FindFocus()))
        return;
    CommitEdit();
    m_bActive = false;
    SendNotification(DGN_DEACTIVATED);
}

void DictionaryGrid::OnSysColourChanged(wxSysColourChangedEvent& event)
{
    event.Skip();
    if (m_pLayout)
        ApplyGridLayoutColours(*m_pLayout, *this);
}

void DictionaryGrid::FitRowLabelWidth()
{
    if (!m_pLayout || m_bDestroying)
        return;
    // Row labels are drawn in the standard font with 2 pixels on either side and the label
    // border; the widest digit stands for every digit of the largest row number.
    if (m_nDigitWidth <= 0) {
        wxClientDC dc(GetGridRowLabelWindow());
        dc.SetFont(GetDefaultCellFont());
        for (char digit = '0'; digit <= '9'; ++digit)
            m_nDigitWidth = std::max(m_nDigitWidth, dc.GetTextExtent(wxString(digit)).x);
    }
    int digits = 1;
    for (int rows = GetRowCount(); rows >= 10; rows /= 10)
        ++digits;
    const int width = std::max(m_nLayoutRowLabelWidth, digits * m_nDigitWidth + 5);
    if (width != GetRowLabelSize())
        SetRowLabelSize(width);
}

void DictionaryGrid::DrawRowLabel(wxDC& dc, int row)
{
    if (!m_pLayout) {
        wxGrid::DrawRowLabel(dc, row);
        return;
    }
    const int height = GetRowHeight(row);
    if (height <= 0 || GetRowLabelSize() <= 0)
        return;
    const wxRect rect(0, GetRowTop(row), GetRowLabelSize(), height);
    if (row == GetGridCursorRow()) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
        dc.DrawRectangle(rect);
    }
    wxRect border = rect;
    if (wxGridCellAttrProvider* provider = GetTable()->GetAttrProvider())
        provider->GetRowHeaderRenderer(row).DrawBorder(*this, dc, border);
    // Row labels keep the normal weight of the standard font; wx has one label font for all.
    dc.SetFont(GetDefaultCellFont());
    dc.SetTextForeground(GetLabelTextColour());
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    int hAlign, vAlign;
    GetRowLabelAlignment(&hAlign, &vAlign);
    wxRect text = rect;
    text.Deflate(2, 1);
    DrawTextRectangle(dc, GetRowLabelValue(row), text, hAlign, vAlign);
}

namespace {

// The sort arrow's width with its margins, as the header renderer draws it (8 px and half that
// on each side), and the 2 px the label's rectangle is narrowed by.
constexpr int kSortArrowRoom = 18;

} // namespace

void DictionaryGrid::DrawColLabel(wxDC& dc, int col)
{
    if (m_pLayout && col == GetGridCursorCol() && GetColWidth(col) > 0) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
        dc.DrawRectangle(GetColLeft(col), 0, GetColWidth(col), GetColLabelSize());
    }
    if (!IsSortingBy(col) || GetColWidth(col) <= 0) {
        wxGrid::DrawColLabel(dc, col);
        return;
    }
    // The direction of the last sort, with the platform's header arrow, at the label's right;
    // the label is centred in the room left of it. A column too narrow for both (Level) gets
    // a flat arrow above its label instead, so neither covers the other.
    wxRect rect(GetColLeft(col), 0, GetColWidth(col), GetColLabelSize());
    static const wxGridColumnHeaderRendererDefault renderer;
    renderer.DrawBorder(*this, dc, rect);
    const wxString label = GetColLabelValue(col);
    dc.SetFont(GetLabelFont());
    const int textWidth = dc.GetTextExtent(label).x;
    int hAlign = 0, vAlign = 0;
    GetColLabelAlignment(&hAlign, &vAlign);
    wxRect textRect = rect;
    const bool ascending = IsSortOrderAscending();
    if (textWidth + kSortArrowRoom + 4 <= rect.width) {
        textRect.width -= kSortArrowRoom;
        renderer.DrawLabel(*this, dc, label, textRect, hAlign, vAlign, GetColLabelTextOrientation());
        wxHeaderButtonParams params;
        params.m_arrowColour = GetLabelTextColour();
        wxRendererNative::Get().DrawHeaderButtonContents(GetGridColLabelWindow(), dc, rect.Deflate(2, 0), 0,
                                                         ascending ? wxHDR_SORT_ICON_UP : wxHDR_SORT_ICON_DOWN,
                                                         &params);
        return;
    }
    renderer.DrawLabel(*this, dc, label, textRect, hAlign, vAlign, GetColLabelTextOrientation());
    // Flat, at the top in the middle, above the text's capitals.
    const int middle = rect.x + rect.width / 2;
    const int top = rect.y + 1;
    const wxPoint up[] = {{middle - 4, top + 4}, {middle + 4, top + 4}, {middle, top}};
    const wxPoint down[] = {{middle - 4, top}, {middle + 4, top}, {middle, top + 4}};
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(GetLabelTextColour()));
    dc.DrawPolygon(3, ascending ? up : down);
}

void DictionaryGrid::DrawCellHighlight(wxDC& dc, const wxGridCellAttr* attr)
{
    if (!m_pLayout) {
        wxGrid::DrawCellHighlight(dc, attr);
        return;
    }
    // The headers mark the current cell; wx also moves it without SELECT_CELL (rows replaced,
    // removed), so the headers are repainted whenever the frame is drawn for another cell.
    const wxGridCellCoords current(GetGridCursorRow(), GetGridCursorCol());
    if (current != m_cellMarkedInHeaders) {
        m_cellMarkedInHeaders = current;
        GetGridRowLabelWindow()->Refresh();
        GetGridColLabelWindow()->Refresh();
    }
    if (IsCellEditControlShown())
        return;
    const int row = GetGridCursorRow();
    const int col = GetGridCursorCol();
    if (row < 0 || col < 0)
        return;
    // A plain 1 px frame: an inverted one (wxINVERT) draws nothing with GTK's cairo.
    const wxRect rect = CellToRect(row, col);
    dc.SetPen(wxPen(*wxBLACK, 1));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(rect.x, rect.y, rect.width + 1, rect.height + 1);
}

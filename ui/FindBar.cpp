/*
 * Builds the find bar and runs its searches against the grid. The Enter key and the Next and
 * Previous buttons lead to FindNext, which reads the controls through GetOptions, lets FindCell
 * search from the grid's cursor and moves that cursor to the match. Since each search starts at
 * the cursor, the bar stores no position of its own. Opening and closing change the space left for
 * the grid, so both make the parent lay itself out again.
 */
#include "ui/FindBar.h"

#include "ui/DictionaryGrid.h"
#include "ui/DictionaryGridTable.h"
#include "ui/Resource.h"
#include "ui/WxText.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// The column choice's entries, in order, and the grid column (from 0) each one searches.
constexpr int kChoiceColumns[] = {Col_English, Col_Translated, -1};

} // namespace

FindBar::FindBar(wxWindow* parent, DictionaryGrid& grid)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL), m_grid(grid)
{
    // The bar starts hidden, and Open shows it.
    Hide();
    auto* label = new wxStaticText(this, wxID_ANY, IDS_FIND_LABEL);
    m_pText = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(220, -1), wxTE_PROCESS_ENTER);
    m_pColumn = new wxChoice(this, wxID_ANY);
    // The order of these entries must match kChoiceColumns, as GetOptions uses the selected index
    // to look up the column.
    m_pColumn->Append(IDS_FIND_ENGLISH);
    m_pColumn->Append(IDS_FIND_TRANSLATED);
    m_pColumn->Append(IDS_FIND_ALL_COLUMNS);
    m_pColumn->SetSelection(2);
    m_pMatchCase = new wxCheckBox(this, wxID_ANY, IDS_FIND_MATCH_CASE);
    m_pWholeCell = new wxCheckBox(this, wxID_ANY, IDS_FIND_WHOLE_CELL);
    // Buttons of the platform's own size: their labels keep the theme's padding.
    m_pPrevious = new wxButton(this, wxID_ANY, IDS_FIND_PREVIOUS);
    m_pNext = new wxButton(this, wxID_ANY, IDS_FIND_NEXT);
    m_pClose = new wxButton(this, wxID_ANY, IDS_FIND_CLOSE);
    m_pNote = new wxStaticText(this, wxID_ANY, wxString());

    // The controls in one row, the text field giving way at the window's minimum width; the
    // note on a line of its own under them, so the longest one shows whole.
    m_pText->SetMinSize(wxSize(FromDIP(120), -1));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    row->Add(m_pText, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    row->Add(m_pColumn, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    row->Add(m_pMatchCase, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    row->Add(m_pWholeCell, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    row->Add(m_pPrevious, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 2);
    row->Add(m_pNext, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    row->Add(m_pClose, 0, wxALIGN_CENTER_VERTICAL);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(row, 0, wxEXPAND);
    // As high as a note even while none shows, so the grid does not jump.
    m_pNote->SetMinSize(wxSize(-1, m_pNote->GetCharHeight()));
    column->Add(m_pNote, 0, wxEXPAND | wxTOP, 2);
    SetSizer(column);

    m_pText->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { FindNext(true); });
    // A note describes the previous search, so editing the text clears it. Skip lets the control's
    // normal handling go on.
    m_pText->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        event.Skip();
        ShowNote(wxString());
    });
    m_pNext->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { FindNext(true); });
    m_pPrevious->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { FindNext(false); });
    m_pClose->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Close(); });
    // The hook sees keys before the focused child does, which is how Esc and Enter work from every
    // control of the bar.
    Bind(wxEVT_CHAR_HOOK, &FindBar::OnCharHook, this);
}

FindOptions FindBar::GetOptions() const
{
    FindOptions options;
    options.strNeedle = FromWx(m_pText->GetValue());
    const int choice = m_pColumn->GetSelection();
    // No selection gives -1 from wxChoice, which fails the range test and means all columns.
    options.nColumn = choice >= 0 && choice < int(std::size(kChoiceColumns)) ? kChoiceColumns[choice] : -1;
    options.bMatchCase = m_pMatchCase->GetValue();
    options.bWholeCell = m_pWholeCell->GetValue();
    return options;
}

wxString FindBar::GetNote() const
{
    return m_pNote->GetLabel();
}

void FindBar::ShowNote(const wxString& note)
{
    // An unchanged note skips the layout, which matters because typing calls this on each change
    // of the text.
    if (m_pNote->GetLabel() == note)
        return;
    m_pNote->SetLabel(note);
    Layout();
}

void FindBar::Relayout()
{
    // A size event carrying the parent's present size makes its size handler run although nothing
    // was resized. ProcessEvent is synchronous, so the bar has its new place when this returns.
    wxSizeEvent size(GetParent()->GetSize(), GetParent()->GetId());
    size.SetEventObject(GetParent());
    GetParent()->GetEventHandler()->ProcessEvent(size);
}

void FindBar::Open()
{
    if (!IsShown()) {
        Show();
        Relayout();
        Layout();
    }
    // Done even when the bar is already open, so opening it again lets the user type over the old
    // text.
    m_pText->SetFocus();
    m_pText->SelectAll();
}

void FindBar::Close()
{
    ShowNote(wxString());
    if (IsShown()) {
        Hide();
        Relayout();
    }
    // The focus moves even if the bar was already hidden.
    m_grid.SetFocus();
}

bool FindBar::FindNext(bool forward)
{
    const FindOptions options = GetOptions();
    if (!IsShown())
        Open();
    // An empty text is searched for only with "whole cell" on, where it can stand for an empty
    // cell. Otherwise the step ends here, with the bar open and ready for typing.
    if (options.strNeedle.empty() && !options.bWholeCell)
        return false;
    // Text still in the cell editor must reach the table first, because FindCell reads the table
    // and not the editor.
    m_grid.CommitEdit();
    const CellPosition from{m_grid.GetGridCursorRow(), m_grid.GetGridCursorCol()};
    const FindResult result = FindCell(*m_grid.Table(), options, from, forward, m_grid.GetNumberCols());
    if (!result.bFound) {
        ShowNote(IDS_FIND_NO_MATCH);
        return false;
    }
    // A match without wrapping passes an empty note, which clears whatever the last step left.
    ShowNote(result.bWrapped ? (forward ? IDS_FIND_WRAPPED_TO_TOP : IDS_FIND_WRAPPED_TO_BOTTOM) : "");
    m_grid.ClearSelection();
    m_grid.GoToCellWellVisible(result.cell.nRow, result.cell.nCol);
    return true;
}

void FindBar::OnCharHook(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    const int modifiers = event.GetModifiers();
    // Esc counts only without modifiers. Enter may carry Shift, which searches backwards; with
    // Ctrl or Alt it falls through to Skip. Enter on a focused button is left to that button, so
    // Close closes the bar instead of searching.
    if (key == WXK_ESCAPE && modifiers == wxMOD_NONE) {
        Close();
    } else if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && (modifiers & ~wxMOD_SHIFT) == 0 &&
               !wxDynamicCast(wxWindow::FindFocus(), wxButton)) {
        // Enter anywhere in the bar searches; it never reaches the dialog's default button.
        FindNext(modifiers != wxMOD_SHIFT);
    } else {
        event.Skip();
    }
}

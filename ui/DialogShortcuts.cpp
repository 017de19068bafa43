// The main dialog's keys and the grid's context menu: the work of a day without the mouse.
#include "ui/TranslationDialog.h"

#include "ui/DictionaryGrid.h"
#include "ui/FindBar.h"
#include "ui/GridChecks.h"
#include "ui/Resource.h"
#include "ui/SuggestionsPane.h"

#include <algorithm>
#include <vector>

#include <wx/clipbrd.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

bool TranslationDialog::HandleShortcut(wxKeyEvent& event)
{
    if (!m_pGrid)
        return false;
    const int key = event.GetKeyCode();
    const int modifiers = event.GetModifiers();
    wxWindow* focus = wxWindow::FindFocus();
    const bool inGrid = m_pGrid->IsDescendant(focus);
    const bool editing = m_pGrid->IsCellEditControlShown();
    wxCommandEvent none;

    if (modifiers == wxMOD_CONTROL) {
        switch (key) {
        case 'O':
            OnLoadDictionary(none);
            return true;
        case 'S':
            SaveDictionary();
            return true;
        case 'Q':
            CloseWith(wxID_CANCEL);
            return true;
        case 'F':
            m_pFindBar->Open();
            return true;
        case 'A':
            if (!inGrid || editing)
                return false; // the editor selects its own text
            m_pGrid->SelectAll();
            return true;
        default:
            break;
        }
    }
    // Suggestions: Ctrl+1 to Ctrl+5 take one, Alt+1 to Alt+5 take one and go on to the next
    // row without a translation; Alt+Down and Alt+Up go there (wxGrid keeps Ctrl+Shift+Down
    // and Up for extending the selection).
    if (m_pSuggestions && key >= '1' && key <= '5' && (modifiers == wxMOD_CONTROL || modifiers == wxMOD_ALT)) {
        if (m_pSuggestions->ApplyLine(std::size_t(key - '1')) && modifiers == wxMOD_ALT)
            GoToUntranslated(true);
        return true;
    }
    if ((key == WXK_DOWN || key == WXK_UP) && modifiers == wxMOD_ALT) {
        GoToUntranslated(key == WXK_DOWN);
        return true;
    }
    if (key == 'M' && modifiers == (wxMOD_CONTROL | wxMOD_SHIFT) && m_pSuggestions) {
        ShowSuggestions(!m_pSuggestions->IsShown());
        return true;
    }
    if (m_pSuggestions && focus == m_pSuggestions && modifiers == wxMOD_NONE &&
        (key == WXK_RETURN || key == WXK_NUMPAD_ENTER)) {
        const int line = m_pSuggestions->GetSelection();
        if (line >= 0)
            m_pSuggestions->ApplyLine(std::size_t(line));
        return true;
    }
    if (key == 'S' && modifiers == (wxMOD_CONTROL | wxMOD_SHIFT)) {
        SaveDictionaryAs();
        return true;
    }
    if (key == WXK_F2 && modifiers == wxMOD_NONE && inGrid && !editing && m_pGrid->CanEnableCellControl()) {
        // wx opens the editor with the text selected; F2 is for adding to the text: the cursor
        // goes to its end, nothing selected.
        m_pGrid->EnableCellEditControl();
        if (wxGridCellEditor* editor =
                m_pGrid->GetCellEditor(m_pGrid->GetGridCursorRow(), m_pGrid->GetGridCursorCol())) {
            if (auto* text = wxDynamicCast(editor->GetControl(), wxTextCtrl)) {
                text->SetInsertionPointEnd();
                text->SelectNone();
            }
            editor->DecRef();
        }
        return true;
    }
    const bool undoKey = modifiers == wxMOD_CONTROL && key == 'Z';
    const bool redoKey =
        (modifiers == (wxMOD_CONTROL | wxMOD_SHIFT) && key == 'Z') || (modifiers == wxMOD_CONTROL && key == 'Y');
    if (undoKey || redoKey) {
        // A text field of its own (the find bar's) undoes its own typing.
        if (!inGrid && wxDynamicCast(focus, wxTextCtrl))
            return false;
        if (undoKey)
            m_pGrid->Undo();
        else
            m_pGrid->Redo();
        return true;
    }
    if (key == WXK_F3 && (modifiers == wxMOD_NONE || modifiers == wxMOD_SHIFT)) {
        m_pFindBar->FindNext(modifiers == wxMOD_NONE);
        return true;
    }
    // The grid takes Tab for itself; Ctrl+Tab leaves it, as in GTK's own widgets that use Tab.
    if (key == WXK_TAB && inGrid && (modifiers == wxMOD_CONTROL || modifiers == (wxMOD_CONTROL | wxMOD_SHIFT))) {
        m_pGrid->CommitEdit();
        FocusNextAfterGrid(!(modifiers & wxMOD_SHIFT));
        return true;
    }
    if (inGrid && !editing &&
        ((key == WXK_MENU && modifiers == wxMOD_NONE) || (key == WXK_F10 && modifiers == wxMOD_SHIFT))) {
        ShowGridMenu(wxDefaultPosition);
        return true;
    }
    return false;
}

void TranslationDialog::FocusNextAfterGrid(bool forward)
{
    // The dialog's children in tab order, from the grid on, round to the grid again.
    const wxWindowList& children = GetChildren();
    std::vector<wxWindow*> order(children.begin(), children.end());
    const auto grid = std::find(order.begin(), order.end(), m_pGrid);
    if (grid == order.end())
        return;
    const std::size_t start = std::size_t(grid - order.begin());
    for (std::size_t step = 1; step < order.size(); ++step) {
        const std::size_t i = forward ? (start + step) % order.size() : (start + order.size() - step) % order.size();
        wxWindow* window = order[i];
        if (window->IsShown() && window->IsEnabled() && window->CanAcceptFocusFromKeyboard()) {
            window->SetFocusFromKbd();
            return;
        }
    }
}

std::unique_ptr<wxMenu> TranslationDialog::MakeGridMenu() const
{
    auto menu = std::make_unique<wxMenu>();
    const bool hasCell = m_pGrid->GetRowCount() > 0 && m_pGrid->GetGridCursorRow() >= 0;
    const bool editable = m_pGrid->IsEditable();
    bool clipboardText = false;
    if (wxTheClipboard->Open()) {
        clipboardText = wxTheClipboard->IsSupported(wxDF_UNICODETEXT);
        wxTheClipboard->Close();
    }
    std::vector<int> first, last;
    m_pGrid->GetSelectedRowBlocks(first, last);

    menu->Append(wxID_UNDO, IDS_MENU_UNDO)->Enable(m_pGrid->CanUndo());
    menu->Append(wxID_REDO, IDS_MENU_REDO)->Enable(m_pGrid->CanRedo());
    menu->AppendSeparator();
    menu->Append(wxID_CUT, IDS_MENU_CUT)->Enable(hasCell && editable && m_pGrid->m_bAllowCutPaste);
    menu->Append(wxID_COPY, IDS_MENU_COPY)->Enable(hasCell);
    menu->Append(wxID_PASTE, IDS_MENU_PASTE)->Enable(editable && m_pGrid->m_bAllowCutPaste && clipboardText);
    menu->Append(wxID_DELETE, IDS_MENU_DELETE_ROWS)
        ->Enable(editable && m_pGrid->m_bDeleteKeyDeletesRows && !first.empty() && first.front() >= 1);
    menu->AppendSeparator();
    menu->Append(wxID_FIND, IDS_MENU_FIND);
    // Findable once a save has left rows out (they are looked for when the entry is chosen).
    menu->Append(IDM_ROWS_LEFT_OUT_COMMAND, IDS_MENU_ROWS_LEFT_OUT)
        ->Enable(m_lastSave && m_lastSave->LeftOut() > 0 && m_pGrid->GetRowCount() > 0);
    if (GridChecks* checks = GridChecks::Of(*m_pGrid)) {
        menu->AppendSeparator();
        checks->AppendMenuItems(*menu);
    }
    menu->AppendSeparator();
    menu->Append(IDM_NEXT_UNTRANSLATED, IDS_MENU_NEXT_UNTRANSLATED)->Enable(m_pGrid->GetRowCount() > 0);
    menu->Append(IDM_PREVIOUS_UNTRANSLATED, IDS_MENU_PREVIOUS_UNTRANSLATED)->Enable(m_pGrid->GetRowCount() > 0);
    if (m_pSuggestions) {
        menu->AppendCheckItem(IDM_SHOW_SUGGESTIONS, IDS_MENU_SHOW_SUGGESTIONS)->Check(m_pSuggestions->IsShown());
        m_pSuggestions->AppendMemoryMenuItems(*menu);
    }
    menu->AppendSeparator();
    menu->Append(IDM_ABOUT_COMMAND, IDS_ABOUT_MENU);
    menu->Append(IDM_ADD_ROWS_COMMAND, IDS_ADD_ROWS_MENU);
    return menu;
}

void TranslationDialog::ShowGridMenu(const wxPoint& position)
{
    m_pGrid->CommitEdit();
    std::unique_ptr<wxMenu> menu = MakeGridMenu();
    PopupGridMenu(*menu, position);
}

void TranslationDialog::PopupGridMenu(wxMenu& menu, const wxPoint& position)
{
    wxPoint at = position;
    if (at == wxDefaultPosition) {
        // From the keyboard: under the current cell, where the user looks.
        const int row = std::max(m_pGrid->GetGridCursorRow(), 0);
        const int col = std::max(m_pGrid->GetGridCursorCol(), 0);
        const wxRect cell = m_pGrid->CellToRect(row, col);
        const wxPoint inGrid = m_pGrid->CalcScrolledPosition(cell.GetBottomLeft());
        at = ScreenToClient(m_pGrid->GetGridWindow()->ClientToScreen(inGrid));
    }
    PopupMenu(&menu, at);
}

void TranslationDialog::OnGridCellRightClick(wxGridEvent& event)
{
    // As in spreadsheets: a click outside the selection makes the clicked cell current first.
    if (!m_pGrid->IsInSelection(event.GetRow(), event.GetCol())) {
        m_pGrid->ClearSelection();
        m_pGrid->GoToCell(event.GetRow(), event.GetCol());
    }
    // The menu itself comes with the context menu event that follows.
    event.Skip();
}

void TranslationDialog::OnGridMenuCommand(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case wxID_UNDO:
        m_pGrid->Undo();
        break;
    case wxID_REDO:
        m_pGrid->Redo();
        break;
    case wxID_CUT:
        m_pGrid->Cut();
        break;
    case wxID_COPY:
        m_pGrid->Copy();
        break;
    case wxID_PASTE:
        m_pGrid->Paste();
        break;
    case wxID_DELETE:
        m_pGrid->DeleteSelectedRows();
        break;
    case wxID_FIND:
        m_pFindBar->Open();
        break;
    case IDM_ROWS_LEFT_OUT_COMMAND:
        GoToNextRowLeftOut();
        break;
    case IDM_SHOW_SUGGESTIONS:
        ShowSuggestions(!m_pSuggestions->IsShown());
        break;
    case IDM_NEXT_UNTRANSLATED:
    case IDM_PREVIOUS_UNTRANSLATED:
        GoToUntranslated(event.GetId() == IDM_NEXT_UNTRANSLATED);
        break;
    default:
        event.Skip();
        break;
    }
}

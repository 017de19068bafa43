#pragma once
// The find bar under the grid (Ctrl+F): not modal, the grid stays usable while it is open.
// Enter and F3 go to the next matching cell, Shift+F3 to the previous one; the bar says when
// the search wrapped around or found nothing; Esc closes it and gives the grid the focus.
#include <wx/panel.h>

#include "text/TextSearch.h"

class DictionaryGrid;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxStaticText;
class wxTextCtrl;

class FindBar : public wxPanel {
public:
    FindBar(wxWindow* parent, DictionaryGrid& grid);

    /// Shows the bar (the dialog lays it out) with the search text selected and focused.
    void Open();
    /// Hides the bar and puts the focus back on the grid.
    void Close();
    /// One step: the next (or previous) matching cell becomes the grid's current cell; opens
    /// the bar if it is closed. True when a cell was found.
    bool FindNext(bool forward);

    /// What the controls ask for now.
    FindOptions GetOptions() const;
    wxTextCtrl* GetSearchField() const { return m_pText; }
    wxChoice* GetColumnChoice() const { return m_pColumn; }
    wxCheckBox* GetMatchCase() const { return m_pMatchCase; }
    wxCheckBox* GetWholeCell() const { return m_pWholeCell; }
    /// The note about the last step ("" when it found a cell without wrapping).
    wxString GetNote() const;

private:
    void OnCharHook(wxKeyEvent& event);
    void ShowNote(const wxString& note);
    /// Tells the dialog to lay itself out again (the bar came or went).
    void Relayout();

    DictionaryGrid& m_grid;
    wxTextCtrl* m_pText;
    wxChoice* m_pColumn;
    wxCheckBox* m_pMatchCase;
    wxCheckBox* m_pWholeCell;
    wxButton* m_pPrevious;
    wxButton* m_pNext;
    wxButton* m_pClose;
    wxStaticText* m_pNote;
};

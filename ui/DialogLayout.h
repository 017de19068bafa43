#pragma once
// Lays the main dialog out for any client size from its template: the grid takes all the room
// gained, the buttons stay in one row under it with the gaps between them growing alike, and
// the optional bars (find bar, suggestions, status line) take their height from the grid. At the template
// size (plus the status line) every template control is where the template puts it.
#include <vector>

#include <wx/gdicmn.h>

class wxWindow;

class DialogLayout {
public:
    /// Takes the template's geometry from the dialog's current (template) client size and the
    /// positions of grid and buttons. The find bar goes under the grid, the status line under
    /// the buttons; either may be null.
    DialogLayout(wxWindow& dialog, wxWindow& grid, const std::vector<wxWindow*>& buttons, wxWindow* findBar,
                 wxWindow* statusLine, wxWindow* suggestions = nullptr);

    /// The smallest client size: the template's plus the status line and the suggestions.
    wxSize GetMinClientSize() const;
    /// Moves and sizes the controls for the dialog's client size now; the find bar's height
    /// counts only while it is shown.
    void Apply();

private:
    /// The suggestions pane's height while it is shown, else 0.
    int SuggestionsHeight() const;

    struct Placed {
        wxWindow* window;
        wxRect rect; // in the template
    };

    wxWindow& m_dialog;
    wxWindow& m_grid;
    wxRect m_gridRect;
    std::vector<Placed> m_arrButtons; // sorted from left to right
    wxWindow* m_pFindBar;
    wxWindow* m_pStatusLine;
    wxWindow* m_pSuggestions; // over the status line; the smallest size grows by it while shown
    wxSize m_templateClient;
    int m_nStatusHeight = 0;
};

#pragma once
// A message box, a file dialog or a progress dialog takes the keyboard; when the action that
// showed it ends, the keys go back where they went before it, so typing, Esc and the window's
// shortcuts work at once (GTK would otherwise leave no control of the window focused).
#include <wx/weakref.h>
#include <wx/window.h>

class FocusReturn {
public:
    FocusReturn() : m_pFocus(wxWindow::FindFocus()) {}
    ~FocusReturn() { Restore(); }
    FocusReturn(const FocusReturn&) = delete;
    FocusReturn& operator=(const FocusReturn&) = delete;

    /// The focus to where it was (a hidden window's nearest shown parent: a closed cell editor
    /// gives it to its grid); nothing when that window is gone.
    void Restore() const
    {
        wxWindow* target = m_pFocus;
        while (target && !target->IsTopLevel() && !target->IsShownOnScreen())
            target = target->GetParent();
        if (!target || !target->IsShownOnScreen() || wxWindow::FindFocus() == target)
            return;
        target->SetFocus();
    }

private:
    wxWeakRef<wxWindow> m_pFocus;
};

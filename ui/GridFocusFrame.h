#pragma once
// A frame in the highlight colour drawn on the dialog around the grid while the focus is in
// the grid (its cells or its cell editor), so the keyboard user sees where the keys go.
#include <wx/event.h>

class wxWindow;

class GridFocusFrame : public wxEvtHandler {
public:
    GridFocusFrame(wxWindow& dialog, wxWindow& grid);
    ~GridFocusFrame() override;
    /// Whether the frame is drawn now.
    bool IsShown() const { return m_bShown; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnFocusMoved(wxChildFocusEvent& event);
    void OnActivate(wxActivateEvent& event);
    void Update();
    wxRect FrameRect() const;

    wxWindow& m_dialog;
    wxWindow& m_grid;
    bool m_bShown = false;
};

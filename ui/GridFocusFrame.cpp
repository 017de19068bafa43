/*
 * Paints an outline on the dialog around the grid while the keyboard focus is inside it. Focus and
 * activation events lead to Update, which compares the focus with m_bShown and invalidates the
 * outline's area on a change. OnPaint then picks the colour from m_bShown alone.
 */
#include "ui/GridFocusFrame.h"

#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/window.h>

namespace {

constexpr int kFrameWidth = 2;

} // namespace

GridFocusFrame::GridFocusFrame(wxWindow& dialog, wxWindow& grid) : m_dialog(dialog), m_grid(grid)
{
    m_dialog.Bind(wxEVT_PAINT, &GridFocusFrame::OnPaint, this);
    m_dialog.Bind(wxEVT_CHILD_FOCUS, &GridFocusFrame::OnFocusMoved, this);
    m_dialog.Bind(wxEVT_ACTIVATE, &GridFocusFrame::OnActivate, this);
}

// The dialog must still exist here, since the handlers are unbound from it.
GridFocusFrame::~GridFocusFrame()
{
    m_dialog.Unbind(wxEVT_PAINT, &GridFocusFrame::OnPaint, this);
    m_dialog.Unbind(wxEVT_CHILD_FOCUS, &GridFocusFrame::OnFocusMoved, this);
    m_dialog.Unbind(wxEVT_ACTIVATE, &GridFocusFrame::OnActivate, this);
}

wxRect GridFocusFrame::FrameRect() const
{
    return m_grid.GetRect().Inflate(kFrameWidth + 1);
}

void GridFocusFrame::Update()
{
    // A null focus gives false, so the frame goes when no window of the program has the focus.
    const bool shown = m_grid.IsDescendant(wxWindow::FindFocus());
    if (shown == m_bShown)
        return;
    m_bShown = shown;
    m_dialog.RefreshRect(FrameRect());
}

void GridFocusFrame::OnFocusMoved(wxChildFocusEvent& event)
{
    event.Skip();
    Update();
}

void GridFocusFrame::OnActivate(wxActivateEvent& event)
{
    event.Skip();
    // The focus of a window that went inactive is not where the keys go.
    m_dialog.CallAfter([this] { Update(); });
}

void GridFocusFrame::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(&m_dialog);
    // Without the focus the frame is painted over: GTK does not erase what was drawn here.
    const wxColour colour =
        m_bShown ? wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT) : m_dialog.GetBackgroundColour();
    dc.SetPen(wxPen(colour, kFrameWidth));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    // Inflated by 2, the line of the 2 pixel pen stays within the 3 pixels around the grid that
    // FrameRect invalidates.
    const wxRect rect = m_grid.GetRect().Inflate(kFrameWidth / 2 + 1);
    dc.DrawRectangle(rect);
}

/*
 * Adds the room gained to rectangles recorded at construction, so the object must be made while
 * the controls still stand where the template put them. Apply starts from those stored rectangles,
 * not from the present ones, so repeated calls do not drift. The minimum already counts the status
 * line and a shown suggestions pane; what exceeds it goes to the grid and the button gaps.
 */
#include "ui/DialogLayout.h"

#include <algorithm>

#include <wx/window.h>

DialogLayout::DialogLayout(wxWindow& dialog, wxWindow& grid, const std::vector<wxWindow*>& buttons, wxWindow* findBar,
                           wxWindow* statusLine, wxWindow* suggestions)
    : m_dialog(dialog),
      m_grid(grid),
      m_gridRect(grid.GetRect()),
      m_pFindBar(findBar),
      m_pStatusLine(statusLine),
      m_pSuggestions(suggestions),
      m_templateClient(dialog.GetClientSize())
{
    for (wxWindow* button : buttons)
        if (button)
            m_arrButtons.push_back({button, button->GetRect()});
    // Apply shifts a button by its index, so the order must be the one on screen, whatever order
    // the caller passed.
    std::sort(m_arrButtons.begin(), m_arrButtons.end(),
              [](const Placed& a, const Placed& b) { return a.rect.x < b.rect.x; });
    if (m_pStatusLine)
        m_nStatusHeight = m_pStatusLine->GetBestSize().y + 4;
}

wxSize DialogLayout::GetMinClientSize() const
{
    return {m_templateClient.x, m_templateClient.y + m_nStatusHeight + SuggestionsHeight()};
}

int DialogLayout::SuggestionsHeight() const
{
    return (m_pSuggestions && m_pSuggestions->IsShown()) ? 5 * (m_pSuggestions->GetCharHeight() + 8) + 4 : 0;
}

void DialogLayout::Apply()
{
    const wxSize client = m_dialog.GetClientSize();
    const wxSize minimum = GetMinClientSize();
    const int extraWidth = std::max(client.x - minimum.x, 0);
    const int extraHeight = std::max(client.y - minimum.y, 0);

    const int findHeight = (m_pFindBar && m_pFindBar->IsShown()) ? m_pFindBar->GetBestSize().y + 4 : 0;
    wxRect grid = m_gridRect;
    grid.width += extraWidth;
    // The find bar is not part of the minimum, so the grid pays for it and the buttons stay put:
    // 50 px gained with a findHeight of 34 make the grid 16 px taller.
    grid.height += extraHeight - findHeight;
    m_grid.SetSize(grid);
    if (findHeight > 0)
        m_pFindBar->SetSize(grid.x, grid.GetBottom() + 3, grid.width, findHeight - 4);
    // The suggestions go under the buttons, over the status line, so that every template
    // control keeps its place.
    if (const int suggestionsHeight = SuggestionsHeight(); suggestionsHeight > 0)
        m_pSuggestions->SetSize(grid.x, client.y - m_nStatusHeight - suggestionsHeight + 2, grid.width,
                                suggestionsHeight - 4);

    // The gaps between neighbouring buttons share the extra width; the outer ones stay at the
    // edges, as in the template.
    const int gaps = std::max(int(m_arrButtons.size()) - 1, 1);
    for (std::size_t i = 0; i < m_arrButtons.size(); ++i) {
        wxRect rect = m_arrButtons[i].rect;
        // With 100 px gained and four buttons the shifts are 0, 33, 66 and 100; a lone button has
        // index 0 and keeps its x.
        rect.x += int(long(extraWidth) * long(i) / gaps);
        rect.y += extraHeight;
        m_arrButtons[i].window->SetSize(rect);
    }
    if (m_pStatusLine)
        m_pStatusLine->SetSize(grid.x, client.y - m_nStatusHeight + 2, grid.width, m_nStatusHeight - 4);
}

/*
 * Works on the X display as a user's hand and eye would: clicks go to screen coordinates, and
 * pictures or single pixels are cut from the root window by ImageMagick's import. Both readers run
 * import synchronously, so its result is there when they go on. The settings folder is switched
 * through an environment variable, which holds for the whole process until the destructor puts the
 * earlier state back.
 */
#include "WindowTestSupport.h"

#include "DialogTestSupport.h"

#include <cstdlib>

#include <wx/grid.h>
#include <wx/utils.h>
#include <wx/window.h>

void ClickCell(wxGrid& grid, int row, int col)
{
    // wx counts cells from 0, so cell 1,1 here is 0,0 there. Scrolling comes first because the
    // screen position worked out below depends on it.
    grid.MakeCellVisible(row - 1, col - 1);
    ProcessArrivedEvents();
    const wxRect cell = grid.CellToRect(row - 1, col - 1);
    const wxPoint logical = cell.GetPosition() + wxPoint(5, cell.height / 2);
    const wxPoint screen = grid.GetGridWindow()->ClientToScreen(grid.CalcScrolledPosition(logical));
    ClickAt(screen);
    WaitUntil([&] { return grid.GetGridCursorRow() == row - 1 && grid.GetGridCursorCol() == col - 1; });
}

PrivateConfigFolder::PrivateConfigFolder()
{
    // The value is copied, since setenv may invalidate what getenv returned. The flag keeps a
    // variable set to nothing apart from one that was not set.
    if (const char* previous = std::getenv("XDG_CONFIG_HOME")) {
        m_bHadPrevious = true;
        m_strPrevious = previous;
    }
    setenv("XDG_CONFIG_HOME", m_folder.Path().c_str(), 1);
}

PrivateConfigFolder::~PrivateConfigFolder()
{
    if (m_bHadPrevious)
        setenv("XDG_CONFIG_HOME", m_strPrevious.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

void SaveScreenshot(const wxWindow& window, const std::string& name)
{
    const char* folder = std::getenv("GLOSSMITH_SCREENSHOTS");
    if (!folder || !*folder)
        return;
    WaitForPaint(const_cast<wxWindow&>(window));
    const wxRect rect(window.GetScreenPosition(), window.GetClientSize());
    const wxString command = wxString::Format("import -window root -crop %dx%d+%d+%d %s/%s.png", rect.width,
                                              rect.height, rect.x, rect.y, folder, name.c_str());
    wxArrayString output;
    wxWindow* focus = wxWindow::FindFocus();
    wxExecute(command, output, wxEXEC_SYNC);
    // import's grab of the display can take the keyboard focus away: the test goes on with it.
    if (focus) {
        focus->SetFocus();
        WaitUntil([&] { return wxWindow::FindFocus() == focus; }, 2000);
    }
}

wxColour ScreenPixel(const wxPoint& screen)
{
    const wxString command = wxString::Format("import -window root -crop 1x1+%d+%d -depth 8 txt:-", screen.x, screen.y);
    wxArrayString output;
    if (wxExecute(command, output, wxEXEC_SYNC) != 0)
        return {};
    for (const wxString& line : output) {
        const int hash = line.Find('#');
        if (!line.StartsWith("0,0:") || hash == wxNOT_FOUND)
            continue;
        // The seven characters from '#' on are the colour: "0,0: (255,0,0)  #FF0000  red" gives
        // "#FF0000".
        return wxColour(line.Mid(size_t(hash), 7));
    }
    return {};
}

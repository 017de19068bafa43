#include "WindowTestSupport.h"

#include "DialogTestSupport.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include <wx/app.h>
#include <wx/grid.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

bool WaitUntil(const std::function<bool()>& condition, int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end)
            return condition();
        wxTheApp->Yield(true);
        wxTheApp->ProcessIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void ClickCell(wxGrid& grid, int row, int col)
{
    grid.MakeCellVisible(row - 1, col - 1);
    Pump(30);
    const wxRect cell = grid.CellToRect(row - 1, col - 1);
    const wxPoint logical = cell.GetPosition() + wxPoint(5, cell.height / 2);
    const wxPoint screen = grid.GetGridWindow()->ClientToScreen(grid.CalcScrolledPosition(logical));
    wxUIActionSimulator sim;
    sim.MouseMove(screen);
    Pump(200); // keeps the click apart from an earlier one
    sim.MouseClick();
    WaitUntil([&] { return grid.GetGridCursorRow() == row - 1 && grid.GetGridCursorCol() == col - 1; });
    Pump(30);
}

PrivateConfigFolder::PrivateConfigFolder()
{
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
    Pump(300);
    const wxRect rect(window.GetScreenPosition(), window.GetClientSize());
    const wxString command = wxString::Format("import -window root -crop %dx%d+%d+%d %s/%s.png", rect.width,
                                              rect.height, rect.x, rect.y, folder, name.c_str());
    wxArrayString output;
    wxExecute(command, output, wxEXEC_SYNC);
}

#pragma once
// Helpers of the window tests: clicking a cell as a user does, a private settings folder, and
// screenshots for a person to look at (waiting: tests/support/GuiWaits.h).
#include <functional>
#include <string>

#include "tests/support/GuiWaits.h"
#include "tests/support/TestFiles.h"

class wxGrid;
class wxWindow;

/// Moves the pointer into the data cell (row and column from 1) and clicks it, apart from any
/// earlier click so that the two do not make a double click.
void ClickCell(wxGrid& grid, int row, int col);

/// XDG_CONFIG_HOME points at a folder of its own while this lives (the GTK settings of the
/// run stay: GTK read them at start).
class PrivateConfigFolder {
public:
    PrivateConfigFolder();
    ~PrivateConfigFolder();
    const std::string& Path() const { return m_folder.Path(); }

private:
    TempFolder m_folder;
    std::string m_strPrevious;
    bool m_bHadPrevious = false;
};

/// With GLOSSMITH_SCREENSHOTS set to a folder: the window's client area as <folder>/<name>.png.
void SaveScreenshot(const wxWindow& window, const std::string& name);

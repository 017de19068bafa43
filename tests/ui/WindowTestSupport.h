#pragma once
// Helpers of the window tests: waiting for a condition with a deadline, clicking a cell as a
// user does, a private settings folder, and screenshots for a person to look at.
#include <functional>
#include <string>

#include "tests/support/TestFiles.h"

class wxGrid;
class wxWindow;

/// Pumps events until condition() holds or the deadline passes; the condition's last value.
bool WaitUntil(const std::function<bool()>& condition, int milliseconds = 5000);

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

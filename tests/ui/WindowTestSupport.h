#pragma once
// Helpers of the window tests: clicking a cell as a user does, a private settings folder, and
// screenshots for a person to look at (waiting: tests/support/GuiWaits.h).
#include <functional>
#include <string>

#include "DialogTestSupport.h"
#include "tests/support/GuiWaits.h"
#include "tests/support/TestFiles.h"
#include "ui/DictionaryGrid.h"
#include "ui/FileChooser.h"

#include <wx/colour.h>
#include <wx/gdicmn.h>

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

/// The colour of one pixel of the screen, as the X server shows it (read with ImageMagick's
/// import, which sees what a user sees; an invalid colour when that fails).
wxColour ScreenPixel(const wxPoint& screen);

/// With GLOSSMITH_SCREENSHOTS set to a folder: the window's client area as <folder>/<name>.png.
void SaveScreenshot(const wxWindow& window, const std::string& name);

/// A main dialog shown with scripted file choices and a settings folder of its own; closed
/// through EXIT at the end (so its place is remembered, as a user's would be).
class WindowTest : public DialogFixture {
protected:
    void SetUp() override { Open(); }

    void TearDown() override
    {
        Close();
        EXPECT_EQ(m_nUnanswered, 0) << "a file was asked for that the test did not expect";
    }

    void Open() { ASSERT_TRUE(ShowDialog()); }

    void Close()
    {
        if (!m_pDialog)
            return;
        m_nUnanswered += m_pChooser->m_nUnanswered;
        m_pGrid->SetModified(false);
        Click(wxID_OK); // the user's way out: the place is remembered
        DestroyDialog();
    }

    wxRect TemplateRect(int x, int y, int width, int height) const
    {
        return {m_pDialog->ConvertDialogToPixels(wxPoint(x, y)),
                m_pDialog->ConvertDialogToPixels(wxSize(width, height))};
    }

    const FileRequest& LastRequest() const { return m_pChooser->m_arrRequests.back(); }

    PrivateConfigFolder m_config; // before the dialog: it reads its settings from there
    TempFolder m_folder;
    int m_nUnanswered = 0;
};

// A normal run of the real program prints nothing on stderr: start, a Load of a dictionary
// long enough for the grid to get its scroll bars, a scroll to the end, EXIT.
#include "DialogTestSupport.h"
#include "ProgramUnderTest.h"
#include "WindowTestSupport.h"

#include "ui/DictionaryGrid.h"
#include "ui/Resource.h"
#include "ui/TranslationDialog.h"
#include "ui/WxText.h"

#include <wx/image.h>
#include <wx/uiaction.h>

namespace {

/// Whether the rectangle of the image holds more than one colour.
bool HasInk(const wxImage& image, const wxRect& rect)
{
    for (int y = rect.y; y < rect.GetBottom(); ++y)
        for (int x = rect.x; x < rect.GetRight(); ++x)
            if (image.GetRed(x, y) != image.GetRed(rect.x, rect.y))
                return true;
    return false;
}

} // namespace

TEST(QuietRun, EditingAndTabbingPastTheLastVisibleRowPrintsNothing)
{
    TranslationDialog reference;
    const wxRect grid = reference.FindWindow(IDC_DICTIONARY_GRID)->GetRect();
    const wxRect exit = reference.FindWindow(wxID_OK)->GetRect();
    Child child({});
    ASSERT_TRUE(child.Started());
    TopWindow window;
    ASSERT_TRUE(
        WaitUntil([&] { return FindWindowByTitle("Edit Velmora Dictonary for translation", window); }, 20000, 50));
    TempFolder folder;
    const auto shot = [&](wxImage& image) {
        const std::string path = folder / "window.png";
        RunCommand("import -window " + window.id + " '" + path + "'");
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        return image.LoadFile(path, wxBITMAP_TYPE_PNG) && image.GetSize() == window.rect.GetSize();
    };
    // The first cell, typed into: the cell editor exists from then on, hidden between edits.
    const wxRect firstCell(grid.x + 45, grid.y + 22, 150, 8);
    wxImage image;
    ASSERT_TRUE(WaitUntil([&] { return shot(image); }, 20000, 50));
    ClickAt(window.rect.GetPosition() + firstCell.GetPosition());
    wxUIActionSimulator sim;
    sim.Text("word");
    // Tab walks the cells and appends rows, far past the last one that shows: scroll bars
    // appear and the grid scrolls with every new row.
    for (int i = 0; i < 4 * 45; ++i)
        sim.Char(WXK_TAB);
    sim.Char(WXK_HOME, wxMOD_CONTROL);
    ASSERT_TRUE(WaitUntil([&] { return shot(image) && HasInk(image, firstCell); }, 20000, 50));

    // EXIT asks about the new rows; Discard ends the program.
    ClickAt(window.rect.GetPosition() + exit.GetPosition() + exit.GetSize() / 2);
    TopWindow question;
    ASSERT_TRUE(WaitUntil([&] { return FindWindowByTitle(IDS_PROGRAM_NAME, question); }, 20000, 50));
    sim.Char('d', wxMOD_ALT);
    EXPECT_EQ(child.WaitForExit(20), 0);
    EXPECT_EQ(child.Stderr(), "");
}

// Texts that do not fit their cell end in U+2026 and show whole in a tooltip; the sorted
// column's header carries the sort direction.
#include "WindowTestSupport.h"

#include "ui/CellToolTips.h"
#include "ui/GridLayout.h"
#include "ui/Resource.h"
#include "ui/WxText.h"

#include <wx/dcmemory.h>
#include <wx/uiaction.h>

namespace {

const wxString kEllipsis(wxUniChar(0x2026));

TEST(FitGridText, CutTextEndsInAnEllipsisThatFits)
{
    // The bitmap only gives the device context something to measure text on, so no window is
    // needed.
    wxBitmap bitmap(400, 100);
    wxMemoryDC dc(bitmap);
    dc.SetFont(wxFont(wxFontInfo(8).FaceName("Arial")));
    // Heights are given in lines of the font actually in use, so the cases hold whichever font
    // stands in for Arial.
    const int line = dc.GetFontMetrics().height;
    struct Case {
        const char* text;
        int width, height;
        bool cut;
    };
    // The number of lines shown is the height divided by the line height, rounded down: line + 2
    // leaves room for one, line * 3 + 1 for three.
    const Case cases[] = {
        {"Open", 200, line + 2, false},
        {"Open the file that was used last", 60, line + 2, true},   // wraps: more lines than shown
        {"Open the file that was used last", 400, line + 2, false}, // fits on one line
        {"Supercalifragilisticexpialidocious", 40, line * 3, true}, // one word wider than the cell
        {"Open the file", 40, line * 3 + 1, false},                 // three lines, three shown
        {"Open the file that was used last", 40, line * 2, true},   // two of more shown
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        bool cut = false;
        const wxArrayString lines = FitGridText(dc, c.text, c.width, c.height, cut);
        EXPECT_EQ(cut, c.cut);
        ASSERT_FALSE(lines.empty());
        // A cell lower than one line still gets one, hence the minimum of 1.
        EXPECT_LE(int(lines.size()), std::max(c.height / line, 1));
        EXPECT_EQ(lines.Last().EndsWith(kEllipsis), c.cut);
        // The ellipsis counts too: a cut line has to fit with it, not just before it is added.
        for (const wxString& shown : lines)
            EXPECT_LE(dc.GetTextExtent(shown).x, c.width) << shown.utf8_string();
    }
    // The ellipsis is added even though "ab" fits in 400 pixels: whether a line is cut is decided
    // before this call.
    EXPECT_EQ(EllipsizeGridLine(dc, "ab", 400), "ab" + kEllipsis);
    EXPECT_EQ(EllipsizeGridLine(dc, "abcdefghijklmnop", 1), kEllipsis) << "nothing fits: the ellipsis alone";
}

class CellTextFitTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        m_pGrid->AssignRows({{m_long, u"kurz", u"1", u""}, {u"short", u"", u"2", u""}, {u"b", u"", u"", u""}});
        m_pGrid->SetModified(false);
    }

    // Takes row and column from 1, while CellToRect counts from 0. The cell's place is turned from
    // grid coordinates into scrolled window coordinates and then into screen coordinates, which
    // the simulator needs.
    void Hover(int row, int col)
    {
        const wxRect cell = m_pGrid->CellToRect(row - 1, col - 1);
        wxUIActionSimulator sim;
        sim.MouseMove(m_pGrid->GetGridWindow()->ClientToScreen(
            m_pGrid->CalcScrolledPosition(cell.GetPosition() + wxPoint(10, cell.height / 2))));
        ProcessArrivedEvents();
    }

    // Initialised with the object, so it is ready when SetUp puts it into the first row.
    const std::u16string m_long = u"A menu text far too long for its column, so the cell shows only its start";
};

// IsCut counts cells from 0 and Hover from 1, so IsCut(0, 0) and Hover(1, 1) mean the same cell.
TEST_F(CellTextFitTest, HoveringACutCellShowsTheWholeTextInATooltip)
{
    ASSERT_TRUE(CellToolTips::IsCut(*m_pGrid, 0, 0));
    EXPECT_FALSE(CellToolTips::IsCut(*m_pGrid, 1, 0));
    EXPECT_FALSE(CellToolTips::IsCut(*m_pGrid, 1, 1)) << "an empty cell";
    CellToolTips& tips = *m_pGrid->GetCellToolTips();
    Hover(1, 1);
    // The tooltip need not be there as soon as the mouse has moved, so its text is waited for.
    ASSERT_TRUE(WaitUntil([&] { return tips.GetText() == ToWx(m_long); })) << tips.GetText().utf8_string();
    EXPECT_EQ(m_pGrid->GetGridWindow()->GetToolTipText(), ToWx(m_long));
    Hover(2, 1);
    EXPECT_TRUE(WaitUntil([&] { return tips.GetText().empty(); }));
    EXPECT_EQ(m_pGrid->GetGridWindow()->GetToolTipText(), "");
    // A wider column shows the whole text: no tooltip then.
    m_pGrid->SetColSize(0, 900);
    Hover(1, 1);
    EXPECT_TRUE(WaitUntil([&] { return !CellToolTips::IsCut(*m_pGrid, 0, 0) && tips.GetText().empty(); }));
    m_pGrid->SetColSize(0, 250);
    SaveScreenshot(*m_pDialog, "ellipsis-900");
}

// SortRows numbers the columns from 1 and IsSortingBy from 0, so SortRows(1, ...) is checked with
// IsSortingBy(0).
TEST_F(CellTextFitTest, TheSortedColumnsHeaderShowsTheDirectionUntilALoadOrAnUndo)
{
    EXPECT_FALSE(m_pGrid->IsSortingBy(0));
    m_pGrid->SortRows(1, true);
    EXPECT_TRUE(m_pGrid->IsSortingBy(0));
    EXPECT_TRUE(m_pGrid->IsSortOrderAscending());
    m_pGrid->SortRows(1, false);
    EXPECT_FALSE(m_pGrid->IsSortOrderAscending());
    SaveScreenshot(*m_pDialog, "sort-arrow-900");
    // The narrow Level header keeps its label beside the arrow.
    m_pGrid->SortRows(3, true);
    // The header is a window of its own; the screenshot waits until it has painted the new arrow.
    ASSERT_TRUE(WaitForPaint(*m_pGrid->GetGridColLabelWindow()));
    SaveScreenshot(*m_pDialog, "sort-arrow-level");
    m_pGrid->SortRows(2, true);
    EXPECT_FALSE(m_pGrid->IsSortingBy(0));
    EXPECT_TRUE(m_pGrid->IsSortingBy(1));
    ProcessArrivedEvents();
    EXPECT_TRUE(m_pGrid->Undo());
    EXPECT_FALSE(m_pGrid->IsSortingBy(1)) << "the undone order is not the sorted one";
    m_pGrid->SortRows(1, true);
    WriteDictionary(m_folder / "d.csv", {{u"Open", u"Auf", u"1", u""}});
    m_pGrid->SetModified(false);
    // The answer is queued before the click, because the load asks for its file while the click is
    // being handled.
    m_pChooser->Answer(m_folder / "d.csv");
    Click(IDC_LOAD_DICTIONARY);
    EXPECT_FALSE(m_pGrid->IsSortingBy(0)) << "the file's own order";
}

} // namespace

// The translation checks in a real grid window: the warning background as painted, the
// tooltip, F8 / Shift+F8 and the context menu's entries, and how they follow an edit.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/tooltip.h>
#include <wx/uiaction.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "tests/ui/DialogTestSupport.h"
#include "tests/ui/WindowTestSupport.h"
#include "ui/DictionaryGrid.h"
#include "ui/GridChecks.h"
#include "ui/Resource.h"
#include "ui/StatusLine.h"
#include "ui/TranslationDialog.h"

namespace {

using Rows = std::vector<DictionaryGrid::Row>;

// Rows 2, 4 and 5 (from 1) have findings.
const Rows kRows = {
    {u"&File", u"&Datei", u"1", u""},
    {u"&Edit", u"Bearbeiten", u"1", u"accelerator-missing"},
    {u"Open...", u"\u00D6&ffnen...", u"1", u"may gain an accelerator"},
    {u"Name:", u"Name", u"1", u"colon"},
    {u"%d files", u"&Da&teien", u"1", u"accelerator-several, placeholders"},
    {u"Exit", u"", u"1", u"not translated"},
};

// Puts a real DictionaryGrid into its own frame, drives it with simulated mouse and keys, and
// compares the findings GridChecks holds with what a user gets to see: pixels, tooltip, cursor and
// menu. SetUp builds the window and loads kRows; a test then acts and mostly polls with WaitUntil,
// because painting and counting can follow the change with a delay. The fixture's helpers count
// rows and columns from 1, while wxGrid's own calls and Marks().At() count from 0. The last two
// tests repeat the essentials inside the main dialog, through the WindowTest fixture.
class GridChecksTest : public testing::Test {
protected:
    // The count listener is set before Load, so m_told already holds the count for the first rows.
    // A failed ASSERT here, or inside Load, makes googletest skip the test body, but TearDown
    // still runs.
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "grid checks test", wxPoint(0, 0), wxSize(1100, 500));
        m_grid = new DictionaryGrid(m_frame, 1002, wxPoint(0, 0), wxSize(1100, 500));
        m_grid->SetLabel("IDR_TRANS_GRID");
        m_grid->Initialise();
        m_frame->Show();
        m_frame->Raise();
        m_checks = GridChecks::Of(*m_grid);
        ASSERT_NE(m_checks, nullptr);
        m_checks->SetCountListener([this](int rows) { m_told.push_back(rows); });
        Load(kRows);
    }

    // Destroy() on a frame only queues it for deletion, so events are processed afterwards to let
    // it go. The grid is a child of the frame and needs no delete of its own.
    void TearDown() override
    {
        m_frame->Destroy();
        ProcessArrivedEvents();
        XCloseDisplay(m_display);
    }

    // What the dialog's Load does: the rows, one repaint, not modified.
    void Load(const Rows& rows)
    {
        m_grid->AssignRows(rows);
        m_grid->SetModified(false);
        // The row count is the sign that the new rows were checked. It works because each load in
        // these tests changes the count: 6 rows first, then 2 or 1.
        ASSERT_TRUE(WaitUntil([&] { return m_checks->Marks().RowCount() == static_cast<int>(rows.size()); }));
    }

    // Gives a point dx pixels in from the cell's right edge, at half its height. CellToRect
    // answers in unscrolled grid coordinates, so the scroll offset is applied before the step to
    // screen coordinates. With a right edge at 300 and dx 4, x is 296 before these conversions.
    wxPoint CellScreenPoint(int row, int col, int dx) const
    {
        const wxRect rect = m_grid->CellToRect(row - 1, col - 1);
        const wxPoint logical(rect.GetRight() - dx, rect.y + rect.height / 2);
        return m_grid->GetGridWindow()->ClientToScreen(m_grid->CalcScrolledPosition(logical));
    }

    // The colour on screen near the right end of a cell, where no text is. Read from the X
    // server itself: wxScreenDC on GTK 3 gave the first picture again after a repaint.
    wxColour Painted(int row, int col) const
    {
        const wxPoint at = CellScreenPoint(row, col, 4);
        XImage* image = XGetImage(m_display, DefaultRootWindow(m_display), at.x, at.y, 1, 1, AllPlanes, ZPixmap);
        // XGetImage returns null when it cannot read the pixel. The invalid colour then matches
        // neither expected one and shows as '?' in PaintedMarks.
        if (!image)
            return wxNullColour;
        const unsigned long pixel = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        // Takes the pixel as 0xRRGGBB, so 0xFFE4B5 becomes 255, 228, 181. A display with another
        // channel layout would need other shifts.
        return wxColour((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
    }

    // The background of each Translated Text cell as painted: 'W' warning, '.' window.
    std::string PaintedMarks() const
    {
        const wxColour warning = m_checks->GetWarningColour();
        const wxColour window = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
        std::string out;
        for (int row = 1; row <= m_grid->GetRowCount(); ++row) {
            const wxColour c = Painted(row, 2);
            // '?' stands for any third colour, such as a selected cell or one not painted yet, so
            // a mismatch shows in the failure text instead of passing as "no finding".
            out += c == warning ? 'W' : (c == window ? '.' : '?');
        }
        return out;
    }

    // Compares the whole string on each try, so a half-finished repaint does not count as a match.
    // The result is a bool so that the caller can print the last picture on failure.
    bool PaintedAs(const std::string& expected) const
    {
        return WaitUntil([&] { return PaintedMarks() == expected; }, kWaitMilliseconds, 20);
    }

    // The tip belongs to the inner grid window, not to the grid itself. No tooltip and an empty
    // one both read as an empty string.
    wxString GridToolTip() const
    {
        wxToolTip* tip = m_grid->GetGridWindow()->GetToolTip();
        return tip ? tip->GetTip() : wxString();
    }

    void Press(int key, int modifiers = wxMOD_NONE)
    {
        m_sim.Char(key, modifiers);
        ProcessArrivedEvents();
    }

    // Without a cursor wxGrid reports -1, which becomes 0 here and so matches no row.
    int CursorRow() const { return m_grid->GetGridCursorRow() + 1; }

    // A connection of the test's own, beside the one the toolkit uses. It is opened with each
    // fixture object and closed in TearDown.
    Display* m_display = XOpenDisplay(nullptr);
    wxFrame* m_frame = nullptr;
    DictionaryGrid* m_grid = nullptr;
    GridChecks* m_checks = nullptr;
    // The counts passed to the listener, in order of arrival; back() is the latest.
    std::vector<int> m_told;
    wxUIActionSimulator m_sim;
};

TEST_F(GridChecksTest, LoadedRowsAreMarkedAndCounted)
{
    // Row 3 gains an accelerator that its source lacks and row 6 has no translation; neither is a
    // finding.
    EXPECT_TRUE(PaintedAs(".W.WW.")) << PaintedMarks();
    // Only the Translated Text column is marked.
    EXPECT_EQ(Painted(2, 1), wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    // At() counts from 0: At(3) is row 4, "Name:" against "Name", and At(4) is row 5, which has
    // two '&' and lost its %d.
    const FindingMarks& marks = m_checks->Marks();
    EXPECT_EQ(marks.RowsWithFindings(), 3);
    EXPECT_TRUE(marks.At(1).Has(Finding::AcceleratorMissing));
    EXPECT_TRUE(marks.At(3).Has(Finding::Colon));
    EXPECT_TRUE(marks.At(4).Has(Finding::AcceleratorSeveral));
    EXPECT_TRUE(marks.At(4).Has(Finding::Placeholders));
    ASSERT_FALSE(m_told.empty());
    EXPECT_EQ(m_told.back(), 3);
    // Marks are no change of the grid.
    EXPECT_FALSE(m_grid->IsModified());
}

TEST_F(GridChecksTest, TheWarningColourIsReadableOnLightAndDarkThemes)
{
    const wxColour window = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    // The weights add up to 1000, so the result stays within 0 to 255: black gives 0, white 255
    // and wxColour(40, 40, 40) gives 40.
    const auto luminance = [](const wxColour& c) { return (299 * c.Red() + 587 * c.Green() + 114 * c.Blue()) / 1000; };
    for (const wxColour& text : {*wxBLACK, *wxWHITE, wxColour(40, 40, 40), wxColour(230, 230, 230)}) {
        SCOPED_TRACE(text.GetAsString().utf8_string());
        // The text colour is passed in, so dark themes are covered without switching the desktop's
        // theme.
        const wxColour warning = m_checks->WarningColourFor(text);
        EXPECT_NE(warning, window);
        // For the text at 40 the background must be above 140, for the text at 230 below 130. One
        // fixed colour could not satisfy both.
        EXPECT_GT(std::abs(luminance(warning) - luminance(text)), 100);
        // Amber: more red than green, more green than blue.
        EXPECT_GT(warning.Red(), warning.Blue());
        EXPECT_GE(warning.Green(), warning.Blue());
    }
}

TEST_F(GridChecksTest, TheTooltipNamesTheFindings)
{
    ASSERT_TRUE(PaintedAs(".W.WW."));
    m_sim.MouseMove(CellScreenPoint(5, 2, 10));
    // Two findings in one cell give two lines, the accelerator before the placeholders.
    EXPECT_TRUE(WaitUntil([&] {
        return GridToolTip() == wxString(FindingDescription(Finding::AcceleratorSeveral)) + "\n" +
                                    FindingDescription(Finding::Placeholders);
    })) << GridToolTip();
    m_sim.MouseMove(CellScreenPoint(2, 2, 10));
    EXPECT_TRUE(WaitUntil([&] { return GridToolTip() == FindingDescription(Finding::AcceleratorMissing); }))
        << GridToolTip();
    EXPECT_EQ(wxString(FindingDescription(Finding::AcceleratorMissing)),
              "The English text has an accelerator (&), the translation has none.");
    // Row 3 has no findings, so the tip left over from row 2 must be cleared.
    m_sim.MouseMove(CellScreenPoint(3, 2, 10));
    EXPECT_TRUE(WaitUntil([&] { return GridToolTip().empty(); })) << GridToolTip();
    m_sim.MouseMove(CellScreenPoint(2, 1, 10)); // the English Text of a row with findings
    ProcessArrivedEvents();
    // The tip was already empty before this move, so waiting for an empty one would prove nothing.
    // The events are processed first and the tip is read once.
    EXPECT_EQ(GridToolTip(), "");
}

TEST_F(GridChecksTest, F8AndShiftF8GoToTheFindingsAndWrap)
{
    // Starts in the English Text, so the first F8 has to change the column as well as the row.
    ClickCell(*m_grid, 1, 1);
    Press(WXK_F8);
    EXPECT_TRUE(WaitUntil([&] { return CursorRow() == 2; })) << CursorRow();
    EXPECT_EQ(m_grid->GetGridCursorCol(), 1); // the Translated Text
    Press(WXK_F8);
    EXPECT_TRUE(WaitUntil([&] { return CursorRow() == 4; })) << CursorRow();
    Press(WXK_F8);
    EXPECT_TRUE(WaitUntil([&] { return CursorRow() == 5; })) << CursorRow();
    Press(WXK_F8);
    EXPECT_TRUE(WaitUntil([&] { return CursorRow() == 2; })) << CursorRow(); // wrapped
    Press(WXK_F8, wxMOD_SHIFT);
    EXPECT_TRUE(WaitUntil([&] { return CursorRow() == 5; })) << CursorRow(); // wrapped back
    Press(WXK_F8, wxMOD_SHIFT);
    EXPECT_TRUE(WaitUntil([&] { return CursorRow() == 4; })) << CursorRow();
    // Wrapping round at either end still finds a row, so it leaves no note.
    EXPECT_FALSE(m_checks->IsNoteShown());
    EXPECT_FALSE(m_grid->IsModified());
}

TEST_F(GridChecksTest, WithoutFindingsF8LeavesANote)
{
    Load({{u"&File", u"&Datei", u"", u""}, {u"Exit", u"Beenden", u"", u""}});
    ClickCell(*m_grid, 2, 1);
    Press(WXK_F8);
    EXPECT_TRUE(WaitUntil([&] { return m_checks->IsNoteShown(); }));
    EXPECT_EQ(m_checks->GetLastNote(), "No findings");
    EXPECT_EQ(CursorRow(), 2);
    // It goes by itself.
    EXPECT_TRUE(WaitUntil([&] { return !m_checks->IsNoteShown(); }, 8000));
}

TEST_F(GridChecksTest, AnEditReChecksItsRowAlone)
{
    ASSERT_TRUE(PaintedAs(".W.WW."));
    // Taken after the marks are painted, so the full check made for the load is already in the
    // number.
    const std::uint64_t fullChecks = m_checks->FullChecks();
    // Row 2 gets its accelerator back, typed as a user does.
    ClickCell(*m_grid, 2, 2);
    m_sim.Text("&Bearbeiten");
    ProcessArrivedEvents();
    Press(WXK_RETURN);
    EXPECT_TRUE(WaitUntil([&] { return m_grid->GetValueText(2, 2) == u"&Bearbeiten"; }));
    EXPECT_TRUE(PaintedAs("...WW.")) << PaintedMarks();
    // Row 3 loses its ellipsis.
    ClickCell(*m_grid, 3, 2);
    m_sim.Text("Offnen");
    ProcessArrivedEvents();
    Press(WXK_RETURN);
    // Row 3 joins rows 4 and 5, while row 2 stays clear from the edit before.
    EXPECT_TRUE(PaintedAs("..WWW.")) << PaintedMarks();
    EXPECT_TRUE(m_checks->Marks().At(2).Has(Finding::Ellipsis));
    // The English Text counts too: row 4's source loses its colon.
    ClickCell(*m_grid, 4, 1);
    m_sim.Text("Name");
    ProcessArrivedEvents();
    Press(WXK_RETURN);
    EXPECT_TRUE(PaintedAs("..W.W.")) << PaintedMarks();
    // Three edits in both text columns, and still no full check: each one updated its own row
    // only.
    EXPECT_EQ(m_checks->FullChecks(), fullChecks);
    EXPECT_EQ(m_checks->Marks().RowsWithFindings(), 2);
    EXPECT_EQ(m_told.back(), 2);
    // A change of many rows at once is checked in full.
    m_grid->SetRowCount(2);
    // The two rows left are the clean row 1 and row 2, whose accelerator was typed back above.
    EXPECT_TRUE(PaintedAs("..")) << PaintedMarks();
    EXPECT_GT(m_checks->FullChecks(), fullChecks);
    EXPECT_EQ(m_checks->Marks().RowsWithFindings(), 0);
    EXPECT_TRUE(WaitUntil([&] { return m_told.back() == 0; })); // told at idle time
}

TEST_F(GridChecksTest, TheContextMenuEntries)
{
    wxMenu menu;
    m_checks->AppendMenuItems(menu);
    ASSERT_EQ(menu.GetMenuItemCount(), 3u);
    EXPECT_EQ(menu.GetLabelText(IDM_NEXT_FINDING), "Next Finding");
    // GetItemLabel returns the raw text with the '&' and the shortcut after the tab, while
    // GetLabelText strips both.
    EXPECT_EQ(menu.FindItem(IDM_NEXT_FINDING)->GetItemLabel(), "&Next Finding\tF8");
    EXPECT_EQ(menu.FindItem(IDM_PREVIOUS_FINDING)->GetItemLabel(), "&Previous Finding\tShift+F8");
    EXPECT_EQ(menu.FindItem(IDM_CHECK_TRANSLATIONS)->GetItemLabel(), "Check &translations...");

    ClickCell(*m_grid, 3, 1);
    const auto choose = [&menu](int id) {
        wxCommandEvent command(wxEVT_MENU, id);
        command.SetEventObject(&menu);
        // The menu hangs on no window, so the command is handed to the menu itself and the
        // entries' handlers must be reachable through it. They run inside this call, which is why
        // the cursor is checked without waiting.
        menu.ProcessEvent(command);
    };
    choose(IDM_NEXT_FINDING);
    EXPECT_EQ(CursorRow(), 4);
    choose(IDM_PREVIOUS_FINDING);
    // Going back from row 4 skips row 3, which is clean.
    EXPECT_EQ(CursorRow(), 2);
    // Counts rows in the first line and findings below it: row 5 has two, so 3 rows make 4
    // findings. Kinds without a finding are listed with 0.
    wxTEST_DIALOG(choose(IDM_CHECK_TRANSLATIONS), ExpectMessage("3 of 6 rows have findings.\n"
                                                                "\n"
                                                                "accelerator-missing: 1\n"
                                                                "accelerator-several: 1\n"
                                                                "shortcut-missing: 0\n"
                                                                "ellipsis: 0\n"
                                                                "colon: 1\n"
                                                                "placeholders: 1"));
    Load({{u"&File", u"&Datei", u"", u""}});
    wxTEST_DIALOG(choose(IDM_CHECK_TRANSLATIONS), ExpectMessage("0 of 1 rows have findings."));
}

} // namespace

namespace {

// In the main dialog: the grid's context menu carries the entries, and the status line counts.
using DialogChecksTest = WindowTest;

TEST_F(DialogChecksTest, TheGridMenuAndTheStatusLine)
{
    m_pGrid->AssignRows(kRows);
    m_pGrid->SetModified(false);
    // Only the end is compared, so the rest of the status line may change freely.
    EXPECT_TRUE(WaitUntil([&] { return m_pDialog->GetStatusLine()->GetLabel().EndsWith("   |   3 with findings"); }))
        << m_pDialog->GetStatusLine()->GetLabel();
    std::unique_ptr<wxMenu> menu = m_pDialog->MakeGridMenu();
    ASSERT_NE(menu->FindItem(IDM_NEXT_FINDING), nullptr);
    ASSERT_NE(menu->FindItem(IDM_PREVIOUS_FINDING), nullptr);
    ASSERT_NE(menu->FindItem(IDM_CHECK_TRANSLATIONS), nullptr);
    // GoToCell counts from 0, so this is the first row, and the next finding is row index 1.
    m_pGrid->GoToCell(0, 0);
    wxCommandEvent next(wxEVT_MENU, IDM_NEXT_FINDING);
    menu->ProcessEvent(next);
    EXPECT_EQ(m_pGrid->GetGridCursorRow(), 1);
    EXPECT_EQ(m_pGrid->GetGridCursorCol(), 1);
    EXPECT_FALSE(m_pGrid->IsModified());
}

TEST_F(DialogChecksTest, ALoadedFileIsCheckedAndCounted)
{
    WriteBytes(m_folder / "checks.csv", ReadBytes(GLOSSMITH_EXAMPLES_DIR "/checks.csv"));
    // The answer is set before the click, because the load asks for its file while the click is
    // handled.
    m_pChooser->Answer(m_folder / "checks.csv");
    Click(IDC_LOAD_DICTIONARY);
    EXPECT_TRUE(WaitUntil([&] { return m_pDialog->GetStatusLine()->GetLabel().EndsWith("   |   6 with findings"); }))
        << m_pDialog->GetStatusLine()->GetLabel();
    // The 6 comes from the contents of the example file; a change to its rows may change this
    // number and the one in the status line.
    EXPECT_EQ(GridChecks::Of(*m_pGrid)->Marks().RowsWithFindings(), 6);
    EXPECT_FALSE(m_pGrid->IsModified());
}

} // namespace

// DictionaryGrid in a real window: keys and mouse through wxUIActionSimulator, notifications
// counted at the parent.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/settings.h>
#include <wx/uiaction.h>

#include "tests/support/GuiWaits.h"
#include "ui/DictionaryGrid.h"
#include "ui/DictionaryGridTable.h"
#include "ui/GridLayout.h"
#include "ui/WxText.h"

namespace {

// A click on the current cell opens wx's editor, so tests click another cell first.
class GridTest : public testing::Test {
protected:
    // Tests that need another layout destroy this frame and call Make again.
    void SetUp() override { Make("IDR_TRANS_GRID"); }

    // Destroy on a frame only schedules its deletion, so the pending events are processed to carry
    // it out before the next test. A test that destroys the frame itself sets m_frame to null to
    // skip this.
    void TearDown() override
    {
        if (m_frame) {
            m_frame->Destroy();
            ProcessArrivedEvents();
        }
    }

    // Builds the frame and the grid in the order the grid needs: the label names the layout, so it
    // has to be set before Initialise looks it up.
    void Make(const wxString& layout)
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "grid test", wxPoint(0, 0), wxSize(1100, 600));
        m_grid = new DictionaryGrid(m_frame, 1002, wxPoint(0, 0), wxSize(1100, 600));
        m_grid->SetLabel(layout);
        m_grid->Initialise();
        // The grid's command events travel up to its parent, so they are caught at the frame. Each
        // code is recorded before m_onNotify runs, and the hook sees the grid in the state it has
        // during the notification.
        m_frame->Bind(EVT_DICTIONARY_GRID, [this](wxCommandEvent& event) {
            m_codes.push_back(event.GetInt());
            EXPECT_EQ(event.GetId(), 1002);
            EXPECT_EQ(event.GetEventObject(), m_grid);
            if (m_onNotify)
                m_onNotify(event.GetInt());
        });
        m_frame->Show();
        m_frame->Raise();
        // Simulated clicks need the window on the screen, so nothing goes on until the cells have
        // been painted.
        EXPECT_TRUE(WaitForPaint(*m_grid->GetGridWindow()));
    }

    // Every part of the grid painted anew: cells, both label bars and the corner.
    void WaitForGridPaint()
    {
        for (wxWindow* window : {m_grid->GetGridWindow(), m_grid->GetGridRowLabelWindow(),
                                 m_grid->GetGridColLabelWindow(), m_grid->GetGridCornerLabelWindow()})
            EXPECT_TRUE(WaitForPaint(*window));
    }

    // Rows "r1".."rN" in column 1, the row number in column 3.
    void Fill(int rows)
    {
        m_grid->SetRowCount(rows);
        for (int row = 1; row <= rows; ++row) {
            m_grid->StoreValue(row, 1, FromWx(wxString::Format("r%d", row)));
            m_grid->StoreValue(row, 3, FromWx(wxString::Format("%d", row)));
        }
        // StoreValue neither repaints nor notifies, so the cells are redrawn once for all rows. It
        // does set the modified flag, which is cleared next to let tests start from an unmodified
        // grid.
        m_grid->RedrawAll();
        m_grid->SetModified(false);
    }

    // Takes data numbering, from 1, while wxGrid counts from 0. CellToRect answers in unscrolled
    // grid coordinates; these are first shifted by the scroll position and then turned into screen
    // coordinates, which the simulator expects.
    wxPoint CellCentre(int row, int col) const
    {
        const wxRect rect = m_grid->CellToRect(row - 1, col - 1);
        const wxPoint logical(rect.x + rect.width / 2, rect.y + rect.height / 2);
        return m_grid->GetGridWindow()->ClientToScreen(m_grid->CalcScrolledPosition(logical));
    }

    // The horizontal position follows the scrolled column, while the vertical one is simply half
    // the label height, as the label bar does not scroll up or down. dx moves the point sideways
    // from the middle of the column.
    wxPoint ColLabelPoint(int col, int dx = 0) const
    {
        const wxRect rect = m_grid->CellToRect(0, col - 1);
        const int x = m_grid->CalcScrolledPosition(wxPoint(rect.x + rect.width / 2 + dx, 0)).x;
        return m_grid->GetGridColLabelWindow()->ClientToScreen(wxPoint(x, m_grid->GetColLabelSize() / 2));
    }

    // The counterpart of ColLabelPoint: here the vertical position follows the scrolling and the
    // horizontal one is fixed.
    wxPoint RowLabelPoint(int row) const
    {
        const wxRect rect = m_grid->CellToRect(row - 1, 0);
        const int y = m_grid->CalcScrolledPosition(wxPoint(0, rect.y + rect.height / 2)).y;
        return m_grid->GetGridRowLabelWindow()->ClientToScreen(wxPoint(m_grid->GetRowLabelSize() / 2, y));
    }

    // Waits first, because a press too soon after the previous one at the same place would arrive
    // as a double-click. The move is processed before the press so that the grid knows where the
    // pointer is.
    void ClickAt(const wxPoint& point)
    {
        WaitOutDoubleClickTime(point);
        m_sim.MouseMove(point);
        ProcessArrivedEvents();
        m_sim.MouseClick();
        ProcessArrivedEvents();
    }

    // A click on a cell makes it current (a test that expects otherwise looks for itself).
    void Click(int row, int col)
    {
        ClickAt(CellCentre(row, col));
        WaitUntil([&] { return Cursor() == std::make_pair(row, col); });
    }

    // Unlike ClickAt it does not wait out the double-click time, and it leaves both clicks to the
    // support function.
    void DoubleClickAt(const wxPoint& point)
    {
        m_sim.MouseMove(point);
        ProcessArrivedEvents();
        DoubleClickHere();
    }

    // Presses the left button at start, moves by each step in turn and lets go.
    void Drag(const wxPoint& start, const std::vector<wxPoint>& steps)
    {
        WaitOutDoubleClickTime(start);
        m_sim.MouseMove(start);
        ProcessArrivedEvents();
        m_sim.MouseDown();
        ProcessArrivedEvents();
        for (const wxPoint& step : steps) {
            // Each step is an offset from start, not from the step before: 5, 10, 15 moves the
            // pointer 15 pixels in all. Events are processed after each move so that the grid sees
            // motion with the button held down.
            m_sim.MouseMove(start + step);
            ProcessArrivedEvents();
        }
        m_sim.MouseUp();
        ProcessArrivedEvents();
    }

    // Returns when the arrived events are processed. Unlike Type it does not wait for an editor,
    // as many keys open none.
    void Key(int key, int modifiers = wxMOD_NONE)
    {
        m_sim.Char(key, modifiers);
        ProcessArrivedEvents();
    }

    // Typing into the current cell opens its editor.
    void Type(const char* text)
    {
        m_sim.Text(text);
        ProcessArrivedEvents();
        WaitUntil([&] { return m_grid->IsCellEditControlShown(); });
    }

    // The current cell in data numbering.
    std::pair<int, int> Cursor() const { return {m_grid->GetGridCursorRow() + 1, m_grid->GetGridCursorCol() + 1}; }

    // Moves by code instead of the mouse, which saves the double-click wait. The codes of the move
    // are dropped at the end, so a test records only what its own next step causes.
    void GoTo(int row, int col)
    {
        m_grid->ClearSelection();
        m_grid->SetGridCursor(row - 1, col - 1);
        ProcessArrivedEvents();
        m_codes.clear();
    }

    // Returns void because ASSERT_FALSE needs that; a failure leaves this helper but not the
    // calling test. The clipboard takes ownership of the data object, so it is not deleted here.
    static void SetClipboardText(const std::u16string& text)
    {
        wxClipboardLocker lock;
        ASSERT_FALSE(!lock);
        wxTheClipboard->SetData(new wxTextDataObject(ToWx(text)));
    }

    static std::u16string ClipboardText()
    {
        wxClipboardLocker lock;
        wxTextDataObject data;
        // The marker tells a clipboard without text, or one that cannot be opened, from a
        // clipboard holding an empty text.
        if (!lock || !wxTheClipboard->GetData(data))
            return u"<none>";
        return FromWx(data.GetText());
    }

    // Owns m_grid as its child window, so destroying the frame destroys the grid too.
    wxFrame* m_frame = nullptr;
    DictionaryGrid* m_grid = nullptr;
    // The notification codes in the order of arrival, emptied by GoTo and by the tests themselves.
    std::vector<int> m_codes;
    std::function<void(int)> m_onNotify;
    wxUIActionSimulator m_sim;
};

using Codes = std::vector<int>;

TEST_F(GridTest, NewGridShowsTheLayout)
{
    ASSERT_NE(m_grid->GetLayout(), nullptr);
    EXPECT_EQ(m_grid->GetRowCount(), 1);
    EXPECT_EQ(m_grid->GetNumberCols(), 4);
    EXPECT_EQ(m_grid->GetCornerLabelValue(), "No");
    EXPECT_EQ(m_grid->GetColLabelValue(0), "English Text");
    EXPECT_EQ(m_grid->GetColLabelValue(1), "Translated Text");
    EXPECT_EQ(m_grid->GetColLabelValue(2), "Level");
    EXPECT_EQ(m_grid->GetColLabelValue(3), "Description");
    EXPECT_EQ(m_grid->GetRowLabelValue(0), "1");
    EXPECT_EQ(m_grid->GetValueText(1, 1), u"");
    EXPECT_FALSE(m_grid->IsModified());
    EXPECT_TRUE(m_grid->CanDragColSize(0));
    EXPECT_FALSE(m_grid->CanDragRowSize(0));
    EXPECT_FALSE(m_grid->CanDragGridSize());
    EXPECT_FALSE(m_grid->CanDragColMove());
    EXPECT_FALSE(m_grid->CanDragRowMove());
}

// With no layout of that name the grid still works: one row, wx's own column letters and default
// width, an empty corner, but row numbers as usual.
TEST_F(GridTest, UnknownLayoutGivesThePlainDefaultGrid)
{
    m_frame->Destroy();
    ProcessArrivedEvents();
    Make("IDR_NO_SUCH_GRID");
    EXPECT_EQ(m_grid->GetLayout(), nullptr);
    EXPECT_EQ(m_grid->GetRowCount(), 1);
    EXPECT_EQ(m_grid->GetColLabelValue(0), "A");
    EXPECT_EQ(m_grid->GetCornerLabelValue(), "");
    EXPECT_EQ(m_grid->GetDefaultColSize(), WXGRID_DEFAULT_COL_WIDTH);
    EXPECT_EQ(m_grid->GetRowLabelValue(0), "1");
}

// The expected sizes are worked out from the fonts installed on this machine, so the test holds at
// any screen resolution.
TEST_F(GridTest, SizesFollowTheFontUnits)
{
    wxClientDC dc(m_grid->GetGridWindow());
    const wxFont standard(wxFontInfo(8).FaceName("Arial"));
    dc.SetFont(standard);
    const wxFontMetrics metrics = dc.GetFontMetrics();
    // For a proportional face the width unit is one and a half times the average character width,
    // cut to a whole number: an average of 5 gives 15 / 2 = 7.
    const int width = standard.IsFixedWidth() ? metrics.averageWidth : 3 * metrics.averageWidth / 2;
    int height = metrics.height + metrics.externalLeading;
    dc.SetFont(wxFont(wxFontInfo(8).FaceName("@Arial Unicode MS")));
    const wxFontMetrics columns = dc.GetFontMetrics();
    // The taller of the two faces decides, leading included, so that rows have room for the text
    // of either.
    height = std::max(height, columns.height + columns.externalLeading);
    // A unit of zero would make the divisions in px fail, so the test stops here.
    ASSERT_GT(width, 0);
    ASSERT_GT(height, 0);
    std::printf("units: width %d, height %d (standard %d+%d, column face %d+%d)\n", width, height, metrics.height,
                metrics.externalLeading, columns.height, columns.externalLeading);

    // Both divisions drop their remainder, and their order matters. With a unit of 7, 1000 / 7 is
    // 142 and 4970 / 142 is 35, while 4970 * 7 / 1000 would give 34 and miss the grid's size by a
    // pixel.
    const auto px = [](int stored, int unit) { return stored / (1000 / unit); };
    EXPECT_EQ(m_grid->GetRowLabelSize(), px(4970, width));
    EXPECT_EQ(m_grid->GetColSize(0), px(35784, width));
    EXPECT_EQ(m_grid->GetColSize(1), px(33654, width));
    EXPECT_EQ(m_grid->GetColSize(2), px(5822, width));
    EXPECT_EQ(m_grid->GetColSize(3), px(26554, width));
    EXPECT_EQ(m_grid->GetDefaultColSize(), px(36068, width));
    EXPECT_EQ(m_grid->GetColLabelSize(), px(1400, height));
    EXPECT_EQ(m_grid->GetDefaultRowSize(), px(1200, height));
    EXPECT_EQ(m_grid->GetRowSize(0), px(1200, height));
}

TEST_F(GridTest, ColumnStylesAndHeaderStyles)
{
    m_grid->SetRowCount(3);
    int h = 0, v = 0;
    // wx indices: row 1 and column 2 are the second row's Level cell, which is aligned right
    // unlike the text columns.
    m_grid->GetCellAlignment(1, 2, &h, &v);
    EXPECT_EQ(h, wxALIGN_RIGHT);
    EXPECT_EQ(v, wxALIGN_TOP);
    m_grid->GetCellAlignment(1, 0, &h, &v);
    EXPECT_EQ(h, wxALIGN_LEFT);
    m_grid->GetColLabelAlignment(&h, &v);
    EXPECT_EQ(h, wxALIGN_CENTRE);
    EXPECT_EQ(v, wxALIGN_CENTRE);
    m_grid->GetCornerLabelAlignment(&h, &v);
    EXPECT_EQ(h, wxALIGN_CENTRE);

    struct Case {
        // Data numbering from 1, so the index passed to wx is one less.
        int col;
        const char* face;
    };
    const Case cases[] = {{1, "Arial"}, {2, "@Arial Unicode MS"}, {3, "Arial"}, {4, "@Arial Unicode MS"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.col);
        const wxFont font = m_grid->GetCellFont(1, c.col - 1);
        EXPECT_TRUE(font.IsOk());
        EXPECT_EQ(font.GetFaceName(), c.face);
        EXPECT_EQ(font.GetPointSize(), 8);
        EXPECT_EQ(font.GetWeight(), wxFONTWEIGHT_NORMAL);
    }
    EXPECT_EQ(m_grid->GetLabelFont().GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(m_grid->GetLabelFont().GetFaceName(), "Arial");
    EXPECT_EQ(m_grid->GetCellTextColour(1, 1), *wxBLACK);
    EXPECT_EQ(m_grid->GetCellBackgroundColour(1, 1), wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    // The default colour differs from that of the cells because it fills the area outside them;
    // the columns bring their own window colour.
    EXPECT_EQ(m_grid->GetDefaultCellBackgroundColour(), wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    EXPECT_EQ(m_grid->GetGridLineColour(), wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
}

TEST_F(GridTest, TabAndShiftTabWalkTheCells)
{
    Fill(10);
    Click(1, 1);
    struct Case {
        int row, col;
        bool shift;
        int toRow, toCol;
    };
    // Tab at the end of a row goes to the start of the next, Shift+Tab at the start goes to the
    // end of the row above. From (1, 1) Shift+Tab wraps to the very last cell, (10, 4). Tab from
    // (10, 4) is left out because it appends a row.
    const Case cases[] = {
        {1, 1, false, 1, 2}, {3, 3, false, 3, 4}, {3, 4, false, 4, 1}, {9, 4, false, 10, 1}, {2, 3, true, 2, 2},
        {5, 1, true, 4, 4},  {10, 1, true, 9, 4}, {1, 1, true, 10, 4}, {10, 2, true, 10, 1}, {1, 4, false, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.col << (c.shift ? " Shift+Tab" : " Tab"));
        GoTo(c.row, c.col);
        Key(WXK_TAB, c.shift ? wxMOD_SHIFT : wxMOD_NONE);
        EXPECT_EQ(Cursor(), std::make_pair(c.toRow, c.toCol));
        EXPECT_EQ(m_grid->GetRowCount(), 10);
        EXPECT_EQ(std::count(m_codes.begin(), m_codes.end(), DGN_ROW_APPENDED), 0);
        EXPECT_TRUE(m_grid->HasFocus() || m_grid->GetGridWindow()->HasFocus());
    }
}

TEST_F(GridTest, TabInTheLastCellAppendsARow)
{
    Fill(10);
    Click(10, 3);
    // The click gives the grid the keyboard; this step then puts the cursor on the last cell and
    // drops the codes of both moves.
    GoTo(10, 4);
    Key(WXK_TAB);
    EXPECT_EQ(m_grid->GetRowCount(), 11);
    EXPECT_EQ(Cursor(), std::make_pair(11, 1));
    EXPECT_EQ(m_grid->GetRowLabelValue(10), "11");
    // Two moves: to the first column, then one row down; the appended row is announced last.
    EXPECT_EQ(m_codes, (Codes{DGN_CELL_CHANGING, DGN_CELL_CHANGED, DGN_CELL_CHANGING, DGN_ROW_CHANGED, DGN_CELL_CHANGED,
                              DGN_ROW_APPENDED}));
    EXPECT_TRUE(m_grid->IsModified());

    // With appending switched off, Tab in the last cell does nothing at all: no row, no move to
    // another cell and no notification.
    m_grid->m_bTabAppendsRow = false;
    GoTo(11, 4);
    Key(WXK_TAB);
    EXPECT_EQ(m_grid->GetRowCount(), 11);
    EXPECT_EQ(Cursor(), std::make_pair(11, 4));
    EXPECT_EQ(m_codes, Codes{});
}

TEST_F(GridTest, TabOnAnEmptyGridAppendsRowOne)
{
    m_grid->SetRowCount(0);
    // There is no cell to click in a grid without rows, so the focus is set directly and waited
    // for, or the key would go elsewhere.
    m_grid->SetFocus();
    ASSERT_TRUE(WaitUntil([&] { return m_grid->HasFocus() || m_grid->GetGridWindow()->HasFocus(); }));
    m_codes.clear();
    Key(WXK_TAB);
    EXPECT_EQ(m_grid->GetRowCount(), 1);
    EXPECT_EQ(Cursor(), std::make_pair(1, 1));
    ASSERT_FALSE(m_codes.empty());
    // The append is announced after the cursor's move to the new row, so a receiver finds it
    // there.
    EXPECT_EQ(m_codes.back(), DGN_ROW_APPENDED);
}

// Tab is pressed while the editor has the focus, so it must store the text first and then move as
// it does from a closed cell.
TEST_F(GridTest, TabFromAnOpenEditorCommitsAndMoves)
{
    Fill(3);
    Click(1, 1);
    Type("ab");
    ASSERT_TRUE(m_grid->IsCellEditControlShown());
    Key(WXK_TAB);
    EXPECT_EQ(m_grid->GetValueText(1, 1), u"ab");
    EXPECT_EQ(Cursor(), std::make_pair(1, 2));

    // The last cell with the editor open appends as well.
    GoTo(3, 4);
    Type("z");
    Key(WXK_TAB);
    EXPECT_EQ(m_grid->GetValueText(3, 4), u"z");
    EXPECT_EQ(m_grid->GetRowCount(), 4);
    EXPECT_EQ(Cursor(), std::make_pair(4, 1));

    // Shift+Tab from an editor in column 1 goes to the end of the row above.
    GoTo(2, 1);
    Type("q");
    Key(WXK_TAB, wxMOD_SHIFT);
    EXPECT_EQ(m_grid->GetValueText(2, 1), u"q");
    EXPECT_EQ(Cursor(), std::make_pair(1, 4));
}

TEST_F(GridTest, DeleteRemovesSelectedBlocksLastFirstWithOneRedraw)
{
    Fill(10);
    Click(1, 2);
    m_grid->SelectRow(1);
    m_grid->SelectRow(2, true);
    m_grid->SelectRow(4, true);
    ProcessArrivedEvents();
    std::vector<int> first, last;
    m_grid->GetSelectedRowBlocks(first, last);
    // SelectRow counts from 0 and GetSelectedRowBlocks from 1: indices 1 and 2 become the block 2
    // to 3, index 4 the block 5 to 5.
    EXPECT_EQ(first, (std::vector<int>{2, 5}));
    EXPECT_EQ(last, (std::vector<int>{3, 5}));

    int paints = 0;
    int rowsWhenDeleting = -1, rowsWhenDeleted = -1;
    // Counts the repaints; Skip passes the event on so that the grid still paints itself.
    m_grid->GetGridWindow()->Bind(wxEVT_PAINT, [&](wxPaintEvent& event) {
        ++paints;
        event.Skip();
    });
    // The row counts are taken inside the notifications, because by the time Key returns both have
    // been sent. DGN_ROWS_DELETING has to arrive with all 10 rows present, DGN_ROWS_DELETED with 7
    // left.
    m_onNotify = [&](int code) {
        if (code == DGN_ROWS_DELETING)
            rowsWhenDeleting = m_grid->GetRowCount();
        if (code == DGN_ROWS_DELETED)
            rowsWhenDeleted = m_grid->GetRowCount();
    };
    m_codes.clear();
    Key(WXK_DELETE);
    EXPECT_EQ(m_codes, (Codes{DGN_ROWS_DELETING, DGN_ROWS_DELETED}));
    EXPECT_EQ(rowsWhenDeleting, 10);
    EXPECT_EQ(rowsWhenDeleted, 7);
    // Two blocks go, but the window is redrawn once for both.
    EXPECT_EQ(paints, 1);
    ASSERT_EQ(m_grid->GetRowCount(), 7);
    // Rows 2, 3 and 5 are gone. Had the upper block been removed first without adjusting the
    // numbers, the second would have hit r7 instead of r5.
    const char16_t* expected[] = {u"r1", u"r4", u"r6", u"r7", u"r8", u"r9", u"r10"};
    for (int row = 1; row <= 7; ++row) {
        EXPECT_EQ(m_grid->GetValueText(row, 1), expected[row - 1]);
        EXPECT_EQ(m_grid->GetRowLabelValue(row - 1), wxString::Format("%d", row));
    }
    EXPECT_TRUE(m_grid->IsModified());
}

TEST_F(GridTest, DeleteWithEveryRowSelectedClearsInsteadOfRemoving)
{
    Fill(10);
    Click(2, 2);
    m_grid->SelectAll();
    ProcessArrivedEvents();
    m_codes.clear();
    Key(WXK_DELETE);
    // DGN_ROWS_DELETING is sent before the grid clears the cells; DGN_ROWS_DELETED does not
    // follow, since no row goes.
    EXPECT_EQ(m_codes, Codes{DGN_ROWS_DELETING});
    EXPECT_EQ(m_grid->GetRowCount(), 10);
    for (int row = 1; row <= 10; ++row)
        for (int col = 1; col <= 4; ++col)
            EXPECT_EQ(m_grid->GetValueText(row, col), u"");

    // Nine rows of ten are not all of them.
    Fill(10);
    // Indices 0 to 8 over all four columns, which counts as nine whole rows although it was
    // selected as a block of cells.
    m_grid->SelectBlock(0, 0, 8, 3);
    ProcessArrivedEvents();
    m_codes.clear();
    Key(WXK_DELETE);
    EXPECT_EQ(m_codes, (Codes{DGN_ROWS_DELETING, DGN_ROWS_DELETED}));
    ASSERT_EQ(m_grid->GetRowCount(), 1);
    EXPECT_EQ(m_grid->GetValueText(1, 1), u"r10");
}

TEST_F(GridTest, ShiftDeleteRemovesWholeRowsAndCutsCells)
{
    Fill(5);
    Click(2, 2);
    // A marker that shows whether removing whole rows touches the clipboard; the cut further down
    // has to replace it.
    SetClipboardText(u"untouched");
    // Indices 1 to 2 are rows 2 and 3, and columns 0 to 3 are all four, so the rows are removed.
    m_grid->SelectBlock(1, 0, 2, 3);
    ProcessArrivedEvents();
    Key(WXK_DELETE, wxMOD_SHIFT);
    ASSERT_EQ(m_grid->GetRowCount(), 3);
    EXPECT_EQ(m_grid->GetValueText(2, 1), u"r4");
    EXPECT_EQ(ClipboardText(), u"untouched");

    // Without whole rows Shift+Delete cuts the selected cells.
    m_grid->SelectBlock(0, 0, 1, 0);
    ProcessArrivedEvents();
    Key(WXK_DELETE, wxMOD_SHIFT);
    // One line per row, with no line break after the last. Column 3 was not selected and keeps its
    // value.
    EXPECT_EQ(ClipboardText(), u"r1\nr4");
    EXPECT_EQ(m_grid->GetValueText(1, 1), u"");
    EXPECT_EQ(m_grid->GetValueText(2, 1), u"");
    EXPECT_EQ(m_grid->GetValueText(1, 3), u"1");
    EXPECT_EQ(m_grid->GetRowCount(), 3);
}

TEST_F(GridTest, DeleteWithoutWholeRowsClearsTheSelectedCells)
{
    Fill(4);
    Click(2, 1);
    // Three of the four columns in rows 2 and 3. Because column 4 is missing these are not whole
    // rows, so cells are emptied, no row is removed and no row notification is sent.
    m_grid->SelectBlock(1, 0, 2, 2);
    ProcessArrivedEvents();
    m_codes.clear();
    Key(WXK_DELETE);
    EXPECT_EQ(m_codes, Codes{});
    EXPECT_EQ(m_grid->GetRowCount(), 4);
    EXPECT_EQ(m_grid->GetValueText(1, 1), u"r1");
    EXPECT_EQ(m_grid->GetValueText(2, 1), u"");
    EXPECT_EQ(m_grid->GetValueText(3, 3), u"");
    EXPECT_EQ(m_grid->GetValueText(4, 3), u"4");
    EXPECT_FALSE(m_grid->IsCellEditControlShown());
    EXPECT_TRUE(m_grid->IsModified());
}

TEST_F(GridTest, ReceiverCanCancelTheRowDelete)
{
    Fill(5);
    Click(2, 2);
    // The receiver answers through the static flag, which takes effect if it is set during
    // DGN_ROWS_DELETING. After a refusal neither DGN_ROWS_DELETED nor the modified flag follows.
    m_onNotify = [](int code) {
        if (code == DGN_ROWS_DELETING)
            DictionaryGrid::s_bAllowRowDelete = false;
    };
    m_grid->SelectRow(2);
    ProcessArrivedEvents();
    m_codes.clear();
    Key(WXK_DELETE);
    EXPECT_EQ(m_codes, Codes{DGN_ROWS_DELETING});
    EXPECT_EQ(m_grid->GetRowCount(), 5);
    EXPECT_EQ(m_grid->GetValueText(3, 1), u"r3");
    EXPECT_FALSE(m_grid->IsModified());
}

TEST_F(GridTest, PasteOfSixColumnsKeepsFourAndAppendsRows)
{
    Click(1, 2);
    GoTo(1, 1);
    // Six columns in three lines. The line break after the third ends that line and does not start
    // a fourth row, so the grid grows from one row to three; e and f fall off the right side.
    SetClipboardText(u"a1\tb1\tc1\td1\te1\tf1\r\na2\tb2\tc2\td2\te2\tf2\r\na3\tb3\tc3\td3\te3\tf3\r\n");
    Key('V', wxMOD_CONTROL);
    EXPECT_EQ(m_grid->GetNumberCols(), 4);
    ASSERT_EQ(m_grid->GetRowCount(), 3);
    EXPECT_EQ(m_grid->GetValueText(1, 1), u"a1");
    EXPECT_EQ(m_grid->GetValueText(3, 4), u"d3");
    EXPECT_EQ(m_grid->GetRowLabelValue(2), "3");
    EXPECT_TRUE(m_grid->IsModified());

    // At the current cell, clipped at the last column.
    GoTo(2, 3);
    // Pasted at column 3, x and y fill columns 3 and 4, and z would need a fifth and is dropped.
    // Column 2 stays as it was.
    SetClipboardText(u"x\ty\tz");
    Key(WXK_INSERT, wxMOD_SHIFT);
    EXPECT_EQ(m_grid->GetValueText(2, 2), u"b2");
    EXPECT_EQ(m_grid->GetValueText(2, 3), u"x");
    EXPECT_EQ(m_grid->GetValueText(2, 4), u"y");
    EXPECT_EQ(m_grid->GetNumberCols(), 4);
    EXPECT_EQ(m_grid->GetRowCount(), 3);
}

TEST_F(GridTest, CopyQuotesLikeASpreadsheetAndPasteReadsItBack)
{
    Fill(3);
    m_grid->StoreValue(1, 2, u"say \"hi\"");
    m_grid->StoreValue(2, 1, u"two\nlines");
    m_grid->StoreValue(2, 2, u"tab\there");
    m_grid->RedrawAll();
    m_grid->SetModified(false);
    Click(2, 2);
    m_grid->SelectBlock(0, 0, 1, 1);
    ProcessArrivedEvents();
    Key('C', wxMOD_CONTROL);
    // A cell with a quote, a tab or a line break is put in quotes and its own quotes are doubled,
    // so say "hi" becomes "say ""hi""". Plain cells such as r1 stay bare.
    EXPECT_EQ(ClipboardText(), u"r1\t\"say \"\"hi\"\"\"\n\"two\nlines\"\t\"tab\there\"");
    EXPECT_FALSE(m_grid->IsModified());

    GoTo(3, 3);
    // The block of two by two goes to columns 3 and 4 of rows 3 and 4, so one row is appended to
    // the three. Without the quoting, the tab and the line break inside the cells would have split
    // them.
    Key('V', wxMOD_CONTROL);
    ASSERT_EQ(m_grid->GetRowCount(), 4);
    EXPECT_EQ(m_grid->GetValueText(3, 3), u"r1");
    EXPECT_EQ(m_grid->GetValueText(3, 4), u"say \"hi\"");
    EXPECT_EQ(m_grid->GetValueText(4, 3), u"two\nlines");
    EXPECT_EQ(m_grid->GetValueText(4, 4), u"tab\there");

    // Ctrl+Insert copies too; an empty trailing cell stays a cell.
    GoTo(1, 3);
    Key(WXK_INSERT, wxMOD_CONTROL);
    EXPECT_EQ(ClipboardText(), u"1");
    // The text after the tab is an empty second cell, which overwrites column 4 instead of being
    // skipped.
    EXPECT_TRUE(m_grid->PasteText(u"p\t"));
    EXPECT_EQ(m_grid->GetValueText(1, 3), u"p");
    EXPECT_EQ(m_grid->GetValueText(1, 4), u"");
}

TEST_F(GridTest, CutAndPasteCanBeSwitchedOff)
{
    Fill(2);
    Click(2, 2);
    GoTo(1, 1);
    // Switches off the keys as well as Cut, Paste and PasteText called from code; these report
    // false and leave cells, clipboard and modified flag alone.
    m_grid->m_bAllowCutPaste = false;
    SetClipboardText(u"pasted");
    Key('V', wxMOD_CONTROL);
    EXPECT_EQ(m_grid->GetValueText(1, 1), u"r1");
    Key('X', wxMOD_CONTROL);
    EXPECT_EQ(m_grid->GetValueText(1, 1), u"r1");
    EXPECT_EQ(ClipboardText(), u"pasted");
    EXPECT_FALSE(m_grid->Paste());
    EXPECT_FALSE(m_grid->Cut());
    EXPECT_FALSE(m_grid->PasteText(u"x"));
    EXPECT_FALSE(m_grid->IsModified());
    // Copy is not cut or paste.
    Key('C', wxMOD_CONTROL);
    EXPECT_EQ(ClipboardText(), u"r1");
}

TEST_F(GridTest, ColumnDragKeepsTheFlagWhileOneTypedCharacterSetsIt)
{
    Fill(3);
    const int before = m_grid->GetColSize(0);
    const wxRect rect = m_grid->CellToRect(0, 0);
    // The right border of column 1 in the label bar, where a press starts resizing instead of
    // selecting the column.
    const int edgeX = m_grid->CalcScrolledPosition(wxPoint(rect.x + rect.width, 0)).x;
    const wxPoint edge = m_grid->GetGridColLabelWindow()->ClientToScreen(wxPoint(edgeX, m_grid->GetColLabelSize() / 2));
    std::vector<wxPoint> steps;
    for (int dx = 5; dx <= 40; dx += 5)
        steps.emplace_back(dx, 0);
    Drag(edge, steps);
    // The pointer travels 40 pixels; half of that is asked for, which leaves room for the distance
    // at which a drag begins.
    EXPECT_GT(m_grid->GetColSize(0), before + 20);
    EXPECT_FALSE(m_grid->IsModified());

    Click(2, 3);
    m_codes.clear();
    // One typed character opens the editor and reports the change at once. The flag is set before
    // the text is stored, which happens in CommitEdit below.
    Key('x');
    EXPECT_EQ(m_codes, Codes{DGN_CELL_MODIFIED});
    // The position of the last notification in data numbering, counted from 1.
    EXPECT_EQ(m_grid->m_nLastRow, 2u);
    EXPECT_EQ(m_grid->m_nLastCol, 3u);
    EXPECT_TRUE(m_grid->IsModified());
    m_grid->CommitEdit();
    EXPECT_EQ(m_grid->GetValueText(2, 3), u"x");
}

TEST_F(GridTest, DraggedWidthGoesToTheOtherSelectedWholeColumns)
{
    Fill(3);
    // wx indices 1 and 2 are the columns 2 and 3. The edge dragged below is that of column 2, and
    // column 3 has to follow although it was not touched.
    m_grid->SelectCol(1);
    m_grid->SelectCol(2, true);
    ProcessArrivedEvents();
    const int col4 = m_grid->GetColSize(3);
    // Kept from before the drag, so rect.width below is the old width to compare with.
    const wxRect rect = m_grid->CellToRect(0, 1);
    const int edgeX = m_grid->CalcScrolledPosition(wxPoint(rect.x + rect.width, 0)).x;
    const wxPoint edge = m_grid->GetGridColLabelWindow()->ClientToScreen(wxPoint(edgeX, m_grid->GetColLabelSize() / 2));
    std::vector<wxPoint> steps;
    for (int dx = -5; dx >= -60; dx -= 5)
        steps.emplace_back(dx, 0);
    Drag(edge, steps);
    EXPECT_LT(m_grid->GetColSize(1), rect.width - 30);
    EXPECT_EQ(m_grid->GetColSize(2), m_grid->GetColSize(1));
    // Column 4 was not selected, so the new width must not reach it.
    EXPECT_EQ(m_grid->GetColSize(3), col4);
    EXPECT_FALSE(m_grid->IsModified());
}

// Presses on the edges that a plain wxGrid might let the user drag; row heights, the label width
// and column 1 have to stay as they are.
TEST_F(GridTest, RowLabelAndNoColumnEdgesDoNotResize)
{
    Fill(3);
    const int labelWidth = m_grid->GetRowLabelSize();
    const int rowHeight = m_grid->GetRowSize(0);
    // The lower edge of row 1's label.
    const wxRect rect = m_grid->CellToRect(0, 0);
    const int y = m_grid->CalcScrolledPosition(wxPoint(0, rect.y + rect.height)).y;
    const wxPoint edge = m_grid->GetGridRowLabelWindow()->ClientToScreen(wxPoint(labelWidth / 2, y));
    Drag(edge, {wxPoint(0, 20)});
    EXPECT_EQ(m_grid->GetRowSize(0), rowHeight);
    EXPECT_EQ(m_grid->GetRowLabelSize(), labelWidth);

    // The edge between "No" and "English Text", from either side.
    const int col1 = m_grid->GetColSize(0);
    const wxPoint labelEdge =
        m_grid->GetGridColLabelWindow()->ClientToScreen(wxPoint(0, m_grid->GetColLabelSize() / 2));
    // The label bar's first pixel and the one to its left, which lies over the corner: the press
    // lands in a different window each time.
    for (const wxPoint& start : {labelEdge, labelEdge - wxPoint(1, 0)}) {
        Drag(start, {wxPoint(30, 0)});
        EXPECT_EQ(m_grid->GetRowLabelSize(), labelWidth);
        EXPECT_EQ(m_grid->GetColSize(0), col1);
    }
    EXPECT_FALSE(m_grid->IsModified());
}

TEST_F(GridTest, CellMovesNotifyInOrder)
{
    Fill(6);
    Click(2, 1);
    m_codes.clear();
    Click(2, 3);
    // Both cells are in row 2, so DGN_ROW_CHANGED is missing; the move to row 5 below has it
    // between the other two. A click on the current cell is no move and sends nothing.
    EXPECT_EQ(m_codes, (Codes{DGN_CELL_CHANGING, DGN_CELL_CHANGED}));
    m_codes.clear();
    Click(5, 3);
    EXPECT_EQ(m_codes, (Codes{DGN_CELL_CHANGING, DGN_ROW_CHANGED, DGN_CELL_CHANGED}));
    m_codes.clear();
    Click(5, 3);
    EXPECT_EQ(m_codes, Codes{});
}

TEST_F(GridTest, MoveNotificationsSeeThePreviousCell)
{
    Fill(6);
    Click(2, 1);
    std::vector<std::pair<int, int>> seen;
    m_onNotify = [&](int) { seen.push_back(Cursor()); };
    Click(4, 2);
    // All three notifications, DGN_CELL_CHANGED included, still find the cursor on (2, 1). A
    // receiver that wants the new cell cannot read it from the cursor at that moment.
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{2, 1}, {2, 1}, {2, 1}}));
    EXPECT_EQ(Cursor(), std::make_pair(4, 2));
}

TEST_F(GridTest, LabelDoubleClickSortsStablyAndKeepsRowNumbers)
{
    const char16_t* values[] = {u"b", u"A", u"c", u"a", u"B", u"b"};
    m_grid->SetRowCount(6);
    for (int row = 1; row <= 6; ++row) {
        m_grid->StoreValue(row, 1, values[row - 1]);
        // Column 2 notes the row each value started in, which makes the order of equal values
        // visible after sorting.
        m_grid->StoreValue(row, 2, FromWx(wxString::Format("%d", row)));
    }
    m_grid->RedrawAll();
    m_grid->SetModified(false);
    Click(1, 1);
    m_codes.clear();
    DoubleClickAt(ColLabelPoint(1));
    // Stops the test if fewer than two codes came, as the next line steps back two from the end.
    ASSERT_GE(m_codes.size(), 2u);
    EXPECT_EQ(std::vector<int>(m_codes.end() - 2, m_codes.end()), (Codes{DGN_ROWS_SORTED, DGN_CELL_DBLCLK}));
    EXPECT_EQ(std::count(m_codes.begin(), m_codes.end(), DGN_ROWS_SORTED), 1);
    // Row 0 stands for the column label, so a receiver can tell a double-click there from one in a
    // cell.
    EXPECT_EQ(m_grid->m_nLastRow, 0u);
    EXPECT_EQ(m_grid->m_nLastCol, 1u);
    struct Expect {
        const char16_t* english;
        const char16_t* original;
    };
    // Letters are compared without regard to case first, and a capital goes before its small
    // letter on a tie, so B from row 5 precedes b from row 1. The two equal b keep their order, 1
    // before 6. Row labels are positions and do not move along.
    const Expect ascending[] = {{u"A", u"2"}, {u"a", u"4"}, {u"B", u"5"}, {u"b", u"1"}, {u"b", u"6"}, {u"c", u"3"}};
    for (int row = 1; row <= 6; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(m_grid->GetValueText(row, 1), ascending[row - 1].english);
        EXPECT_EQ(m_grid->GetValueText(row, 2), ascending[row - 1].original);
        EXPECT_EQ(m_grid->GetRowLabelValue(row - 1), wxString::Format("%d", row));
    }
    EXPECT_TRUE(m_grid->IsModified());

    // The second double-click on the same label reverses the order. It is not the first list read
    // backwards: the equal b of rows 1 and 6 still stand in that order.
    DoubleClickAt(ColLabelPoint(1));
    const Expect descending[] = {{u"c", u"3"}, {u"b", u"1"}, {u"b", u"6"}, {u"B", u"5"}, {u"a", u"4"}, {u"A", u"2"}};
    for (int row = 1; row <= 6; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(m_grid->GetValueText(row, 1), descending[row - 1].english);
        EXPECT_EQ(m_grid->GetValueText(row, 2), descending[row - 1].original);
    }

    // A row label double-click sorts nothing.
    m_codes.clear();
    DoubleClickAt(RowLabelPoint(3));
    EXPECT_EQ(std::count(m_codes.begin(), m_codes.end(), DGN_ROWS_SORTED), 0);
    EXPECT_EQ(std::count(m_codes.begin(), m_codes.end(), DGN_COLS_SORTED), 0);
    EXPECT_EQ(m_grid->GetValueText(1, 1), u"c");
    EXPECT_EQ(m_grid->GetColLabelValue(0), "English Text");
}

TEST_F(GridTest, CellDoubleClickNotifiesAfterOpeningTheEditor)
{
    Fill(3);
    Click(2, 2);
    m_codes.clear();
    // Goes to a cell other than the current one, so the codes of the move come first and only the
    // last code is compared.
    DoubleClickAt(CellCentre(3, 4));
    EXPECT_EQ(m_codes.back(), DGN_CELL_DBLCLK);
    EXPECT_EQ(m_grid->m_nLastRow, 3u);
    EXPECT_EQ(m_grid->m_nLastCol, 4u);
}

TEST_F(GridTest, EscapeInTheEditorCancelsOnlyThatEdit)
{
    Fill(3);
    Click(2, 1);
    Type("zz");
    ASSERT_TRUE(m_grid->IsCellEditControlShown());
    // Typing has already sent its own notification; clearing here shows that Escape adds none.
    m_codes.clear();
    Key(WXK_ESCAPE);
    EXPECT_FALSE(m_grid->IsCellEditControlShown());
    EXPECT_EQ(m_grid->GetValueText(2, 1), u"r2");
    EXPECT_TRUE(m_frame->IsShown());
    EXPECT_EQ(m_codes, Codes{});
    // The typing was thrown away with the edit: the content is what it was.
    EXPECT_FALSE(m_grid->IsModified());
}

TEST_F(GridTest, ActivationFollowsTheFocus)
{
    auto* button = new wxButton(m_frame, wxID_ANY, "elsewhere", wxPoint(0, 0));
    // Moves the grid down 40 pixels so that it does not cover the button, which has to receive a
    // real click.
    m_grid->SetSize(0, 40, 1000, 500);
    ASSERT_TRUE(WaitUntil([&] { return button->IsShownOnScreen(); }));
    EXPECT_TRUE(WaitForPaint(*m_grid->GetGridWindow()));
    Click(1, 3);
    m_codes.clear();
    ClickAt(button->GetScreenPosition() + wxPoint(10, 10));
    WaitUntil([&] { return !m_codes.empty(); });
    EXPECT_EQ(m_codes, Codes{DGN_DEACTIVATED});
    m_codes.clear();
    Click(1, 2);
    ASSERT_FALSE(m_codes.empty());
    // Only the first code is compared, because the click also moves the cursor and the codes of
    // that move follow.
    EXPECT_EQ(m_codes.front(), DGN_ACTIVATED);
}

TEST_F(GridTest, RowCountAndValuesFromCode)
{
    m_codes.clear();
    // Changes made by code set the modified flag but send no notification, as the empty list at
    // the end of the test confirms.
    m_grid->SetRowCount(4);
    EXPECT_EQ(m_grid->GetRowCount(), 4);
    EXPECT_EQ(m_grid->GetRowLabelValue(3), "4");
    EXPECT_TRUE(m_grid->IsModified());
    m_grid->SetModified(false);
    // Stored without a notification or a repaint, and still a change of content.
    m_grid->StoreValue(4, 4, u"stored");
    EXPECT_TRUE(m_grid->IsModified());
    m_grid->SetModified(false);
    EXPECT_EQ(m_grid->GetValueText(4, 4), u"stored");
    // The same cell as (4, 4) in the line above, seen through wx's numbering from 0.
    EXPECT_EQ(m_grid->GetCellValue(3, 3), "stored");
    m_grid->SetValueText(1, 2, u"set");
    EXPECT_TRUE(m_grid->IsModified());
    // Row 0, row 5 of 4 and column 5 of 4 lie outside the data; reading them gives an empty text
    // and no error.
    EXPECT_EQ(m_grid->GetValueText(0, 1), u"");
    EXPECT_EQ(m_grid->GetValueText(5, 1), u"");
    EXPECT_EQ(m_grid->GetValueText(1, 5), u"");
    m_grid->SetRowCount(2);
    EXPECT_EQ(m_grid->GetRowCount(), 2);
    EXPECT_EQ(m_grid->GetValueText(1, 2), u"set");

    std::vector<DictionaryGrid::Row> rows(3);
    rows[2] = {u"e", u"t", u"1", u"d"};
    // Replaces the whole content, row count included: the "set" stored in (1, 2) before is gone.
    m_grid->AssignRows(std::move(rows));
    EXPECT_EQ(m_grid->GetRowCount(), 3);
    EXPECT_EQ(m_grid->GetValueText(3, 3), u"1");
    EXPECT_EQ(m_grid->GetValueText(1, 2), u"");
    m_grid->AssignRows({});
    EXPECT_EQ(m_grid->GetRowCount(), 0);
    EXPECT_EQ(m_codes, Codes{});
}

TEST_F(GridTest, SystemColoursAreResolvedAgainOnAThemeChange)
{
    // Red stands in for colours left over from the former theme, so the comparison fails unless
    // the event makes the grid fetch them again.
    m_grid->SetGridLineColour(*wxRED);
    m_grid->SetDefaultCellBackgroundColour(*wxRED);
    wxSysColourChangedEvent event;
    m_grid->GetEventHandler()->ProcessEvent(event);
    EXPECT_EQ(m_grid->GetGridLineColour(), wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
    EXPECT_EQ(m_grid->GetDefaultCellBackgroundColour(), wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    EXPECT_EQ(m_grid->GetCellBackgroundColour(0, 3), wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
}

TEST_F(GridTest, ClosingWithAnOpenEditorIsCleanAndSendsNothing)
{
    Fill(2);
    Click(2, 2);
    Type("typed");
    ASSERT_TRUE(m_grid->IsCellEditControlShown());
    std::u16string stored;
    DictionaryGrid* grid = m_grid;
    // Destroy events of child windows such as the cell editor travel up to the grid, so the sender
    // is compared before the mark is set.
    m_grid->Bind(wxEVT_DESTROY, [&](wxWindowDestroyEvent& event) {
        if (event.GetEventObject() == grid)
            stored = u"destroying";
        event.Skip();
    });
    m_codes.clear();
    m_frame->Destroy();
    // The frame is already on its way out, so TearDown must not destroy it a second time.
    m_frame = nullptr;
    WaitUntil([&] { return !stored.empty(); });
    ProcessArrivedEvents();
    // The assertion handler fails the test if wx complains about the editor's event handler.
    EXPECT_EQ(stored, u"destroying");
    // The typed text is still in the editor when the window goes; neither a commit nor a loss of
    // focus may reach the parent at that stage.
    EXPECT_EQ(m_codes, Codes{});
}

// The same grid as a child of a dialog instead of a frame, used and then destroyed after a
// committed edit.
TEST(GridDialogTest, DestroyedWithItsDialogAfterAnEdit)
{
    auto* dialog = new wxDialog(nullptr, wxID_ANY, "d", wxPoint(0, 0), wxSize(800, 400));
    auto* grid = new DictionaryGrid(dialog, 1002, wxPoint(0, 0), wxSize(800, 400));
    grid->SetLabel("IDR_TRANS_GRID");
    grid->Initialise();
    grid->SetRowCount(3);
    dialog->Show();
    EXPECT_TRUE(WaitForPaint(*grid->GetGridWindow()));
    wxUIActionSimulator sim;
    const wxRect rect = grid->CellToRect(1, 1);
    // Five pixels inside the cell with the wx indices (1, 1), which is (2, 2) in data numbering.
    // It is not the current cell, so the click moves there without opening the editor.
    const wxPoint point =
        grid->GetGridWindow()->ClientToScreen(grid->CalcScrolledPosition(rect.GetPosition() + wxPoint(5, 5)));
    WaitOutDoubleClickTime(point);
    sim.MouseMove(point);
    ProcessArrivedEvents();
    sim.MouseClick();
    ASSERT_TRUE(WaitUntil([&] { return grid->GetGridCursorRow() == 1 && grid->GetGridCursorCol() == 1; }));
    sim.Text("ab");
    ASSERT_TRUE(WaitUntil([&] { return grid->IsCellEditControlShown(); }));
    sim.Char(WXK_RETURN);
    // Return stores the text; waiting for the value makes sure the edit is finished before the
    // dialog is destroyed.
    EXPECT_TRUE(WaitUntil([&] { return grid->GetValueText(2, 2) == u"ab"; }));
    dialog->Destroy();
    ProcessArrivedEvents();
}

TEST_F(GridTest, MillionRowsLoadScrollAndAppend)
{
    constexpr int kRows = 1000000;
    // This form takes a count and a function that fills one row at a time, with i counted from 0.
    // Row n therefore reads "English text number n".
    m_grid->AssignRows(kRows, [](int i, DictionaryGrid::Row& row) {
        row[0] = FromWx(wxString::Format("English text number %d", i + 1));
        row[2].assign(1, u'1'); // not = u"1": GCC 12 warns falsely (-Wrestrict)
    });
    m_grid->SetModified(false);
    ASSERT_EQ(m_grid->GetRowCount(), kRows);
    Click(2, 2);
    // Jumps to the last cell, (1000000, 4), from where Tab has to append a row.
    Key(WXK_END, wxMOD_CONTROL);
    EXPECT_EQ(Cursor(), std::make_pair(kRows, 4));
    EXPECT_TRUE(m_grid->IsVisible(kRows - 1, 3));
    EXPECT_EQ(m_grid->GetRowLabelValue(kRows - 1), "1000000");
    EXPECT_EQ(m_grid->GetCellValue(kRows - 1, 0), "English text number 1000000");
    m_codes.clear();
    Key(WXK_TAB);
    EXPECT_EQ(m_grid->GetRowCount(), kRows + 1);
    EXPECT_EQ(Cursor(), std::make_pair(kRows + 1, 1));
    EXPECT_EQ(m_codes.back(), DGN_ROW_APPENDED);
    Key(WXK_HOME, wxMOD_CONTROL);
    EXPECT_EQ(Cursor(), std::make_pair(1, 1));
    EXPECT_TRUE(m_grid->IsVisible(0, 0));
    // Index 999999 is row 1000000, the last of the loaded rows. Once it is deleted the appended
    // empty row moves up into its place, which is why that row reads as empty below and row 999999
    // keeps its text.
    m_grid->SelectRow(kRows - 1);
    ProcessArrivedEvents();
    Key(WXK_DELETE);
    EXPECT_EQ(m_grid->GetRowCount(), kRows);
    EXPECT_EQ(m_grid->GetValueText(kRows, 1), u"");
    EXPECT_EQ(m_grid->GetValueText(kRows - 1, 1), u"English text number 999999");
}

// Reads the pixels from the screen, so the frame must not be covered by another window while the
// test runs.
TEST_F(GridTest, ScreenshotShowsHeadersAlignmentAndBackground)
{
    m_frame->SetSize(820, 200);
    m_grid->SetRowCount(4);
    const DictionaryGrid::Row rows[] = {
        {u"&Open...\\tCtrl+O", u"Ö&ffnen...\\tStrg+O", u"1", u"File menu: opens a file"},
        {u"&Save", u"&Speichern", u"1", u"File menu"},
        {u"A text much wider than its column that has to wrap at word boundaries", u"Typography: gjpqy", u"12",
         u"Descenders gjpqy"},
        {u"E&xit", u"&Beenden", u"2", u""},
    };
    for (int row = 1; row <= 4; ++row)
        for (int col = 1; col <= 4; ++col)
            m_grid->StoreValue(row, col, rows[row - 1][col - 1]);
    m_grid->RedrawAll();
    Click(2, 2);
    // The click and the new values are not on the screen until the cells and labels have been
    // painted again.
    WaitForGridPaint();

    const wxRect screenRect = m_frame->GetScreenRect();
    wxBitmap bitmap(screenRect.width, screenRect.height, 24);
    {
        // The block ends the memory DC before the bitmap is used again: a bitmap still selected
        // into a DC must not be saved or converted.
        wxMemoryDC memory(bitmap);
        wxScreenDC screen;
        memory.Blit(0, 0, screenRect.width, screenRect.height, &screen, screenRect.x, screenRect.y);
    }
    // SaveFile can write a PNG once this handler is registered; wxImage takes ownership of it.
    wxImage::AddHandler(new wxPNGHandler);
    // The variable chooses where the picture goes; without it the file is grid.png in the working
    // directory.
    const char* path = std::getenv("GLOSSMITH_GRID_PNG");
    ASSERT_TRUE(bitmap.SaveFile(path ? path : "grid.png", wxBITMAP_TYPE_PNG));
    const wxImage image = bitmap.ConvertToImage();

    // Takes screen coordinates and subtracts the frame's corner, because the picture begins there.
    const auto pixel = [&](const wxPoint& screenPoint) {
        const wxPoint p = screenPoint - screenRect.GetPosition();
        return wxColour(image.GetRed(p.x, p.y), image.GetGreen(p.x, p.y), image.GetBlue(p.x, p.y));
    };
    // Inside an empty cell the window colour, below the last row the button face.
    EXPECT_EQ(pixel(CellCentre(4, 4)), wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    const wxRect last = m_grid->CellToRect(3, 0);
    // Ten pixels in from the left and 15 below the last row, where no cell is drawn.
    const wxPoint below = m_grid->GetGridWindow()->ClientToScreen(
        m_grid->CalcScrolledPosition(wxPoint(last.x + 10, last.GetBottom() + 15)));
    EXPECT_EQ(pixel(below), wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));

    // "1" in the Level column sits at the right edge of the cell.
    const wxRect level = m_grid->CellToRect(0, 2);
    const wxPoint origin = m_grid->GetGridWindow()->ClientToScreen(m_grid->CalcScrolledPosition(level.GetPosition()));
    int leftmostInk = -1;
    // Goes through the cell column by column from the left and stops at the first dark pixel, with
    // the outer condition ending the search after the inner break. The outermost pixels are left
    // out so that grid lines are not taken for ink.
    for (int x = 0; x < level.width - 1 && leftmostInk < 0; ++x)
        for (int y = 1; y < level.height - 1; ++y)
            if (pixel(origin + wxPoint(x, y)).Red() < 128) {
                leftmostInk = x;
                break;
            }
    // Text aligned left would have its first dark pixel in the left half. If nothing dark were
    // found, -1 would fail here as well.
    EXPECT_GT(leftmostInk, level.width / 2);

    // The current cell (2, 2) has its thin black frame on all four sides.
    const wxRect current = m_grid->CellToRect(1, 1);
    const wxPoint topLeft =
        m_grid->GetGridWindow()->ClientToScreen(m_grid->CalcScrolledPosition(current.GetPosition()));
    EXPECT_EQ(pixel(topLeft + wxPoint(current.width / 2, 0)), *wxBLACK);
    EXPECT_EQ(pixel(topLeft + wxPoint(0, current.height / 2)), *wxBLACK);
    // The lower and right sides lie at the offsets height and width, one pixel past the cell's own
    // rectangle, while the upper and left sides lie on its first pixels.
    EXPECT_EQ(pixel(topLeft + wxPoint(current.width / 2, current.height)), *wxBLACK);
    EXPECT_EQ(pixel(topLeft + wxPoint(current.width, current.height / 2)), *wxBLACK);
}

TEST(GridWrap, BreaksAtSpacesAndKeepsLongWords)
{
    wxBitmap bitmap(10, 10);
    wxMemoryDC dc(bitmap);
    dc.SetFont(wxFont(wxFontInfo(8).FaceName("Arial")));
    // The width is measured from the very words that should fit on the first line, so the break
    // falls in the same place whatever the font's real size.
    const int width = dc.GetTextExtent("wider than").x;
    const wxArrayString lines = WrapGridText(dc, "wider than its column", width, 10);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "wider than");
    EXPECT_EQ(lines[1], "its column");
    // The last argument limits the number of lines; text beyond it is dropped.
    EXPECT_EQ(WrapGridText(dc, "wider than its column", width, 1).size(), 1u);
    // At 5 pixels not even the first word fits. It stays whole on a line of its own, with no empty
    // line before it, and x goes to the next.
    const wxArrayString longWord = WrapGridText(dc, "Donaudampfschifffahrtsgesellschaft x", 5, 10);
    ASSERT_EQ(longWord.size(), 2u);
    EXPECT_EQ(longWord[0], "Donaudampfschifffahrtsgesellschaft");
    const wxArrayString breaks = WrapGridText(dc, "a\nb", 500, 10);
    ASSERT_EQ(breaks.size(), 2u);
    EXPECT_EQ(breaks[1], "b");
    // An empty text gives no line at all, not one empty line.
    EXPECT_TRUE(WrapGridText(dc, "", 500, 10).empty());
}

} // namespace

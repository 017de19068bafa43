// DictionaryGrid in a real window with the texts translators really have: U+0000, lone
// surrogates, CJK that needs a fallback font, line breaks, a million rows; and the state the
// grid is left in after whole-grid changes (sort, load).
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <cstdio>
#include <unistd.h>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/settings.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "WindowTestSupport.h"
#include "tests/support/TestFiles.h"
#include "text/CellText.h"
#include "ui/DictionaryGrid.h"
#include "ui/GridLayout.h"
#include "ui/WxText.h"

namespace {

[[maybe_unused]] std::u16string Units(std::u16string_view text)
{
    std::u16string out;
    for (char16_t c : text)
        out += FromWx(wxString::Format("%04X ", unsigned(c)));
    return out;
}

std::u16string Nul(std::u16string_view before, std::u16string_view after)
{
    std::u16string text(before);
    text += u'\0';
    text.append(after);
    return text;
}

/// While it lives, what this process writes to stderr goes to a file; Text() gives it.
class StderrCapture {
public:
    StderrCapture() : m_file(std::tmpfile())
    {
        std::fflush(stderr);
        m_saved = dup(2);
        if (m_file)
            dup2(fileno(m_file), 2);
    }
    ~StderrCapture() { Restore(); }
    std::string Text()
    {
        Restore();
        std::string text;
        if (m_file) {
            std::rewind(m_file);
            char buffer[4096];
            for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, m_file)) > 0;)
                text.append(buffer, n);
        }
        return text;
    }

private:
    void Restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        dup2(m_saved, 2);
        close(m_saved);
        m_saved = -1;
    }
    std::FILE* m_file;
    int m_saved = -1;
};

/// Whether two blocks of an image hold the same pixels.
bool SamePixels(const wxImage& image, const wxRect& a, const wxRect& b)
{
    if (a.GetSize() != b.GetSize())
        return false;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (image.GetRed(a.x + x, a.y + y) != image.GetRed(b.x + x, b.y + y) ||
                image.GetGreen(a.x + x, a.y + y) != image.GetGreen(b.x + x, b.y + y) ||
                image.GetBlue(a.x + x, a.y + y) != image.GetBlue(b.x + x, b.y + y))
                return false;
    return true;
}

/// The lines of rect (image coordinates, relative to rect.y) that hold dark ink.
std::vector<int> InkLines(const wxImage& image, const wxRect& rect)
{
    std::vector<int> lines;
    for (int y = 0; y < rect.height; ++y)
        for (int x = 0; x < rect.width; ++x)
            if (image.GetRed(rect.x + x, rect.y + y) < 160) {
                lines.push_back(y);
                break;
            }
    return lines;
}

class GridTextsTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "grid texts", wxPoint(0, 0), wxSize(900, 400));
        m_grid = new DictionaryGrid(m_frame, 1002, wxPoint(0, 0), m_frame->GetClientSize());
        m_grid->SetLabel("IDR_TRANS_GRID");
        m_grid->Initialise();
        m_frame->Bind(EVT_DICTIONARY_GRID, [this](wxCommandEvent& event) { m_codes.push_back(event.GetInt()); });
        m_frame->Show();
        m_frame->Raise();
        ASSERT_TRUE(
            WaitUntil([this] { return m_grid->IsShownOnScreen() && m_grid->GetGridWindow()->GetSize().y > 0; }));
        ProcessArrivedEvents();
    }

    void TearDown() override
    {
        // Gone from the screen before the next test's window takes its place.
        m_frame->Destroy();
        EXPECT_TRUE(WaitUntil([] { return wxTopLevelWindows.empty(); }));
    }

    void SetRows(const std::vector<DictionaryGrid::Row>& rows)
    {
        m_grid->AssignRows(rows);
        m_grid->SetModified(false);
    }

    wxPoint CellCentre(int row, int col) const
    {
        const wxRect rect = m_grid->CellToRect(row - 1, col - 1);
        const wxPoint logical(rect.x + rect.width / 2, rect.y + rect.height / 2);
        return m_grid->GetGridWindow()->ClientToScreen(m_grid->CalcScrolledPosition(logical));
    }

    wxPoint ColLabelPoint(int col) const
    {
        const wxRect rect = m_grid->CellToRect(0, col - 1);
        const int x = m_grid->CalcScrolledPosition(wxPoint(rect.x + rect.width / 2, 0)).x;
        return m_grid->GetGridColLabelWindow()->ClientToScreen(wxPoint(x, m_grid->GetColLabelSize() / 2));
    }

    /// Puts the current cell on (row, col) without any editor open.
    void GoTo(int row, int col)
    {
        m_grid->ClearSelection();
        m_grid->SetGridCursor(row - 1, col - 1);
        ProcessArrivedEvents();
        m_codes.clear();
    }

    /// A key to the grid window, as the user types it; waits until wx has handled it.
    void Key(int key, int modifiers = wxMOD_NONE)
    {
        m_grid->GetGridWindow()->SetFocus();
        m_sim.Char(key, modifiers);
        ProcessArrivedEvents();
    }

    /// F2 opens the editor of the current cell; waits until it is shown.
    wxTextCtrl* OpenEditor()
    {
        m_grid->GetGridWindow()->SetFocus();
        ProcessArrivedEvents();
        m_sim.Char(WXK_F2);
        if (!WaitUntil([this] { return m_grid->IsCellEditControlShown(); }))
            return nullptr;
        wxGridCellEditor* editor = m_grid->GetCellEditor(m_grid->GetGridCursorRow(), m_grid->GetGridCursorCol());
        auto* text = wxDynamicCast(editor->GetControl(), wxTextCtrl);
        editor->DecRef();
        return text;
    }

    /// Enter in the open editor; waits until the editor is gone.
    void CommitWithEnter()
    {
        m_sim.Char(WXK_RETURN);
        EXPECT_TRUE(WaitUntil([this] { return !m_grid->IsCellEditControlShown(); }));
        ProcessArrivedEvents();
    }

    /// The frame as it is on the screen, after the grid has painted. Taken from the X server
    /// with ImageMagick's import: wx's screen DC gives stale pixels on GTK 3.
    wxImage Screenshot(const char* name)
    {
        // The grid window has painted since the request, and GTK has put that on the screen.
        m_grid->ForceRefresh();
        EXPECT_TRUE(WaitForPaint(*m_grid->GetGridWindow()));
        ProcessArrivedEvents();
        const char* folder = std::getenv("GLOSSMITH_SHOTS");
        const std::string path = (folder ? std::string(folder) : m_shots.Path()) + "/" + name + ".png";
        const wxRect rect = m_frame->GetScreenRect();
        const std::string command = "import -window root -crop " + std::to_string(rect.width) + "x" +
                                    std::to_string(rect.height) + "+" + std::to_string(rect.x) + "+" +
                                    std::to_string(rect.y) + " +repage '" + path + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        wxImage image;
        EXPECT_TRUE(image.LoadFile(path, wxBITMAP_TYPE_PNG)) << path;
        EXPECT_EQ(image.GetSize(), rect.GetSize());
        m_shotOrigin = rect.GetPosition();
        return image;
    }

    /// The cell's rectangle in the last screenshot's coordinates.
    wxRect ShotRect(int row, int col) const
    {
        wxRect rect = m_grid->CellToRect(row - 1, col - 1);
        rect.SetPosition(m_grid->GetGridWindow()->ClientToScreen(m_grid->CalcScrolledPosition(rect.GetPosition())) -
                         m_shotOrigin);
        return rect;
    }

    wxFrame* m_frame = nullptr;
    DictionaryGrid* m_grid = nullptr;
    std::vector<int> m_codes;
    wxUIActionSimulator m_sim;
    wxPoint m_shotOrigin;
    TempFolder m_shots;
};

TEST_F(GridTextsTest, ScreenshotOfTheHardTexts)
{
    SetRows({
        {u"&Open...\\tCtrl+O", u"開く(&O)...", u"1", u"画像 フィルター"},
        {Nul(u"before", u"after"), Nul(u"vor", u"nach"), u"1", u"NUL inside"},
        {u"lone \xD800 high", u"lone \xDC00 low", u"2", u"surrogates"},
        {u"Filter gjpqy", u"フィルター gjpqy", u"3", u"Mixed 画像 text gjpqy"},
    });
    GoTo(1, 1);
    StderrCapture capture;
    Screenshot("hard-texts"); // to be looked at: GLOSSMITH_SHOTS=<folder>
    EXPECT_EQ(capture.Text(), "");
}

TEST_F(GridTextsTest, NulAndALoneSurrogateShowOneVisibleSymbolAndPrintNothing)
{
    // Each text next to the one that spells its display form: the two must look the same.
    const std::u16string texts[] = {Nul(u"before", u"after"), u"before\u2400after", u"lone \xD800 high",
                                    u"lone \uFFFD high",      u"low \xDC00 first",  u"low \uFFFD first"};
    std::vector<DictionaryGrid::Row> rows;
    for (const std::u16string& text : texts)
        rows.push_back({text, text, u"1", text});
    rows.push_back({u"elsewhere", u"", u"", u""});
    SetRows(rows);
    GoTo(7, 1);
    StderrCapture capture;
    const wxImage shot = Screenshot("nul-and-surrogates");
    for (int col : {1, 2, 4})
        for (int row = 1; row <= 5; row += 2) {
            SCOPED_TRACE(testing::Message() << "row " << row << ", column " << col);
            EXPECT_TRUE(SamePixels(shot, ShotRect(row, col), ShotRect(row + 1, col)));
        }
    EXPECT_EQ(capture.Text(), "");
    for (int row = 1; row <= 6; ++row)
        EXPECT_EQ(Units(m_grid->GetValueText(row, 1)), Units(texts[row - 1])) << row;
}

TEST_F(GridTextsTest, EditingKeepsEveryUnitAndAnUnchangedEditChangesNothing)
{
    const std::u16string texts[] = {Nul(u"before", u"after"), u"lone \xD800 high", u"\xDC00 low first",
                                    u"pair \U0001F600 kept",  u"画像 フィルター",  std::u16string(1, u'\0')};
    std::vector<DictionaryGrid::Row> rows;
    for (const std::u16string& text : texts)
        rows.push_back({text, text, u"", u""});
    SetRows(rows);
    StderrCapture capture;
    for (int row = 1; row <= int(std::size(texts)); ++row) {
        const std::u16string& text = texts[row - 1];
        for (int col : {1, 2}) {
            SCOPED_TRACE(testing::Message() << "row " << row << ", column " << col);
            GoTo(row, col);
            wxTextCtrl* editor = OpenEditor();
            ASSERT_NE(editor, nullptr);
            EXPECT_EQ(Units(FromWx(editor->GetValue())), Units(CellDisplayText(text)));
            EXPECT_FALSE(m_grid->IsModified());
            CommitWithEnter();
            EXPECT_EQ(Units(m_grid->GetValueText(row, col)), Units(text));
            EXPECT_FALSE(m_grid->IsModified());

            // Typing at the end keeps the units before it.
            GoTo(row, col);
            editor = OpenEditor();
            ASSERT_NE(editor, nullptr);
            editor->SetInsertionPointEnd();
            m_sim.Text("!");
            EXPECT_TRUE(WaitUntil([&] { return editor->GetValue().EndsWith("!"); }));
            EXPECT_TRUE(m_grid->IsModified());
            CommitWithEnter();
            std::u16string typed = text;
            typed += u'!';
            EXPECT_EQ(Units(m_grid->GetValueText(row, col)), Units(typed));
            EXPECT_TRUE(m_grid->IsModified());
            m_grid->StoreValue(row, col, text);
            m_grid->SetModified(false);
        }
    }
    EXPECT_EQ(capture.Text(), "");
}

TEST_F(GridTextsTest, CopyAndPasteKeepEveryUnit)
{
    const std::u16string nul = Nul(u"a", u"b");
    const std::u16string lone = u"x\xD800y";
    SetRows({{nul, lone, u"1", u""}, {u"", u"", u"", u""}});
    StderrCapture capture;
    m_grid->SelectBlock(0, 0, 0, 1);
    GoTo(1, 1);
    m_grid->SelectBlock(0, 0, 0, 1);
    Key('C', wxMOD_CONTROL);
    GoTo(2, 1);
    Key('V', wxMOD_CONTROL);
    EXPECT_EQ(Units(m_grid->GetValueText(2, 1)), Units(nul));
    EXPECT_EQ(Units(m_grid->GetValueText(2, 2)), Units(lone));
    // Other programs get the visible form.
    wxTextDataObject data;
    {
        wxClipboardLocker clipboard;
        ASSERT_TRUE(wxTheClipboard->GetData(data));
    }
    EXPECT_EQ(Units(FromWx(data.GetText())), Units(u"a\u2400b\tx\uFFFDy"));
    EXPECT_EQ(capture.Text(), "");
}

TEST_F(GridTextsTest, FallbackFontTextSitsOnTheBaselineOfItsCell)
{
    // The same Latin start in every cell; a CJK part must not move it or leave the row.
    SetRows({
        {u"gjpqy Filter", u"gjpqy Filter", u"", u"gjpqy Filter"},
        {u"gjpqy 画像", u"gjpqy 画像 フィルター", u"", u"gjpqy フィルター"},
        {u"gjpqy 開く(&O)...", u"gjpqy 開く(&O)...", u"", u"gjpqy 画像"}, // no finding: no warning background
        {u"", u"", u"", u""},
    });
    GoTo(4, 3);
    const wxImage shot = Screenshot("cjk-baseline");
    wxClientDC dc(m_grid->GetGridWindow());
    for (int col : {1, 2, 4}) {
        dc.SetFont(m_grid->GetCellFont(0, col - 1));
        const int latinWidth = dc.GetTextExtent("gjpqy").x;
        const wxRect latin = ShotRect(1, col);
        for (int row = 2; row <= 3; ++row) {
            SCOPED_TRACE(testing::Message() << "row " << row << ", column " << col);
            const wxRect cell = ShotRect(row, col);
            const wxRect start(cell.x + 1, cell.y, latinWidth + 2, cell.height - 1);
            EXPECT_TRUE(SamePixels(shot, start, wxRect(latin.x + 1, latin.y, latinWidth + 2, latin.height - 1)));
            // Inside the row: no ink on the pixel line under the upper grid line or over the lower one.
            const std::vector<int> ink = InkLines(shot, wxRect(cell.x + 1, cell.y, cell.width - 2, cell.height - 1));
            ASSERT_FALSE(ink.empty());
            EXPECT_GT(ink.front(), 0);
            EXPECT_LT(ink.back(), cell.height - 2);
        }
    }
}

TEST_F(GridTextsTest, OnlyAnEditThatChangesTheTextCountsAsAChange)
{
    struct Case {
        const char* name;
        std::function<void(wxTextCtrl&)> edit;
        bool modified;
    };
    const Case cases[] = {
        {"opened and closed with Enter", [](wxTextCtrl&) {}, false},
        {"typed, then Esc",
         [this](wxTextCtrl&) {
             m_sim.Text("zz");
             ProcessArrivedEvents();
             m_sim.Char(WXK_ESCAPE);
         },
         false},
        {"typed and deleted again",
         [this](wxTextCtrl& editor) {
             editor.SetInsertionPointEnd();
             m_sim.Text("z");
             EXPECT_TRUE(WaitUntil([&] { return editor.GetValue() == "Openz"; }));
             EXPECT_TRUE(m_grid->IsModified()); // while it holds another text
             m_sim.Char(WXK_BACK);
             EXPECT_TRUE(WaitUntil([&] { return editor.GetValue() == "Open"; }));
             EXPECT_FALSE(m_grid->IsModified());
         },
         false},
        {"the same text typed over it",
         [this](wxTextCtrl& editor) {
             editor.SelectAll();
             m_sim.Text("Open");
             EXPECT_TRUE(WaitUntil([&] { return editor.GetValue() == "Open"; }));
         },
         false},
        {"another text",
         [this](wxTextCtrl& editor) {
             editor.SetInsertionPointEnd();
             m_sim.Text("s");
             EXPECT_TRUE(WaitUntil([&] { return editor.GetValue() == "Opens"; }));
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetRows({{u"Open", u"Auf", u"1", u""}, {u"", u"", u"", u""}});
        GoTo(1, 1);
        wxTextCtrl* editor = OpenEditor();
        ASSERT_NE(editor, nullptr);
        c.edit(*editor);
        if (m_grid->IsCellEditControlShown())
            CommitWithEnter();
        EXPECT_TRUE(WaitUntil([this] { return !m_grid->IsCellEditControlShown(); }));
        EXPECT_EQ(m_grid->IsModified(), c.modified);
        EXPECT_EQ(m_grid->GetValueText(1, 1), c.modified ? u"Opens" : u"Open");
    }
    // From code: storing the text a cell has, or the row count it has, changes nothing.
    SetRows({{u"Open", u"Auf", u"1", u""}});
    m_grid->SetValueText(1, 2, u"Auf");
    m_grid->SetRowCount(1);
    EXPECT_FALSE(m_grid->IsModified());
    // An undo back to the saved state is unmodified again.
    m_grid->SetValueText(1, 2, u"Zu");
    EXPECT_TRUE(m_grid->IsModified());
    ASSERT_TRUE(m_grid->Undo());
    EXPECT_FALSE(m_grid->IsModified());
}

TEST_F(GridTextsTest, AfterASortNoColumnIsSelectedAndTheCurrentCellKeepsItsRow)
{
    SetRows(
        {{u"b", u"two", u"", u""}, {u"c", u"three", u"", u""}, {u"a", u"one", u"", u""}, {u"d", u"four", u"", u""}});
    GoTo(2, 2); // on "three"
    const auto doubleClickHeader = [this](int col) {
        WaitOutDoubleClickTime();
        m_sim.MouseMove(ColLabelPoint(col));
        ProcessArrivedEvents();
        const auto before = std::count(m_codes.begin(), m_codes.end(), DGN_ROWS_SORTED);
        DoubleClickHere();
        EXPECT_TRUE(WaitUntil([&] { return std::count(m_codes.begin(), m_codes.end(), DGN_ROWS_SORTED) > before; }));
        ProcessArrivedEvents();
    };
    struct Step {
        int header;
        std::vector<std::u16string> order; // column 1 from the top
        int row;                           // where "three" is now
    };
    const Step steps[] = {
        {1, {u"a", u"b", u"c", u"d"}, 3},
        {1, {u"d", u"c", u"b", u"a"}, 2},
        {2, {u"d", u"a", u"c", u"b"}, 3},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "header " << step.header << ", row " << step.row);
        doubleClickHeader(step.header);
        std::vector<std::u16string> order;
        for (int row = 1; row <= 4; ++row)
            order.push_back(m_grid->GetValueText(row, 1));
        EXPECT_EQ(order, step.order);
        EXPECT_EQ(m_grid->GetGridCursorRow() + 1, step.row);
        EXPECT_EQ(m_grid->GetGridCursorCol() + 1, 2);
        EXPECT_EQ(m_grid->GetValueText(step.row, 2), u"three");
        EXPECT_TRUE(m_grid->GetSelectedBlocks().begin() == m_grid->GetSelectedBlocks().end());
        EXPECT_FALSE(m_grid->IsInSelection(0, step.header - 1));
    }
    // So Delete empties the current cell only, not the sorted column.
    Key(WXK_DELETE);
    EXPECT_EQ(m_grid->GetValueText(3, 2), u"");
    for (int row : {1, 2, 4}) {
        EXPECT_NE(m_grid->GetValueText(row, 1), u"") << row;
        EXPECT_NE(m_grid->GetValueText(row, 2), u"") << row;
    }
}

TEST_F(GridTextsTest, TheRowLabelsWidenForLargeRowNumbersAndNarrowBack)
{
    const int layoutWidth = m_grid->GetRowLabelSize();
    wxClientDC dc(m_grid->GetGridRowLabelWindow());
    dc.SetFont(m_grid->GetDefaultCellFont());
    // Row labels have 2 pixels of margin on each side inside the label's border.
    const auto fits = [&](const wxString& number) {
        return m_grid->GetRowLabelSize() >= dc.GetTextExtent(number).x + 5;
    };
    struct Case {
        int rows;
        const char* largest;
        bool wider;
    };
    const Case cases[] = {
        {1000000, "1000000", true}, {99999, "99999", false}, {100000, "100000", true}, {3, "3", false}, {0, "", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        m_grid->AssignRows(c.rows, [](int i, DictionaryGrid::Row& row) {
            row[0] = FromWx(wxString::Format("English text number %d", i + 1));
        });
        EXPECT_TRUE(fits(c.largest));
        EXPECT_EQ(m_grid->GetRowLabelSize() > layoutWidth, c.wider);
        EXPECT_GE(m_grid->GetRowLabelSize(), layoutWidth);
    }
    // Rows appended by Tab and removed by Delete move the width too.
    m_grid->AssignRows(99999, [](int, DictionaryGrid::Row&) {});
    GoTo(99999, 4);
    Key(WXK_TAB);
    ASSERT_EQ(m_grid->GetRowCount(), 100000);
    EXPECT_TRUE(fits("100000"));
    EXPECT_GT(m_grid->GetRowLabelSize(), layoutWidth);
    m_grid->SelectRow(99999);
    Key(WXK_DELETE);
    ASSERT_EQ(m_grid->GetRowCount(), 99999);
    EXPECT_EQ(m_grid->GetRowLabelSize(), layoutWidth);

    // A million rows, at the end: the last number whole (looked at in the screenshot).
    m_grid->AssignRows(1000000, [](int i, DictionaryGrid::Row& row) {
        row[0] = FromWx(wxString::Format("English text number %d", i + 1));
        row[1] = u"画像 フィルター";
    });
    GoTo(1000000, 1);
    m_grid->MakeCellVisible(999999, 0);
    Screenshot("million-rows");
    EXPECT_TRUE(fits("1000000"));
}

TEST_F(GridTextsTest, ALineBreakPastedIntoTheEditorBecomesASpace)
{
    struct Case {
        const char* name;
        std::u16string pasted, stored;
    };
    const Case cases[] = {
        {"LF", u"two\nlines", u"Open two lines"},
        {"CR LF", u"two\r\nlines", u"Open two lines"},
        {"CR, and one at the end", u"a\rb\n", u"Open a b "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetRows({{u"Open", u"", u"", u""}, {u"", u"", u"", u""}});
        {
            wxClipboardLocker clipboard;
            ASSERT_FALSE(!clipboard);
            wxTheClipboard->SetData(new wxTextDataObject(ToWx(c.pasted)));
        }
        GoTo(1, 1);
        wxTextCtrl* editor = OpenEditor();
        ASSERT_NE(editor, nullptr);
        editor->SetInsertionPointEnd();
        m_sim.Text(" ");
        ASSERT_TRUE(WaitUntil([&] { return editor->GetValue() == "Open "; }));
        m_sim.Char('V', wxMOD_CONTROL);
        ASSERT_TRUE(WaitUntil([&] { return editor->GetValue().length() > 5; }));
        EXPECT_EQ(FromWx(editor->GetValue()), c.stored);
        // Enter commits the one line and moves down, as it always did.
        CommitWithEnter();
        EXPECT_EQ(m_grid->GetValueText(1, 1), c.stored);
        EXPECT_EQ(m_grid->GetGridCursorRow(), 1);
        EXPECT_EQ(m_grid->GetRowCount(), 2);
    }
}

TEST(GridHeaderMarks, TheFirstCurrentCellIsThereBeforeAnyPaint)
{
    // wx would choose it only while painting the cells: the headers, painted first, went unmarked.
    auto* frame = new wxFrame(nullptr, wxID_ANY, "marks", wxPoint(0, 0), wxSize(600, 300));
    auto* grid = new DictionaryGrid(frame, 1002, wxPoint(0, 0), wxSize(600, 300));
    grid->SetLabel("IDR_TRANS_GRID");
    grid->Initialise();
    EXPECT_EQ(grid->GetGridCursorRow(), 0);
    EXPECT_EQ(grid->GetGridCursorCol(), 0);
    frame->Destroy();
    EXPECT_TRUE(WaitUntil([] { return wxTopLevelWindows.empty(); }));
}

} // namespace

// The suggestions pane in the real window: it follows the current row, takes its lines from the
// grid and from memory files, and a key puts a line's translation into the row as an edit.
#include "tests/ui/DialogTestSupport.h"

#include "table/DictionaryTable.h"
#include "ui/DialogSettings.h"
#include "ui/DictionaryGrid.h"
#include "ui/DictionaryGridTable.h"
#include "ui/StatusLine.h"
#include "ui/SuggestionsPane.h"
#include "ui/WxText.h"

#include <wx/uiaction.h>

namespace fs = std::filesystem;

namespace {

// The fixture shows the dialog, opens the pane with its key and fills five rows, of which rows 2
// and 4 have no translation. A test moves the grid cursor, waits until the pane's lines belong to
// the new row, then applies a line by key or mouse and looks at the grid. GoToCell and
// GetGridCursorRow count rows from 0, while the text methods and LinesRow count from 1, so
// GoToCell(3, 1) goes to row 4, "Open Files".
class SuggestionsPaneTest : public DialogFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ShowDialog());
        m_pPane = m_pDialog->GetSuggestionsPane();
        ASSERT_NE(m_pPane, nullptr);
        // Hidden until the user shows it; the template's controls keep their places then.
        ASSERT_FALSE(m_pPane->IsShown());
        // Position and size from before the pane is shown are the reference: the window has to
        // grow downwards for the pane, with EXIT staying where it was.
        const wxPoint exitAt = m_pDialog->FindWindow(wxID_OK)->GetPosition();
        const wxSize client = m_pDialog->GetClientSize();
        m_startClient = client;
        Key('M', wxMOD_CONTROL | wxMOD_SHIFT);
        ASSERT_TRUE(WaitUntil([&] { return m_pPane->IsShown(); }));
        EXPECT_EQ(m_pDialog->FindWindow(wxID_OK)->GetPosition(), exitAt);
        EXPECT_GT(m_pDialog->GetClientSize().y, client.y);
        EXPECT_GT(m_pPane->GetPosition().y, exitAt.y);
        const std::vector<std::array<std::u16string, 2>> rows = {
            {u"Save &As...", u"Speichern &unter..."},
            {u"Save As...", u""},
            {u"Open File", u"Datei \u00F6ffnen"},
            {u"Open Files", u""},
            {u"Close", u"Schlie\u00DFen"},
        };
        m_pGrid->SetRowCount(int(rows.size()));
        for (int r = 1; r <= int(rows.size()); ++r) {
            m_pGrid->SetValueText(r, 1, rows[std::size_t(r - 1)][0]);
            m_pGrid->SetValueText(r, 2, rows[std::size_t(r - 1)][1]);
        }
        // Filling the rows counts as a change, so the flag is cleared here; a later IsModified
        // then comes from the applied line.
        m_pGrid->SetModified(false);
        m_pGrid->SetFocus();
    }

    void TearDown() override
    {
        // The settings file is shared by the tests: the pane hidden and the window as it was.
        m_pDialog->ShowSuggestions(false);
        // m_startClient was taken before the pane was shown, so the sizes are equal again once the
        // pane's extra height is gone.
        EXPECT_TRUE(WaitUntil([&] { return m_pDialog->GetClientSize() == m_startClient; }));
        DestroyDialog();
    }

    // Waits for the pane's lines for grid row `row` (from 1) to be those of `count` lines.
    bool WaitForLines(int row, std::size_t count)
    {
        // The row is compared as well as the count, since lines left from the previous row could
        // have the same count: rows 2 and 4 both get one line.
        return WaitUntil([&] { return m_pPane->LinesRow() == row && m_pPane->Lines().size() == count; });
    }

    void Key(int key, int modifiers)
    {
        wxUIActionSimulator sim;
        sim.Char(key, modifiers);
    }

    SuggestionsPane* m_pPane = nullptr;
    wxSize m_startClient;
};

TEST_F(SuggestionsPaneTest, FollowsTheCurrentRowWithOtherRowsAndAppliesALineAsOneEdit)
{
    // Row 2 is "Save As...". It differs from row 1 by the "&" alone, which costs nothing in the
    // score: 100.
    m_pGrid->GoToCell(1, 1);
    ASSERT_TRUE(WaitForLines(2, 1));
    // Its own row is no suggestion; untranslated rows neither.
    EXPECT_EQ(m_pPane->Lines()[0].english, u"Save &As...");
    EXPECT_EQ(m_pPane->Lines()[0].score, 100);
    EXPECT_EQ(m_pPane->Lines()[0].origin, u"");

    m_pGrid->GoToCell(3, 1);
    ASSERT_TRUE(WaitForLines(4, 1));
    EXPECT_EQ(m_pPane->Lines()[0].translated, u"Datei \u00F6ffnen");

    Key('1', wxMOD_CONTROL);
    ASSERT_TRUE(WaitUntil([&] { return m_pGrid->GetValueText(4, 2) == u"Datei \u00F6ffnen"; }));
    EXPECT_TRUE(m_pGrid->IsModified());
    // The cursor stays on the row after Ctrl+1; Alt+1 in the next test applies the line and moves
    // on.
    EXPECT_EQ(m_pGrid->GetGridCursorRow(), 3);
    // The translated row now is a suggestion for the others.
    m_pGrid->GoToCell(2, 1);
    ASSERT_TRUE(WaitForLines(3, 1));
    EXPECT_EQ(m_pPane->Lines()[0].english, u"Open Files");

    // A single Undo takes back both the text and the modified state, so applying a line has to be
    // one step.
    ASSERT_TRUE(m_pGrid->Undo());
    EXPECT_EQ(m_pGrid->GetValueText(4, 2), u"");
    EXPECT_FALSE(m_pGrid->IsModified());
}

TEST_F(SuggestionsPaneTest, AltDigitAppliesAndGoesOnToTheNextUntranslatedRowWrapping)
{
    // Rows 2 and 4 are untranslated. Once row 4 is filled, the next gap lies above it, so the
    // search wraps to row 2, which is cursor row 1, and the status line says so.
    m_pGrid->GoToCell(3, 1);
    ASSERT_TRUE(WaitForLines(4, 1));
    Key('1', wxMOD_ALT);
    ASSERT_TRUE(WaitUntil([&] { return m_pGrid->GetGridCursorRow() == 1; }));
    EXPECT_EQ(m_pGrid->GetValueText(4, 2), u"Datei \u00F6ffnen");
    EXPECT_TRUE(m_pDialog->GetStatusLine()->GetLabelText().Contains("continued from the top"));
    ASSERT_TRUE(WaitForLines(2, 1));

    Key(WXK_UP, wxMOD_ALT); // the only untranslated row left: round to itself
    EXPECT_TRUE(WaitUntil([&] { return m_pGrid->GetGridCursorRow() == 1; }));
    // Ctrl+1 fills row 2, the last gap, so the following Alt+Down finds no row to go to.
    Key('1', wxMOD_CONTROL);
    ASSERT_TRUE(WaitUntil([&] { return !m_pGrid->GetValueText(2, 2).empty(); }));
    Key(WXK_DOWN, wxMOD_ALT);
    EXPECT_TRUE(
        WaitUntil([&] { return m_pDialog->GetStatusLine()->GetLabelText().Contains("Every row has a translation"); }));
}

TEST_F(SuggestionsPaneTest, EnterAndADoubleClickOnALineApplyIt)
{
    m_pGrid->GoToCell(1, 1);
    ASSERT_TRUE(WaitForLines(2, 1));
    // Enter goes to the window with the focus, so the pane must have it before the key is sent.
    m_pPane->SetFocus();
    ASSERT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == m_pPane; }));
    Key(WXK_RETURN, wxMOD_NONE);
    ASSERT_TRUE(WaitUntil([&] { return m_pGrid->GetValueText(2, 2) == u"Speichern &unter..."; }));
    EXPECT_TRUE(m_pPane->IsShown()) << "Enter in the pane is no button's";

    m_pGrid->GoToCell(3, 1);
    ASSERT_TRUE(WaitForLines(4, 1));
    const wxRect line = m_pPane->GetItemRect(0);
    wxUIActionSimulator sim;
    // The simulator moves the mouse in screen coordinates, so the middle of the line is converted
    // from the pane's own.
    const wxPoint at = m_pPane->ClientToScreen(line.GetPosition() + wxPoint(line.width / 2, line.height / 2));
    WaitOutDoubleClickTime(at);
    sim.MouseMove(at);
    DoubleClickHere();
    EXPECT_TRUE(WaitUntil([&] { return m_pGrid->GetValueText(4, 2) == u"Datei \u00F6ffnen"; }));
}

TEST_F(SuggestionsPaneTest, MemoryFilesAddSuggestionsWithTheirNameAndAreRemembered)
{
    TempFolder folder;
    const fs::path memory = fs::path(folder.Path()) / "memory.csv";
    // For row 5, "Close", one line is expected: the file's entry of the same text, not "Close all"
    // and not the row's own translation.
    WriteDictionary(memory, {{u"Close all", u"Alle schlie\u00DFen", u"", u""}, {u"Close", u"Zumachen", u"", u""}});
    const fs::path broken = fs::path(folder.Path()) / "missing.csv";
    m_pPane->AddMemoryFile(FromWx(wxString::FromUTF8(memory.string())));
    // The file is not yet taken in when AddMemoryFile returns, so its lines are asked for after
    // IsBusy has turned false.
    ASSERT_TRUE(WaitUntil([&] { return !m_pPane->IsBusy(); }));
    m_pGrid->GoToCell(4, 1);
    ASSERT_TRUE(WaitForLines(5, 1));
    EXPECT_EQ(m_pPane->Lines()[0].translated, u"Zumachen");
    EXPECT_EQ(m_pPane->Lines()[0].origin, u"memory.csv");
    ASSERT_EQ(m_pPane->MemoryFiles().size(), 1u);
    EXPECT_EQ(m_pPane->AddMemoryFile(FromWx(wxString::FromUTF8(memory.string()))),
              SuggestionsPane::MemoryAdded::AlreadyListed);
    EXPECT_EQ(m_pPane->MemoryFiles().size(), 1u);
    // A new DialogSettings object is asked, so the name must have reached the settings and not
    // just the pane's list.
    const wxArrayString remembered = DialogSettings().GetMemoryFiles();
    ASSERT_EQ(remembered.size(), 1u);
    EXPECT_EQ(remembered[0], wxString::FromUTF8(memory.string()));

    // A file that cannot be read is told and not kept.
    m_pPane->AddMemoryFile(FromWx(wxString::FromUTF8(broken.string())));
    // The message comes up while the wait handles events, so the wait itself stands inside
    // wxTEST_DIALOG.
    wxTEST_DIALOG(EXPECT_TRUE(WaitUntil([&] { return !m_pPane->IsBusy(); })),
                  ExpectMessage(wxString(IDS_MEMORY_FAILED) + "\n" + wxString::FromUTF8(broken.string()) +
                                ": No such file or directory"));
    EXPECT_EQ(m_pPane->MemoryFiles().size(), 1u);

    EXPECT_EQ(DialogSettings().GetMemoryFiles().size(), 1u) << "a file that failed is not remembered";
    m_pPane->RemoveMemoryFile(0);
    EXPECT_TRUE(DialogSettings().GetMemoryFiles().empty());
    // The cursor is already on row 5, so it leaves and comes back to make the row change. Without
    // the memory file no line is left for it.
    m_pGrid->GoToCell(0, 1);
    m_pGrid->GoToCell(4, 1);
    EXPECT_TRUE(WaitForLines(5, 0));
}

} // namespace

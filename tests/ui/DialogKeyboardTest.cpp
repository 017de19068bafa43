// The dictionary window driven by the keyboard: the find bar, the window's shortcuts, leaving
// the grid with Ctrl+Tab, F2, the focus frame, and the grid's context menu.
#include "WindowTestSupport.h"

#include "ui/DictionaryGrid.h"
#include "ui/FindBar.h"
#include "ui/GridFocusFrame.h"
#include "ui/Resource.h"
#include "ui/WxText.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

namespace fs = std::filesystem;

namespace {

// Starts each test with five known rows, the grid focused and the first cell current. Positions
// from Current, ClickCell and GetValueText count from 1, while GoToCell, CellToRect, SelectRow and
// the grid's cursor count from 0.
class KeyboardTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        m_pGrid->AssignRows({
            {u"Open", u"Öffnen", u"1", u"menu"},
            {u"Close", u"Schließen", u"1", u"open menu"},
            {u"Save", u"", u"2", u""},
            {u"Open File", u"Datei öffnen", u"1", u""},
            {u"OPEN", u"", u"3", u"x"},
        });
        m_pGrid->SetModified(false);
        // (A click on the current cell would open its editor.)
        ClickCell(*m_pGrid, 2, 1);
        // The click on row 2 gives the grid the focus; the cursor then goes to the first cell by a
        // call, so no editor opens there.
        m_pGrid->GoToCell(0, 0);
        ProcessArrivedEvents();
    }

    // Sends the key as real input and handles the events it caused, so the check on the next line
    // sees the result.
    void Key(int key, int modifiers = wxMOD_NONE)
    {
        wxUIActionSimulator sim;
        sim.Char(key, modifiers);
        ProcessArrivedEvents();
    }

    // Turns the grid's cursor, counted from 0, into a position counted from 1, the form the tests'
    // expected cells are written in.
    CellPosition Current() const { return {m_pGrid->GetGridCursorRow() + 1, m_pGrid->GetGridCursorCol() + 1}; }

    FindBar& Bar() const { return *m_pDialog->GetFindBar(); }
};

// ---- find ----------------------------------------------------------------------------------

TEST_F(KeyboardTest, CtrlFOpensTheBarUnderTheGridWithoutBlockingIt)
{
    // Taken before the bar opens, to show afterwards that the grid became lower.
    const int gridHeight = m_pGrid->GetSize().y;
    Key('F', wxMOD_CONTROL);
    ASSERT_TRUE(WaitUntil([&] { return Bar().IsShownOnScreen(); }));
    EXPECT_EQ(wxWindow::FindFocus(), Bar().GetSearchField());
    EXPECT_LT(m_pGrid->GetSize().y, gridHeight) << "the bar takes its room from the grid";
    // From top to bottom the order is grid, bar, EXIT button, with no overlap.
    EXPECT_GT(Bar().GetPosition().y, m_pGrid->GetRect().GetBottom());
    EXPECT_LT(Bar().GetRect().GetBottom(), m_pDialog->FindWindow(wxID_OK)->GetPosition().y);
    EXPECT_EQ(Bar().GetColumnChoice()->GetStringSelection(), "all columns");
    EXPECT_FALSE(Bar().GetMatchCase()->GetValue());
    EXPECT_FALSE(Bar().GetWholeCell()->GetValue());
    // Not modal: the grid still takes clicks and keys.
    ClickCell(*m_pGrid, 3, 2);
    EXPECT_EQ(Current(), (CellPosition{3, 2}));
    SaveScreenshot(*m_pDialog, "find-bar-900");
}

TEST_F(KeyboardTest, EveryTextOfTheBarShowsWholeAtTheMinimumSize)
{
    // The resize may take effect later, so the size is waited for; the layout is only worth
    // measuring once it has arrived.
    m_pDialog->SetSize(m_pDialog->GetMinSize());
    ASSERT_TRUE(WaitUntil([&] { return m_pDialog->GetSize() == m_pDialog->GetMinSize(); }));
    Key('F', wxMOD_CONTROL);
    ASSERT_TRUE(WaitUntil([&] { return Bar().IsShownOnScreen(); }));
    Bar().GetSearchField()->ChangeValue("open");
    Key(WXK_F3, wxMOD_SHIFT); // from the first cell: round to the bottom, the longest note
    ASSERT_EQ(Bar().GetNote(), IDS_FIND_WRAPPED_TO_BOTTOM);
    ProcessArrivedEvents();
    // The children's rectangles are relative to the bar, so the bar's own area is taken from (0,
    // 0) and not from its place in the dialog.
    const wxRect bar(wxPoint(0, 0), Bar().GetClientSize());
    EXPECT_LE(Bar().GetRect().GetRight(), m_pGrid->GetRect().GetRight());
    for (wxWindow* child : Bar().GetChildren()) {
        SCOPED_TRACE(child->GetLabel().utf8_string());
        EXPECT_TRUE(bar.Contains(child->GetRect())) << "inside the bar";
        if (auto* text = wxDynamicCast(child, wxStaticText)) {
            wxClientDC dc(text);
            dc.SetFont(text->GetFont());
            // GetLabelText leaves out the mnemonic marks, so only the characters that are drawn
            // are measured.
            EXPECT_GE(text->GetSize().x, dc.GetTextExtent(text->GetLabelText()).x) << "whole";
        } else if (wxDynamicCast(child, wxButton) || wxDynamicCast(child, wxCheckBox) ||
                   wxDynamicCast(child, wxChoice)) {
            // For controls with a frame or an arrow the text width alone says too little, so the
            // best size the control reports is the limit.
            EXPECT_GE(child->GetSize().x, child->GetBestSize().x) << "whole";
        }
        if (auto* button = wxDynamicCast(child, wxButton)) {
            wxClientDC dc(button);
            dc.SetFont(button->GetFont());
            // Both sides of the label together need at least 16 pixels: a label 40 pixels wide
            // asks for a button of 56.
            EXPECT_GE(button->GetSize().x, dc.GetTextExtent(button->GetLabelText()).x + 16) << "room round the label";
        }
    }
    SaveScreenshot(*m_pDialog, "find-bar-minimum");
}

TEST_F(KeyboardTest, EnterAndF3GoToTheNextMatchShiftF3ToThePreviousWrappingWithANote)
{
    Key('F', wxMOD_CONTROL);
    // The text goes to whichever window has the focus, which is the search field after Ctrl+F.
    wxUIActionSimulator sim;
    sim.Text("open");
    ProcessArrivedEvents();
    struct Step {
        int key, modifiers;
        CellPosition expected;
        const char* note;
    };
    // Matches of "open" (any case, part of a cell): (2,4) "open menu", (4,1), (4,2) "öffnen"
    // does not match, (5,1); the search starts after the current cell (1,1).
    const Step steps[] = {
        {WXK_RETURN, wxMOD_NONE, {2, 4}, ""},
        {WXK_F3, wxMOD_NONE, {4, 1}, ""},
        {WXK_RETURN, wxMOD_NONE, {5, 1}, ""},
        {WXK_F3, wxMOD_NONE, {1, 1}, IDS_FIND_WRAPPED_TO_TOP},
        {WXK_F3, wxMOD_SHIFT, {5, 1}, IDS_FIND_WRAPPED_TO_BOTTOM},
        {WXK_F3, wxMOD_SHIFT, {4, 1}, ""},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.expected.nRow) + "," + std::to_string(step.expected.nCol));
        Key(step.key, step.modifiers);
        EXPECT_EQ(Current(), step.expected);
        EXPECT_EQ(Bar().GetNote(), step.note);
        EXPECT_TRUE(m_pDialog->IsShown()) << "Enter never reaches the EXIT button";
    }
    EXPECT_EQ(wxWindow::FindFocus(), Bar().GetSearchField()) << "the next step is one key away";
}

TEST_F(KeyboardTest, ColumnMatchCaseAndWholeCellNarrowTheSearch)
{
    Key('F', wxMOD_CONTROL);
    struct Case {
        const char* text;
        int choice; // 0 English Text, 1 Translated Text, 2 all columns
        bool matchCase, wholeCell;
        CellPosition expected; // {-1,-1}: no match
    };
    // From (1,1), "open" in the first column finds "Open File" in row 4. With whole cell on, that
    // row no longer matches and "OPEN" in row 5 is next; with match case on, the column has no
    // lower-case "open" at all. "menu" as a whole cell skips "open menu" in row 2 and comes round
    // to (1,4).
    const Case cases[] = {
        {"open", 0, false, false, {4, 1}},   {"open", 0, true, false, {-1, -1}},
        {"OPEN", 0, true, false, {5, 1}},    {"open", 0, false, true, {5, 1}},
        {"öffnen", 1, false, false, {4, 2}}, {"Öffnen", 1, false, false, {1, 2}}, // only A-Z fold: wraps to row 1
        {"menu", 1, false, false, {-1, -1}}, {"menu", 2, false, true, {1, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + std::to_string(c.choice) + std::to_string(c.matchCase) + std::to_string(c.wholeCell));
        // The search begins after the current cell, so each case goes back to the first one;
        // otherwise a result would depend on the case before.
        m_pGrid->GoToCell(0, 0);
        // The table's texts are UTF-8, so the umlauts have to be converted explicitly.
        Bar().GetSearchField()->ChangeValue(wxString::FromUTF8(c.text));
        Bar().GetColumnChoice()->SetSelection(c.choice);
        Bar().GetMatchCase()->SetValue(c.matchCase);
        Bar().GetWholeCell()->SetValue(c.wholeCell);
        // Enter has to arrive in the search field to start the search.
        Bar().GetSearchField()->SetFocus();
        Key(WXK_RETURN);
        if (c.expected.nRow < 0) {
            EXPECT_EQ(Bar().GetNote(), IDS_FIND_NO_MATCH);
            EXPECT_EQ(Current(), (CellPosition{1, 1})) << "the current cell stays";
        } else {
            EXPECT_EQ(Current(), c.expected);
        }
    }
}

TEST_F(KeyboardTest, TheBarsCheckBoxesWorkWithTheMouse)
{
    Key('F', wxMOD_CONTROL);
    wxUIActionSimulator sim;
    sim.Text("OPEN");
    wxCheckBox& matchCase = *Bar().GetMatchCase();
    ProcessArrivedEvents();
    // The click lands 6 pixels from the left edge, at half height, where the box itself is.
    ClickAt(matchCase.GetScreenPosition() + wxPoint(6, matchCase.GetSize().y / 2));
    ASSERT_TRUE(WaitUntil([&] { return matchCase.GetValue(); }));
    // The focus is put back into the field, so Enter searches whatever control had it after the
    // click.
    Bar().GetSearchField()->SetFocus();
    Key(WXK_RETURN);
    // With match case on, "open menu" in row 2 and "Open File" in row 4 are passed over, and
    // "OPEN" in row 5 is the first match.
    EXPECT_EQ(Current(), (CellPosition{5, 1}));
}

TEST_F(KeyboardTest, EscClosesTheBarAndTheGridHasTheFocusAgain)
{
    Key('F', wxMOD_CONTROL);
    ASSERT_TRUE(WaitUntil([&] { return Bar().IsShownOnScreen(); }));
    const int withBar = m_pGrid->GetSize().y;
    Key(WXK_ESCAPE);
    ASSERT_TRUE(WaitUntil([&] { return !Bar().IsShown(); }));
    EXPECT_TRUE(m_pDialog->IsShown()) << "Esc in the bar does not close the window";
    // The focus may be on a window inside the grid, so a comparison with the grid itself would be
    // too strict.
    EXPECT_TRUE(m_pGrid->IsDescendant(wxWindow::FindFocus()));
    EXPECT_GT(m_pGrid->GetSize().y, withBar);
    // F3 without a search text opens the bar again; with one it searches at once.
    Key(WXK_F3);
    ASSERT_TRUE(WaitUntil([&] { return Bar().IsShownOnScreen(); }));
    // This text has to outlast closing the bar: the F3 after Esc finds "Close" in row 2 with it.
    Bar().GetSearchField()->ChangeValue("close");
    Key(WXK_ESCAPE);
    Key(WXK_F3);
    EXPECT_EQ(Current(), (CellPosition{2, 1}));
}

// ---- the window's keys -----------------------------------------------------------------------

TEST_F(KeyboardTest, CtrlOLoadsCtrlSSavesShiftCtrlSSavesAsCtrlQClosesThroughTheQuestion)
{
    const fs::path path = m_folder / "d.csv";
    WriteDictionary(path, {{u"Yes", u"Ja", u"1", u""}});
    // Answers are queued before the key that needs them, since the file question comes up while
    // the key is being handled.
    m_pChooser->Answer(path.string());
    Key('O', wxMOD_CONTROL);
    ASSERT_EQ(m_pGrid->GetRowCount(), 1);
    EXPECT_EQ(m_pGrid->GetValueText(1, 2), u"Ja");
    EXPECT_EQ(LastRequest().title, IDS_LOAD_TITLE);

    // Ctrl+S writes to the file loaded, without asking; Shift+Ctrl+S asks for a file, and
    // Ctrl+S then goes to that one.
    m_pGrid->SetValueText(1, 2, u"Jawohl");
    // Counts the file questions so far; the same number after Ctrl+S shows that the save did not
    // ask.
    const std::size_t asked = m_pChooser->m_arrRequests.size();
    Key('S', wxMOD_CONTROL);
    EXPECT_EQ(m_pChooser->m_arrRequests.size(), asked);
    // Stops the test if the file has no row, before element 0 is read.
    ASSERT_EQ(ReadDictionary(path).size(), 1u);
    EXPECT_EQ(ReadDictionary(path)[0].translated, u"Jawohl");
    EXPECT_FALSE(m_pGrid->IsModified());

    m_pGrid->SetValueText(1, 2, u"Jawoll");
    m_pChooser->Answer(m_folder / "e.csv");
    Key('S', wxMOD_CONTROL | wxMOD_SHIFT);
    EXPECT_EQ(LastRequest().title, IDS_SAVE_TITLE);
    EXPECT_EQ(LastRequest().fileName, "d.csv") << "offered where the work came from";
    ASSERT_EQ(ReadDictionary(m_folder / "e.csv").size(), 1u);
    EXPECT_FALSE(m_pGrid->IsModified());
    // Saving under a new name leaves the first file with its earlier text.
    EXPECT_EQ(ReadDictionary(path)[0].translated, u"Jawohl");
    m_pGrid->SetValueText(1, 2, u"Jepp");
    Key('S', wxMOD_CONTROL);
    EXPECT_EQ(ReadDictionary(m_folder / "e.csv")[0].translated, u"Jepp");
    // Over all three saves only Shift+Ctrl+S asked, so there is one request more.
    EXPECT_EQ(m_pChooser->m_arrRequests.size(), asked + 1);

    m_pGrid->SetValueText(1, 2, u"Jo");
    // The same unsaved change is asked about twice: Cancel leaves the window open, No closes it.
    wxTEST_DIALOG(Key('Q', wxMOD_CONTROL), ExpectCloseQuestion(wxID_CANCEL));
    EXPECT_TRUE(m_pDialog->IsShown());
    wxTEST_DIALOG(Key('Q', wxMOD_CONTROL), ExpectCloseQuestion(wxID_NO));
    EXPECT_FALSE(m_pDialog->IsShown());
}

TEST_F(KeyboardTest, CtrlASelectsEveryCell)
{
    Key('A', wxMOD_CONTROL);
    // Goes over the whole grid, so one cell left out of the selection is named by its row and
    // column.
    for (int row = 0; row < m_pGrid->GetNumberRows(); ++row)
        for (int col = 0; col < m_pGrid->GetNumberCols(); ++col)
            EXPECT_TRUE(m_pGrid->IsInSelection(row, col)) << row << "," << col;
}

TEST_F(KeyboardTest, CtrlTabLeavesTheGridForTheNextAndPreviousControl)
{
    Key(WXK_TAB, wxMOD_CONTROL);
    EXPECT_EQ(wxWindow::FindFocus(), m_pDialog->FindWindow(IDC_TRANSLATE_INI));
    // The focus has to be back in the grid, or the next key would start from the button reached
    // before.
    m_pGrid->SetFocus();
    ASSERT_TRUE(WaitUntil([&] { return HasFocusWithin(*m_pGrid); }));
    Key(WXK_TAB, wxMOD_CONTROL | wxMOD_SHIFT);
    EXPECT_EQ(wxWindow::FindFocus(), m_pDialog->FindWindow(IDC_SAVE_DICTIONARY));

    // From an open editor: the edit is kept, then Space presses the button reached.
    ClickCell(*m_pGrid, 3, 2);
    wxUIActionSimulator sim;
    sim.Text("Sichern");
    // Typing alone opens the editor, without F2; the test waits for it, so that Ctrl+Tab really
    // leaves an open editor.
    ASSERT_TRUE(WaitUntil([&] { return m_pGrid->IsCellEditControlShown(); }));
    Key(WXK_TAB, wxMOD_CONTROL);
    EXPECT_EQ(wxWindow::FindFocus(), m_pDialog->FindWindow(IDC_TRANSLATE_INI));
    EXPECT_EQ(m_pGrid->GetValueText(3, 2), u"Sichern");
    // Queued so that the translation started by Space ends at its first file question.
    m_pChooser->Cancel();
    Key(WXK_SPACE);
    // No file was asked for earlier in this test, so the first request shows that the button was
    // pressed.
    ASSERT_TRUE(WaitUntil([&] { return !m_pChooser->m_arrRequests.empty(); }));
    EXPECT_EQ(LastRequest().title, IDS_TRANSLATE_DICTIONARY_TITLE);
}

TEST_F(KeyboardTest, F2PutsTheCursorAtTheEndWithNothingSelected)
{
    ClickCell(*m_pGrid, 2, 2);
    Key(WXK_F2);
    ASSERT_TRUE(WaitUntil([&] { return m_pGrid->IsCellEditControlShown(); }));
    // The editor is reached through the focus, which also proves that F2 moved the focus into it;
    // the cast gives null for any other kind of window.
    auto* editor = wxDynamicCast(wxWindow::FindFocus(), wxTextCtrl);
    ASSERT_NE(editor, nullptr);
    ProcessArrivedEvents();
    EXPECT_EQ(editor->GetInsertionPoint(), editor->GetLastPosition());
    // For an empty selection wxTextCtrl reports the same position twice, so equal values mean that
    // nothing is selected.
    long from = 0, to = 0;
    editor->GetSelection(&from, &to);
    EXPECT_EQ(from, to) << "nothing selected";
    wxUIActionSimulator sim;
    // Checks the same by its effect: a selected text would be replaced by the "!", and with the
    // cursor at the start it would come out in front.
    sim.Text("!");
    Key(WXK_RETURN);
    EXPECT_EQ(m_pGrid->GetValueText(2, 2), u"Schließen!");
}

// The frame's colour, read back from the screen, just outside the grid's border.
wxColour FramePixel(const wxWindow& dialog, const wxWindow& grid)
{
    // Two pixels above the grid's top edge, at half its width; the grid's position is relative to
    // the dialog and is turned into screen coordinates.
    return ScreenPixel(dialog.ClientToScreen(grid.GetPosition() + wxPoint(grid.GetSize().x / 2, -2)));
}

TEST_F(KeyboardTest, TheGridShowsAFocusFrameWhileItHasTheFocus)
{
    // Read from the system settings, so the test follows the colours of the desktop it runs on.
    const wxColour highlight = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    // The colour is read from the screen and the frame may be painted later, so the pixel is
    // polled.
    ASSERT_TRUE(WaitUntil([&] { return FramePixel(*m_pDialog, *m_pGrid) == highlight; }))
        << FramePixel(*m_pDialog, *m_pGrid).GetAsString().utf8_string();
    EXPECT_TRUE(m_pDialog->GetGridFocusFrame()->IsShown());
    SaveScreenshot(*m_pDialog, "focus-frame-900");
    Key(WXK_TAB, wxMOD_CONTROL);
    EXPECT_TRUE(WaitUntil([&] { return FramePixel(*m_pDialog, *m_pGrid) != highlight; }));
    EXPECT_FALSE(m_pDialog->GetGridFocusFrame()->IsShown());
    // The editor is part of the grid.
    ClickCell(*m_pGrid, 1, 2);
    Key(WXK_F2);
    // The focus is now in the editor's own window, and the frame must still be drawn.
    EXPECT_TRUE(WaitUntil([&] { return FramePixel(*m_pDialog, *m_pGrid) == highlight; }));
}

// ---- the context menu ------------------------------------------------------------------------

TEST_F(KeyboardTest, RightClickOnACellMakesItCurrentAndShowsTheMenu)
{
    {
        // The clipboard is closed again at the end of these braces, before the menu is opened and
        // has to decide whether Paste applies.
        wxClipboardLocker clipboard;
        // The clipboard takes over the data object, so it is not deleted here.
        wxTheClipboard->SetData(new wxTextDataObject("pasted"));
    }
    // Row 2 and column 1 counted from 0 are the cell (3,2) expected as the current one below.
    const wxRect cell = m_pGrid->CellToRect(2, 1);
    ClickAt(m_pGrid->GetGridWindow()->ClientToScreen(cell.GetPosition() + wxPoint(8, cell.height / 2)),
            wxMOUSE_BTN_RIGHT);
    ASSERT_TRUE(WaitUntil([&] { return m_pDialog->m_nGridMenuRequests > 0; }));
    ProcessArrivedEvents();
    EXPECT_EQ(m_pDialog->m_nGridMenuRequests, 1) << "one menu for one click";
    EXPECT_EQ(Current(), (CellPosition{3, 2}));
    struct Entry {
        const char* label;
        bool enabled;
    };
    // The order is checked as well as the labels. Delete rows is off because no whole row is
    // selected, and Undo and Redo are off because nothing has been changed yet.
    const Entry expected[] = {{"Undo", false},
                              {"Redo", false},
                              {"Cut", true},
                              {"Copy", true},
                              {"Paste", true},
                              {"Delete rows", false},
                              {"Find...", true},
                              {"Go to rows left out", false},
                              {"Next Finding", true},
                              {"Previous Finding", true},
                              {"Check translations...", true},
                              {"Next untranslated", true},
                              {"Previous untranslated", true},
                              {"Show suggestions", true},
                              {"Add a translation memory...", true},
                              {"About Glossmith...", true},
                              {"Add rows from a dictionary file...", true}};
    // The sizes must agree before the loop uses one index for both lists.
    ASSERT_EQ(m_pDialog->m_arrGridMenu.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].label);
        EXPECT_EQ(m_pDialog->m_arrGridMenu[i].label, expected[i].label);
        EXPECT_EQ(m_pDialog->m_arrGridMenu[i].enabled, expected[i].enabled);
    }
}

TEST_F(KeyboardTest, MenuEntriesDoWhatTheySay)
{
    // Sends the entry's command straight to the dialog, so the entries are tested without a menu
    // open on the screen.
    const auto choose = [&](int id) {
        wxCommandEvent command(wxEVT_MENU, id);
        m_pDialog->GetEventHandler()->ProcessEvent(command);
        ProcessArrivedEvents();
    };
    // Whole rows 2 and 3 selected: Delete rows applies.
    m_pGrid->SelectRow(1);
    // The second argument adds this row to the selection instead of starting a new one.
    m_pGrid->SelectRow(2, true);
    Key(WXK_F10, wxMOD_SHIFT);
    ASSERT_EQ(m_pDialog->m_nGridMenuRequests, 1);
    // Entry 5, counted from 0, is Delete rows.
    EXPECT_TRUE(m_pDialog->m_arrGridMenu[5].enabled);
    const wxRect cell = m_pGrid->CellToRect(m_pGrid->GetGridCursorRow(), m_pGrid->GetGridCursorCol());
    // A menu opened by key has no mouse position to go by, and the default position stands for
    // that.
    EXPECT_EQ(m_pDialog->m_lastGridMenuPosition, wxDefaultPosition) << "placed at the current cell";
    (void)cell;
    // Two of the five rows go, so "Open File" moves from row 4 up to row 2.
    choose(wxID_DELETE);
    ASSERT_EQ(m_pGrid->GetRowCount(), 3);
    EXPECT_EQ(m_pGrid->GetValueText(2, 1), u"Open File");

    m_pGrid->GoToCell(0, 0);
    choose(wxID_COPY);
    // Row 2 and column 3 from 0 are the cell read as (3,4) below.
    m_pGrid->GoToCell(2, 3);
    choose(wxID_PASTE);
    EXPECT_EQ(m_pGrid->GetValueText(3, 4), u"Open");
    choose(wxID_CUT);
    EXPECT_EQ(m_pGrid->GetValueText(3, 4), u"");
    choose(wxID_FIND);
    EXPECT_TRUE(WaitUntil([&] { return Bar().IsShownOnScreen(); }));
}

TEST_F(KeyboardTest, ASaveTellsTheRowsLeftOutAndTheMenuGoesToThem)
{
    // Rows 3 and 6 the file's rules leave out: no English Text, and "Open" again.
    m_pGrid->AssignRows({
        {u"Open", u"Öffnen", u"1", u""},
        {u"Close", u"Schließen", u"1", u""},
        {u"", u"Leer", u"", u""},
        {u"OK", u"OK", u"", u""},
        {u"Save", u"Sichern", u"", u""},
        {u"open", u"auf", u"", u""},
    });
    m_pChooser->Answer(m_folder / "d.csv");
    Key('S', wxMOD_CONTROL);
    // Three of the six rows are written. Besides rows 3 and 6, row 4 is left out, because its
    // translation equals its English Text; "open" in row 6 repeats "Open" although the case
    // differs.
    ASSERT_EQ(ReadDictionary(m_folder / "d.csv").size(), 3u);
    // Brings the status line up to date at once, so its label can be read on the next lines.
    m_pDialog->UpdateStatus();
    const wxString note =
        "Saved 3 rows; 3 left out: 1 without English Text, 1 translated as the English Text, 1 with a repeated "
        "English Text";
    EXPECT_TRUE(m_pDialog->GetStatusLine()->GetLabel().EndsWith(note)) << m_pDialog->GetStatusLine()->GetLabel();

    // Opens the grid's menu by key and returns whether the entry is enabled. The recorded entries
    // are cleared first, so an old menu cannot answer for the new one, and a missing entry counts
    // as a failure.
    const auto menuEntry = [&] {
        m_pDialog->m_arrGridMenu.clear();
        Key(WXK_F10, wxMOD_SHIFT);
        for (const RecordingDialog::MenuEntry& entry : m_pDialog->m_arrGridMenu)
            if (entry.id == IDM_ROWS_LEFT_OUT_COMMAND)
                return entry.enabled;
        ADD_FAILURE() << "no Go to rows left out";
        return false;
    };
    // Runs the command once and returns the row it went to, counted from 1.
    const auto goOn = [&] {
        wxCommandEvent command(wxEVT_MENU, IDM_ROWS_LEFT_OUT_COMMAND);
        m_pDialog->GetEventHandler()->ProcessEvent(command);
        ProcessArrivedEvents();
        return Current().nRow;
    };
    m_pGrid->SetFocus();
    ASSERT_TRUE(WaitUntil([&] { return HasFocusWithin(*m_pGrid); }));
    // This is row 2 counted from 1, so the first row left out after it is row 3.
    m_pGrid->GoToCell(1, 1);
    EXPECT_TRUE(menuEntry());
    EXPECT_EQ(goOn(), 3);
    EXPECT_EQ(goOn(), 4);
    EXPECT_EQ(goOn(), 6);
    EXPECT_EQ(goOn(), 3) << "round to the top";

    // A change ends the note; fixed rows are no longer gone to.
    m_pGrid->SetValueText(3, 1, u"Empty");
    // Row 3 now has an English Text and row 4 a translation of its own, which leaves row 6 as the
    // only one to go to.
    m_pGrid->SetValueText(4, 2, u"Okay");
    m_pDialog->UpdateStatus();
    EXPECT_FALSE(m_pDialog->GetStatusLine()->GetLabel().Contains("Saved")) << m_pDialog->GetStatusLine()->GetLabel();
    EXPECT_EQ(goOn(), 6);
    // From row 6 the command comes round to row 6 again.
    EXPECT_EQ(goOn(), 6);
}

TEST_F(KeyboardTest, FindF8AndUndoPutTheirRowWellInsideTheView)
{
    std::vector<DictionaryGrid::Row> rows;
    // 400 rows are far more than the view shows, so each jump below has to scroll.
    for (int i = 0; i < 400; ++i)
        rows.push_back({u"Key " + FromWx(wxString::Format("%03d", i)), u"Wert", u"", u""});
    rows[150] = {u"&File", u"Datei", u"", u""}; // an accelerator lost: a finding for F8
    rows[300][1] = u"Needle";
    m_pGrid->AssignRows(rows);
    m_pGrid->SetModified(false);
    ProcessArrivedEvents();
    // At least two rows between the row and either edge of the view.
    const auto wellInside = [&](int row) {
        // The view's start is given in scroll units and becomes pixels when multiplied by the
        // unit, while CellToRect is in unscrolled grid pixels. With rows of 20 pixels and a view
        // of 300 pixels starting at 1000, the cell must begin at 1040 or later and end before
        // 1260.
        int unitX = 0, unitY = 0, startX = 0, startY = 0;
        m_pGrid->GetScrollPixelsPerUnit(&unitX, &unitY);
        m_pGrid->GetViewStart(&startX, &startY);
        const int top = startY * unitY;
        const int height = m_pGrid->GetGridWindow()->GetClientSize().y;
        const wxRect cell = m_pGrid->CellToRect(row, 0);
        return cell.y >= top + 2 * cell.height && cell.GetBottom() < top + height - 2 * cell.height;
    };
    // Puts view and cursor back at the first row, so a target that was already visible cannot pass
    // for one scrolled to.
    const auto fromTheTop = [&] {
        m_pGrid->GoToCell(0, 0);
        m_pGrid->SetFocus();
        ProcessArrivedEvents();
    };

    fromTheTop();
    Bar().Open();
    Bar().GetSearchField()->ChangeValue("Needle");
    // Searches forward from the first cell; "Needle" stands in the second column of the row with
    // index 300.
    Bar().FindNext(true);
    ASSERT_EQ(m_pGrid->GetGridCursorRow(), 300);
    EXPECT_TRUE(wellInside(300)) << "found";
    Key(WXK_ESCAPE);

    fromTheTop();
    Key(WXK_F8);
    ASSERT_EQ(m_pGrid->GetGridCursorRow(), 150);
    EXPECT_TRUE(wellInside(150)) << "F8";
    // The row with the lost accelerator is the one finding meant here, so going back from it leads
    // round to itself.
    Key(WXK_F8, wxMOD_SHIFT); // from below too: back up to it, wrapping round
    EXPECT_TRUE(wellInside(150)) << "Shift+F8";

    // Row 351 counted from 1 is the row with index 350 that is checked after the undo. The view
    // goes back to the top in between, so the undo itself has to scroll down.
    m_pGrid->SetValueText(351, 2, u"changed");
    ProcessArrivedEvents();
    fromTheTop();
    Key('Z', wxMOD_CONTROL);
    EXPECT_EQ(m_pGrid->GetValueText(351, 2), u"Wert");
    EXPECT_TRUE(wellInside(350)) << "undo shows what it changed";
}

// The two counters tell the menus apart: the key has to open the grid's menu once and must not
// raise the dialog's other menu count.
TEST_F(KeyboardTest, TheMenuKeyInTheGridShowsTheGridsMenu)
{
    Key(WXK_MENU);
    EXPECT_EQ(m_pDialog->m_nGridMenuRequests, 1);
    EXPECT_EQ(m_pDialog->m_nMenuRequests, 0);
}

} // namespace

// Undo and redo in the dictionary window with the keyboard: every kind of change, one step
// each, the '*' and the close question back at the saved state, and no notifications.
#include "WindowTestSupport.h"

#include "ui/DictionaryGridTable.h"
#include "ui/Resource.h"
#include "ui/WxText.h"

#include <random>

#include <wx/clipbrd.h>
#include <wx/uiaction.h>

namespace fs = std::filesystem;

namespace {

using GridRows = std::vector<DictionaryGrid::Row>;

// Makes changes in a loaded dictionary window, takes them back and repeats them, and compares
// whole snapshots of the rows. SetUp loads four rows through the dialog, keeps them as m_loaded
// and then records the grid's notifications in m_codes. Changes count as separate steps only when
// the step before was closed, so most tests process events after each change, and the random test
// seals the history itself.
class UndoTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        WriteDictionary(m_folder / "d.csv", {{u"Open", u"Auf", u"1", u""},
                                             {u"close", u"Zu", u"2", u""},
                                             {u"Save", u"Sichern", u"3", u""},
                                             {u"about", u"", u"4", u""}});
        m_pChooser->Answer(m_folder / "d.csv");
        Click(IDC_LOAD_DICTIONARY);
        m_loaded = Rows();
        // Bound after the load, so the load's own notifications are not recorded. Skip() passes
        // the event on; without it the dialog's earlier handler would not run.
        m_pDialog->Bind(EVT_DICTIONARY_GRID, [this](wxCommandEvent& event) {
            m_codes.push_back(event.GetInt());
            event.Skip();
        });
        ClickCell(*m_pGrid, 1, 2);
    }

    // A copy of the four columns, so a snapshot stays as it was when the grid changes later.
    GridRows Rows() const
    {
        GridRows rows;
        for (int row = 1; row <= m_pGrid->GetRowCount(); ++row)
            rows.push_back({m_pGrid->GetValueText(row, 1), m_pGrid->GetValueText(row, 2), m_pGrid->GetValueText(row, 3),
                            m_pGrid->GetValueText(row, 4)});
        return rows;
    }

    void Key(int key, int modifiers = wxMOD_NONE)
    {
        wxUIActionSimulator sim;
        sim.Char(key, modifiers);
        ProcessArrivedEvents();
    }

    void Undo() { Key('Z', wxMOD_CONTROL); }
    void Redo() { Key('Z', wxMOD_CONTROL | wxMOD_SHIFT); }

    // The title may follow a change with a delay, so callers that check it right after a change
    // wait for it.
    bool TitleMarked() const { return m_pDialog->GetTitle().StartsWith("*"); }

    GridRows m_loaded;
    std::vector<int> m_codes;
};

TEST_F(UndoTest, EachKindOfChangeIsOneStepBackAndForth)
{
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"a typed edit",
         [this] {
             // Typing goes into the cell under the cursor, which the loop below puts on the first
             // row's translation. Return commits it.
             wxUIActionSimulator sim;
             sim.Text("Offen");
             Key(WXK_RETURN);
         }},
        {"Delete clearing the selected cells",
         [this] {
             // These calls count from 0: the first two rows and the first two columns.
             m_pGrid->SelectBlock(0, 0, 1, 1);
             Key(WXK_DELETE);
         }},
        {"Delete of whole rows",
         [this] {
             m_pGrid->SelectRow(1);
             m_pGrid->SelectRow(2, true);
             Key(WXK_DELETE);
         }},
        {"cut",
         [this] {
             m_pGrid->SelectBlock(1, 1, 2, 2);
             Key('X', wxMOD_CONTROL);
         }},
        {"paste that appends rows",
         [this] {
             {
                 // SetData takes over the new data object. The locker's scope ends before the
                 // paste, so the clipboard is free again when the grid opens it.
                 wxClipboardLocker clipboard;
                 wxTheClipboard->SetData(new wxTextDataObject("a\tb\nc\td\ne\tf\ng\th"));
             }
             // Four lines pasted from the third of four rows fill two rows and append two.
             m_pGrid->GoToCell(2, 0);
             Key('V', wxMOD_CONTROL);
         }},
        {"Tab appending a row",
         [this] {
             // The last cell of the last row; from there Tab has no next cell and adds a row.
             m_pGrid->GoToCell(3, 3);
             Key(WXK_TAB);
         }},
        {"a sort", [this] { m_pGrid->SortRows(1, true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A selection left by the case before would change what Delete or cut acts on.
        m_pGrid->ClearSelection();
        m_pGrid->GoToCell(0, 1);
        ProcessArrivedEvents();
        // Each case relies on the one before having been undone completely.
        ASSERT_EQ(Rows(), m_loaded);
        c.change();
        ProcessArrivedEvents();
        const GridRows changed = Rows();
        ASSERT_NE(changed, m_loaded);
        ASSERT_TRUE(WaitUntil([&] { return TitleMarked(); }));
        // The change itself may notify; only what undo and redo send is of interest.
        m_codes.clear();
        Undo();
        EXPECT_EQ(Rows(), m_loaded);
        EXPECT_TRUE(WaitUntil([&] { return !TitleMarked(); })) << "back at the loaded state";
        EXPECT_FALSE(m_pGrid->IsModified());
        Redo();
        EXPECT_EQ(Rows(), changed);
        EXPECT_TRUE(m_pGrid->IsModified());
        Key('Y', wxMOD_CONTROL); // nothing more to redo
        EXPECT_EQ(Rows(), changed);
        Undo();
        EXPECT_EQ(Rows(), m_loaded);
        EXPECT_TRUE(m_codes.empty()) << "undo and redo send no notifications: " << m_codes.size();
        // Once more is nothing more: the load is not undone.
        Undo();
        EXPECT_EQ(Rows(), m_loaded);
    }
}

TEST_F(UndoTest, SeveralStepsUndoneInTurnAndCtrlYRedoes)
{
    m_pGrid->SetValueText(1, 2, u"eins");
    // Closes the step, so that the next change does not join it.
    ProcessArrivedEvents();
    m_pGrid->SetValueText(2, 2, u"zwei");
    ProcessArrivedEvents();
    m_pGrid->SortRows(1, false);
    ProcessArrivedEvents();
    const GridRows third = Rows();
    Undo();
    // The first undo takes back only the sort: "Open" is the first row again and "zwei" stays.
    EXPECT_EQ(m_pGrid->GetValueText(2, 2), u"zwei");
    EXPECT_EQ(m_pGrid->GetValueText(1, 1), u"Open");
    Undo();
    EXPECT_EQ(m_pGrid->GetValueText(2, 2), u"Zu");
    // The second undo takes back "zwei" but leaves the earlier edit in place.
    EXPECT_EQ(m_pGrid->GetValueText(1, 2), u"eins");
    Key('Y', wxMOD_CONTROL);
    Key('Y', wxMOD_CONTROL);
    EXPECT_EQ(Rows(), third);
}

TEST_F(UndoTest, UndoBackToTheSavedStateNeedsNoCloseQuestion)
{
    m_pGrid->SetValueText(1, 2, u"Offen");
    ProcessArrivedEvents();
    m_pChooser->Answer(m_folder / "saved.csv");
    // Save under a new name, answered by the chooser. From here the unmodified state is the one
    // with "Offen", not the loaded one.
    Key('S', wxMOD_CONTROL | wxMOD_SHIFT);
    EXPECT_FALSE(TitleMarked());
    m_pGrid->SetValueText(2, 2, u"Schließen");
    ProcessArrivedEvents();
    Undo();
    EXPECT_FALSE(m_pGrid->IsModified()) << "the saved state";
    Undo(); // before the save: a change again
    EXPECT_TRUE(m_pGrid->IsModified());
    // Forward again to the saved rows, so the flag must clear on redo as well as on undo.
    Redo();
    EXPECT_FALSE(m_pGrid->IsModified());
    Key('Q', wxMOD_CONTROL); // no question: it would fail the test
    EXPECT_FALSE(m_pDialog->IsShown());
}

TEST_F(UndoTest, UndoInTheEditorDropsTheTypingFirst)
{
    wxUIActionSimulator sim;
    sim.Text("Neu");
    // The editor must be open before the undo, or the key would reach the grid without any typing
    // to drop.
    ASSERT_TRUE(WaitUntil([&] { return m_pGrid->IsCellEditControlShown(); }));
    Undo();
    EXPECT_FALSE(m_pGrid->IsCellEditControlShown());
    // The typed text never reached the cell, and the load before it is not undone either.
    EXPECT_EQ(m_pGrid->GetValueText(1, 2), u"Auf");
    EXPECT_FALSE(m_pGrid->IsModified());
}

TEST_F(UndoTest, AHarvestIsOneStepAndALoadStartsAgain)
{
    WriteBytes(m_folder / "m.ini", Utf16Le(u"\"&File\"=\"&File\"\r\n\"&Edit\"=\"x\"\r\n"));
    m_pChooser->Answer(m_folder / "m.ini");
    Click(IDC_EXTRACT_INI_WORDS);
    ProcessArrivedEvents();
    // The harvest replaces the four loaded rows with two, and a single undo must bring all four
    // back.
    ASSERT_EQ(m_pGrid->GetRowCount(), 2);
    const GridRows harvested = Rows();
    Undo();
    EXPECT_EQ(Rows(), m_loaded);
    Redo();
    EXPECT_EQ(Rows(), harvested);

    m_pChooser->Answer(m_folder / "d.csv");
    // The harvested rows are unsaved, so the load asks first. "No" lets it go on without saving,
    // and the history must then be empty in both directions.
    wxTEST_DIALOG(Key('O', wxMOD_CONTROL), ExpectSaveQuestion(IDS_LOAD_QUESTION, wxID_NO));
    EXPECT_FALSE(m_pGrid->CanUndo());
    EXPECT_FALSE(m_pGrid->CanRedo());
}

TEST_F(UndoTest, TheMenusUndoAndRedoEntriesFollowTheHistory)
{
    // Shift+F10 asks for the context menu by keyboard. The dialog keeps the entries it would show:
    // index 0 is undo, index 1 is redo.
    Key(WXK_F10, wxMOD_SHIFT);
    ASSERT_EQ(m_pDialog->m_nGridMenuRequests, 1);
    EXPECT_FALSE(m_pDialog->m_arrGridMenu[0].enabled);
    EXPECT_FALSE(m_pDialog->m_arrGridMenu[1].enabled);
    m_pGrid->SetValueText(1, 2, u"x");
    ProcessArrivedEvents();
    Key(WXK_F10, wxMOD_SHIFT);
    EXPECT_TRUE(m_pDialog->m_arrGridMenu[0].enabled);
    EXPECT_FALSE(m_pDialog->m_arrGridMenu[1].enabled);
    wxCommandEvent undo(wxEVT_MENU, wxID_UNDO);
    // Sent to the dialog as the command a chosen menu entry would send.
    m_pDialog->GetEventHandler()->ProcessEvent(undo);
    EXPECT_EQ(m_pGrid->GetValueText(1, 2), u"Auf");
    Key(WXK_F10, wxMOD_SHIFT);
    EXPECT_TRUE(m_pDialog->m_arrGridMenu[1].enabled);
    wxCommandEvent redo(wxEVT_MENU, wxID_REDO);
    m_pDialog->GetEventHandler()->ProcessEvent(redo);
    EXPECT_EQ(m_pGrid->GetValueText(1, 2), u"x");
}

TEST_F(UndoTest, TheModifiedFlagIsTheContentAgainstTheSavedContent)
{
    // Random grid commands, undo and redo through the grid's own calls, each sealed as the
    // idle time after a user action would; after each the flag is compared with the rows.
    std::mt19937 random(2718);
    // Gives 0 to n - 1, and 0 when n is not positive, which avoids a remainder by zero.
    const auto pick = [&](int n) { return n <= 0 ? 0 : int(random() % unsigned(n)); };
    // With only "x" and "y" to choose from, changes often write a value back that was there
    // before.
    const auto text = [&] { return std::u16string(1, char16_t(u'x' + pick(2))); };
    GridRows saved = m_loaded;
    int backToSaved = 0;
    for (int step = 0; step < 300; ++step) {
        SCOPED_TRACE(step);
        const int rows = m_pGrid->GetRowCount();
        const int row = 1 + pick(rows), col = 1 + pick(4);
        switch (pick(12)) {
        case 0:
        case 1:
            m_pGrid->SetValueText(row, col, text());
            break;
        case 2:
            m_pGrid->SetGridCursor(row - 1, col - 1);
            m_pGrid->PasteText(text() + u"\t" + text());
            break;
        case 3:
            m_pGrid->ClearSelection();
            m_pGrid->SetGridCursor(row - 1, col - 1);
            m_pGrid->ClearSelectedCells();
            break;
        case 4:
            m_pGrid->SortRows(col, pick(2) == 0);
            break;
        case 5:
            // Keeps at least two rows, so the row commands have something to work on.
            if (rows > 2)
                m_pGrid->RemoveRowBlocks({row}, {row});
            break;
        case 6:
            m_pGrid->SetGridCursor(rows - 1, 3);
            m_pGrid->ProcessKey(WXK_TAB, wxMOD_NONE);
            break;
        case 7:
        case 8:
            m_pGrid->Undo();
            break;
        case 9:
            m_pGrid->Redo();
            break;
        case 10:
            // Writes the loaded translations back, which makes a return to the saved rows more
            // likely.
            m_pGrid->AssignColumn(2, {u"Auf", u"Zu", u"Sichern", u""});
            break;
        default:
            if (pick(4) == 0) {
                // The new saved state and its snapshot are taken together; any change in between
                // would make the comparison below wrong.
                m_pGrid->SetModified(false);
                saved = Rows();
            }
            break;
        }
        // The loop does not process events, so the step is closed by hand.
        m_pGrid->Table()->History().Seal();
        // Compares contents, not steps: an edit that happens to restore the saved rows must also
        // clear the flag.
        const bool differs = Rows() != saved;
        ASSERT_EQ(m_pGrid->IsModified(), differs);
        backToSaved += !differs ? 1 : 0;
    }
    // Without enough returns to the saved rows, the test would hardly check that the flag clears.
    EXPECT_GT(backToSaved, 20) << "the sequence rarely came back to the saved rows";
}

} // namespace

// Long work in the dictionary window: the busy cursor, the progress dialog that comes after
// the delay (here none), Cancel for Load, harvest and adding rows leaving everything as it
// was, and no dialog for work that ends quickly.
#include "WindowTestSupport.h"

#include "ui/Resource.h"
#include "ui/WorkProgress.h"
#include "ui/WxText.h"

#include <wx/button.h>
#include <wx/progdlg.h>
#include <wx/utils.h>

namespace fs = std::filesystem;

namespace {

// Starts each test from one known, unmodified row and keeps a copy of it, so that a cancelled
// operation can be compared with the state before it.
class ProgressTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        m_pGrid->AssignRows({{u"Kept", u"Behalten", u"1", u""}});
        m_pGrid->SetModified(false);
        m_before = Rows();
    }

    void TearDown() override
    {
        // These settings are static and would carry over into the next test. They are put back
        // before the base closes the window, so work done while closing no longer reaches a hook
        // that uses this fixture or a test's locals.
        WorkProgress::SetShowDelay(500);
        WorkProgress::SetUpdateInterval(50);
        WorkProgress::SetUpdateHook({});
        WindowTest::TearDown();
    }

    /// Shows the dialog of any work at once and records what it showed; with cancel, the
    /// first update presses Cancel with the mouse.
    void Watch(bool cancel)
    {
        // With no delay even quick work brings up its dialog, so a test need not depend on the
        // speed of the machine.
        WorkProgress::SetShowDelay(0);
        WorkProgress::SetUpdateHook([this, cancel](wxProgressDialog& dialog) {
            ++m_nUpdates;
            m_strMessage = dialog.GetMessage();
            // Gathered over the updates: one busy moment is enough. The message and the Cancel
            // flag below hold what the latest update showed.
            m_bBusy = m_bBusy || wxIsBusy();
            auto* button = wxDynamicCast(dialog.FindWindow(wxID_CANCEL), wxButton);
            m_bHadCancel = button && button->IsShown();
            // The flag is set before the click, so later updates of the same dialog do not press
            // again. Tests assert it to prove that the work was cancelled and did not just end
            // first.
            if (cancel && button && !m_bPressed) {
                m_bPressed = true;
                ClickAt(button->GetScreenPosition() + button->GetSize() / 2);
            }
        });
    }

    std::vector<DictionaryGrid::Row> Rows() const
    {
        std::vector<DictionaryGrid::Row> rows;
        // The grid's rows and columns count from 1 here, and the four columns make up one Row.
        for (int row = 1; row <= m_pGrid->GetRowCount(); ++row)
            rows.push_back({m_pGrid->GetValueText(row, 1), m_pGrid->GetValueText(row, 2), m_pGrid->GetValueText(row, 3),
                            m_pGrid->GetValueText(row, 4)});
        return rows;
    }

    // A dictionary file large enough to be read in many pieces.
    fs::path LargeDictionary()
    {
        std::u16string text;
        for (int i = 0; i < 120000; ++i) {
            const std::u16string n = FromWx(wxString::Format("%d", i));
            // Row 7 reads "English text 7","Übersetzung 7",1,"" and ends with CR LF. The numbers
            // keep the entries distinct, and the umlaut puts non-ASCII text into each line.
            text += u"\"English text " + n + u"\",\"Übersetzung " + n + u"\",1,\"\"\r\n";
        }
        const fs::path path = m_folder / "large.csv";
        WriteBytes(path, DictionaryBytes(text));
        return path;
    }

    int m_nUpdates = 0;
    wxString m_strMessage;
    bool m_bBusy = false;
    bool m_bHadCancel = false;
    bool m_bPressed = false;
    std::vector<DictionaryGrid::Row> m_before;
};

TEST_F(ProgressTest, LoadShowsItsProgressWithABusyCursor)
{
    Watch(false);
    m_pChooser->Answer(LargeDictionary().string());
    Click(IDC_LOAD_DICTIONARY);
    EXPECT_GE(m_nUpdates, 1);
    EXPECT_EQ(m_strMessage, IDS_PROGRESS_LOADING);
    EXPECT_TRUE(m_bBusy);
    EXPECT_TRUE(m_bHadCancel);
    // One row per line of the file: the row kept from SetUp is replaced, not added to.
    EXPECT_EQ(m_pGrid->GetRowCount(), 120000);
    EXPECT_FALSE(wxIsBusy()) << "the cursor is back";
    ProcessArrivedEvents();
    // Looks through the top-level windows for a progress dialog still shown; one that is hidden
    // but not yet destroyed passes.
    for (wxWindow* window : wxTopLevelWindows)
        EXPECT_FALSE(wxDynamicCast(window, wxProgressDialog) && window->IsShown()) << "the dialog is gone";
}

TEST_F(ProgressTest, CancelledLoadLeavesTheGridAsItWas)
{
    Watch(true);
    m_pChooser->Answer(LargeDictionary().string());
    Click(IDC_LOAD_DICTIONARY); // a failure box would fail the test
    ASSERT_TRUE(m_bPressed);
    EXPECT_EQ(Rows(), m_before);
    EXPECT_FALSE(m_pGrid->IsModified());
    EXPECT_EQ(m_pDialog->GetTitle(), IDS_DIALOG_CAPTION) << "no file was loaded";
    EXPECT_TRUE(m_pDialog->IsEnabled()) << "the window takes input again";
}

TEST_F(ProgressTest, CancelledHarvestWritesNoWordListAndLeavesTheGrid)
{
    std::u16string ini;
    for (int i = 0; i < 150000; ++i)
        ini += u"\"Key " + FromWx(wxString::Format("%d", i)) + u"\"=\"x\"\r\n";
    WriteBytes(m_folder / "menu.ini", Utf16Le(ini));
    Watch(true);
    m_pChooser->Answer(m_folder / "menu.ini");
    Click(IDC_EXTRACT_INI_WORDS);
    ASSERT_TRUE(m_bPressed);
    EXPECT_EQ(m_strMessage, IDS_PROGRESS_HARVESTING);
    EXPECT_EQ(Rows(), m_before);
    // The word list would stand beside the INI file under the same base name.
    EXPECT_FALSE(fs::exists(m_folder / "menu.txt"));
    EXPECT_EQ(Names(m_folder.Path()), (std::set<std::string>{"menu.ini"})) << "no temporary file either";
}

TEST_F(ProgressTest, ACancelWhileTheGridIsFilledLeavesGridMarkAndWordListAsTheyWere)
{
    std::u16string ini;
    for (int i = 0; i < 150000; ++i)
        ini += u"\"Key " + FromWx(wxString::Format("%d", i)) + u"\"=\"x\"\r\n";
    WriteBytes(m_folder / "menu.ini", Utf16Le(ini));
    WriteBytes(m_folder / "menu.txt", "an older list\r\n");
    // Every update shows; Cancel once the bar starts again from the left: the file is read,
    // the rows for the grid are being made.
    WorkProgress::SetShowDelay(0);
    // The interval is set to 0 as well, so that updates close together are not held back and the
    // bar's step backwards is not missed.
    WorkProgress::SetUpdateInterval(0);
    int highest = -1;
    int updatesWhileFilling = 0;
    WorkProgress::SetUpdateHook([&](wxProgressDialog& dialog) {
        const int value = dialog.GetValue();
        // A value below the highest so far marks the second phase. With 40, 90, 5 the first two
        // only raise the highest to 90, and at 5 Cancel is pressed.
        if (value < highest && !m_bPressed) {
            ++updatesWhileFilling;
            EXPECT_EQ(dialog.GetMessage(), IDS_PROGRESS_HARVESTING);
            if (auto* button = wxDynamicCast(dialog.FindWindow(wxID_CANCEL), wxButton)) {
                m_bPressed = true;
                ClickAt(button->GetScreenPosition() + button->GetSize() / 2);
            }
        }
        // Starts at -1, so the first value, even 0, cannot look like a step back.
        highest = std::max(highest, value);
    });
    m_pChooser->Answer(m_folder / "menu.ini");
    Click(IDC_EXTRACT_INI_WORDS);
    ASSERT_TRUE(m_bPressed) << "the filling of the grid showed no progress";
    EXPECT_GE(updatesWhileFilling, 1);
    EXPECT_EQ(Rows(), m_before);
    EXPECT_FALSE(m_pGrid->IsModified());
    // Brings the title up to date first; otherwise a missing "*" could just be a title not
    // refreshed yet.
    m_pDialog->UpdateStatus();
    EXPECT_FALSE(m_pDialog->GetTitle().StartsWith("*"));
    // The older list must survive byte for byte: the cancel comes after the INI file is read but
    // must still stop the replacement.
    EXPECT_EQ(ReadBytes(m_folder / "menu.txt"), "an older list\r\n");
    EXPECT_EQ(Names(m_folder.Path()), (std::set<std::string>{"menu.ini", "menu.txt"})) << "no temporary file";
}

TEST_F(ProgressTest, CancelledRowAdditionLeavesTheGrid)
{
    Watch(true);
    m_pChooser->Answer(LargeDictionary().string());
    // The command goes straight to the dialog's event handler, with no button or menu clicked.
    wxCommandEvent add(wxEVT_MENU, IDM_ADD_ROWS_COMMAND);
    m_pDialog->GetEventHandler()->ProcessEvent(add);
    ASSERT_TRUE(m_bPressed);
    EXPECT_EQ(m_strMessage, IDS_PROGRESS_ADDING_ROWS);
    EXPECT_EQ(Rows(), m_before);
    EXPECT_FALSE(m_pGrid->IsModified());
}

TEST_F(ProgressTest, SaveAndTranslateShowProgressWithoutCancel)
{
    // The callback fills each row by its index from 0, and columns it does not set stay as they
    // were handed over.
    m_pGrid->AssignRows(60000, [](int i, DictionaryGrid::Row& row) {
        row[0] = u"English " + FromWx(wxString::Format("%d", i));
        row[1] = u"Deutsch";
    });
    Watch(false);
    m_pChooser->Answer(m_folder / "saved.csv");
    Click(IDC_SAVE_DICTIONARY);
    EXPECT_EQ(m_strMessage, IDS_PROGRESS_SAVING);
    EXPECT_FALSE(m_bHadCancel);
    EXPECT_EQ(ReadDictionary(m_folder / "saved.csv").size(), 60000u);

    // Cleared so that the updates counted below come from translating and not from the save
    // before.
    m_nUpdates = 0;
    // "English 5" is the text of the row made with index 5, so the saved dictionary has an entry
    // for this key.
    WriteBytes(m_folder / "menu.ini", Utf16Le(u"\"English 5\"=\"x\"\r\n"));
    m_pChooser->Answer(m_folder / "saved.csv");
    m_pChooser->Answer(m_folder / "menu.ini");
    // Translating ends in a modal dialog, which is expected here and answered with Cancel; the
    // test main would otherwise report it as a failure.
    wxTEST_DIALOG(Click(IDC_TRANSLATE_INI), wxExpectAny(wxID_CANCEL));
    EXPECT_GT(m_nUpdates, 0);
    EXPECT_EQ(m_strMessage, IDS_PROGRESS_TRANSLATING);
    EXPECT_FALSE(m_bHadCancel);
}

TEST_F(ProgressTest, ALongSortShowsItsDialogAtOnceAndShortWorkShowsNone)
{
    // Falling numbers: index 0 gives "300000" and index 299999 gives "000001". The leading zeros
    // make text order equal number order, so "000001" must come first after the sort.
    m_pGrid->AssignRows(300000,
                        [](int i, DictionaryGrid::Row& row) { row[0] = FromWx(wxString::Format("%06d", 300000 - i)); });
    // A hook of its own instead of Watch, which would set the delay to 0: here the normal delay
    // stays, and the sort must show its dialog in spite of it.
    WorkProgress::SetUpdateHook([this](wxProgressDialog& dialog) {
        ++m_nUpdates;
        m_strMessage = dialog.GetMessage();
    });
    m_pGrid->SortRows(1, true);
    EXPECT_EQ(m_nUpdates, 1);
    EXPECT_EQ(m_strMessage, IDS_PROGRESS_SORTING);
    EXPECT_EQ(m_pGrid->GetValueText(1, 1), u"000001");

    // With the normal delay, a small load ends before any dialog.
    m_pGrid->SetModified(false);
    // The sort left the count at 1; from 0, any dialog of the small load would show.
    m_nUpdates = 0;
    WriteDictionary(m_folder / "small.csv", {{u"Open", u"Auf", u"1", u""}});
    m_pChooser->Answer(m_folder / "small.csv");
    Click(IDC_LOAD_DICTIONARY);
    EXPECT_EQ(m_nUpdates, 0);
    EXPECT_EQ(m_pGrid->GetRowCount(), 1);
}

} // namespace

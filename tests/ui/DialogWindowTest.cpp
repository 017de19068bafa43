// The main dialog as a window for a day's work: resizing and maximizing, the remembered place
// and folders, the title and status line, and the Save As suggestion.
#include "DialogTestSupport.h"
#include "WindowTestSupport.h"

#include "ui/DialogSettings.h"
#include "ui/DictionaryGrid.h"
#include "ui/FileChooser.h"
#include "ui/Resource.h"
#include "ui/StatusLine.h"
#include "ui/WxText.h"

#include <fstream>
#include <memory>

#include <wx/display.h>
#include <wx/uiaction.h>

namespace fs = std::filesystem;

namespace {

// ---- resizing --------------------------------------------------------------------------

TEST_F(WindowTest, TheGridTakesTheRoomGainedAndTheButtonsSpreadUnderIt)
{
    // A newly shown dialog is expected at its minimum size, which makes this the base that the
    // gains below are measured from.
    const wxSize minimum = m_pDialog->GetClientSize();
    const wxRect grid = TemplateRect(7, 7, 500, 281);
    EXPECT_EQ(m_pGrid->GetRect(), grid);
    EXPECT_EQ(m_pDialog->GetMinClientSize(), minimum);

    std::vector<int> widths;
    for (int col = 0; col < m_pGrid->GetNumberCols(); ++col)
        widths.push_back(m_pGrid->GetColSize(col));
    // 400 divides evenly by the four gaps between the five buttons, so each gap grows by exactly
    // 100 pixels and the expected places need no rounding.
    const wxSize gained(400, 300);
    m_pDialog->SetClientSize(minimum + gained);
    // The window system may apply a new size later, so the test waits for it. It stops here if the
    // size does not come, as the rectangles below would be measured against the wrong one.
    ASSERT_TRUE(WaitUntil([&] { return m_pDialog->GetClientSize() == minimum + gained; }));
    EXPECT_EQ(m_pGrid->GetRect(), wxRect(grid.GetPosition(), grid.GetSize() + gained));

    struct Case {
        int id;
        int x, y, width, height;
        int gaps; // gaps to the left of the button, each grown by a quarter of the width gained
    };
    // Positions and sizes are in the template's units. EXIT ends at 457 + 50 = 507, the same as
    // the grid at 7 + 500, so with all four gaps grown it moves by the full width gained and stays
    // under the grid's right edge.
    const Case cases[] = {
        {IDC_EXTRACT_INI_WORDS, 7, 294, 138, 14, 0},
        {IDC_TRANSLATE_INI, 161, 294, 99, 14, 1},
        {IDC_LOAD_DICTIONARY, 275, 294, 73, 14, 2},
        {IDC_SAVE_DICTIONARY, 371, 294, 69, 14, 3},
        {wxID_OK, 457, 294, 50, 14, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const wxRect placed = TemplateRect(c.x, c.y, c.width, c.height);
        // The load button, for example, has two gaps to its left and moves 400 * 2 / 4 = 200
        // pixels right and 300 down. The buttons' own sizes do not change.
        EXPECT_EQ(m_pDialog->FindWindow(c.id)->GetRect(),
                  wxRect(placed.GetPosition() + wxPoint(gained.x * c.gaps / 4, gained.y), placed.GetSize()));
    }
    // The EXIT button stays flush with the grid's right edge; the status line is the last line.
    EXPECT_NEAR(m_pDialog->FindWindow(wxID_OK)->GetRect().GetRight(), m_pGrid->GetRect().GetRight(), 1);
    const wxRect status = m_pDialog->GetStatusLine()->GetRect();
    EXPECT_GT(status.y, m_pDialog->FindWindow(wxID_OK)->GetRect().GetBottom());
    EXPECT_LE(status.GetBottom(), m_pDialog->GetClientSize().y);
    EXPECT_EQ(status.width, m_pGrid->GetSize().x);

    // Column widths stay as the layout gives them.
    for (int col = 0; col < m_pGrid->GetNumberCols(); ++col)
        EXPECT_EQ(m_pGrid->GetColSize(col), widths[std::size_t(col)]);
}

TEST_F(WindowTest, NeverSmallerThanTheTemplate)
{
    const wxSize minimum = m_pDialog->GetClientSize();
    m_pDialog->SetClientSize(wxSize(300, 200));
    // There is no new state to wait for when the request is expected to be refused, so the test
    // just handles what has arrived.
    ProcessArrivedEvents();
    // At least the minimum, not exactly it: the grid's rectangle below is what shows that the
    // layout is unchanged.
    EXPECT_GE(m_pDialog->GetClientSize().x, minimum.x);
    EXPECT_GE(m_pDialog->GetClientSize().y, minimum.y);
    EXPECT_EQ(m_pGrid->GetRect(), TemplateRect(7, 7, 500, 281));
}

TEST_F(WindowTest, MaximizedTheGridFillsTheScreen)
{
    const wxRect area = wxDisplay(unsigned(wxDisplay::GetFromWindow(m_pDialog))).GetClientArea();
    m_pDialog->Maximize();
    // Without a window manager (a bare Xvfb) nobody maximizes: then the test does the manager's
    // part and gives the window the screen.
    if (!HasWindowManager())
        m_pDialog->SetSize(area);
    // Maximizing may also finish later than the call; the sizes below are read once the window is
    // as wide as the screen's client area.
    ASSERT_TRUE(WaitUntil([&] { return m_pDialog->GetSize().x >= area.width; }));
    const wxSize client = m_pDialog->GetClientSize();
    const wxRect grid = TemplateRect(7, 7, 500, 281);
    // What the smallest dialog leaves around the grid, including the rows of buttons and status
    // line below it. This stays constant, so the grid should get the rest of any larger client
    // area.
    const wxSize margins = m_pDialog->GetMinClientSize() - grid.GetSize();
    EXPECT_EQ(m_pGrid->GetSize(), client - margins);
    // Loose bounds that show EXIT and the status line went along to the right and bottom edges;
    // the resizing test checks exact places.
    EXPECT_GT(m_pDialog->FindWindow(wxID_OK)->GetPosition().x, area.width - 200);
    EXPECT_GT(m_pDialog->GetStatusLine()->GetPosition().y, area.height - 100);
    SaveScreenshot(*m_pDialog, "maximized-empty");
}

// ---- the place and the folders between runs ---------------------------------------------

TEST_F(WindowTest, SizeAndPositionComeBackInTheNextRun)
{
    // Larger than the minimum in both directions, so that a restored size can be told from the
    // default one.
    const wxSize size = m_pDialog->GetMinClientSize() + wxSize(120, 80);
    m_pDialog->SetClientSize(size);
    m_pDialog->Move(40, 30);
    // Both have to be in force before the dialog closes, or the next run would be compared with a
    // place the window did not have yet.
    ASSERT_TRUE(
        WaitUntil([&] { return m_pDialog->GetClientSize() == size && m_pDialog->GetPosition() == wxPoint(40, 30); }));
    Close();
    EXPECT_TRUE(fs::exists(m_config.Path() + "/glossmith/glossmith.conf"));
    EXPECT_EQ(DialogSettings::FilePath(), wxString::FromUTF8(m_config.Path() + "/glossmith/glossmith.conf"));

    Open();
    EXPECT_EQ(m_pDialog->GetClientSize(), size);
    EXPECT_EQ(m_pDialog->GetPosition(), wxPoint(40, 30));
    // The grid has gained the same 120 by 80, so the layout was run for the restored size and not
    // just the frame set to it.
    EXPECT_EQ(m_pGrid->GetSize(), TemplateRect(7, 7, 500, 281).GetSize() + wxSize(120, 80));
}

// Two places are tried. The first has a usable size but a position far off the screen, and the
// size is dropped along with the position. The second has a usable position but a size below the
// minimum, and the dialog opens at its minimum.
TEST_F(WindowTest, APlaceOffEveryScreenOrTooSmallIsNotTaken)
{
    // The fixture has already opened a dialog. It is closed first, so that the place written next
    // is there when Open builds a new one.
    Close();
    {
        // Lives in this block alone, so it is destroyed before Open starts the next dialog.
        DialogSettings settings;
        settings.SetWindowPlace({wxPoint(50000, 50000), wxSize(1000, 700), false});
    }
    Open();
    EXPECT_EQ(m_pDialog->GetPosition(), wxPoint(0, 0));
    EXPECT_EQ(m_pDialog->GetClientSize(), m_pDialog->GetMinClientSize());
    Close();
    {
        DialogSettings settings;
        settings.SetWindowPlace({wxPoint(10, 10), wxSize(20, 20), false});
    }
    Open();
    EXPECT_EQ(m_pDialog->GetClientSize(), m_pDialog->GetMinClientSize());
}

TEST_F(WindowTest, AnUnreadableSettingsFileGivesTheDefaults)
{
    Close();
    fs::create_directories(m_config.Path() + "/glossmith");
    // Broken in several ways: a section header without its closing bracket, a coordinate that is
    // not a number, and control characters. The stream is a temporary, so the file is written out
    // and closed at the end of this statement, before Open.
    std::ofstream(m_config.Path() + "/glossmith/glossmith.conf") << "[Window\nx=abc\n\x01\x02";
    Open();
    EXPECT_EQ(m_pDialog->GetPosition(), wxPoint(0, 0));
    EXPECT_EQ(m_pDialog->GetClientSize(), m_pDialog->GetMinClientSize());
}

TEST_F(WindowTest, EachKindOfFileStartsInTheFolderUsedLastForIt)
{
    const fs::path dictionaries = m_folder / "dictionaries";
    const fs::path inis = m_folder / "inis";
    fs::create_directories(dictionaries);
    fs::create_directories(inis);
    // Real files are needed because the first two clicks load and harvest them; those two answers
    // are what sets the remembered folders.
    WriteDictionary(dictionaries / "d.csv", {{u"Open", u"Auf", u"1", u""}});
    WriteBytes(inis / "m.ini", Utf16Le(u"\"File\"=\"File\"\r\n"));

    m_pChooser->Answer((dictionaries / "d.csv").string());
    Click(IDC_LOAD_DICTIONARY);
    EXPECT_EQ(LastRequest().directory, "");
    m_pChooser->Answer((inis / "m.ini").string());
    Click(IDC_EXTRACT_INI_WORDS);
    // Still empty although a dictionary was loaded just before: a folder used for one kind of file
    // is not offered for the other.
    EXPECT_EQ(LastRequest().directory, "");
    // Otherwise the loads and closes below could stop at the question about unsaved changes.
    m_pGrid->SetModified(false); // the folders are the point here, not the harvested work

    struct Case {
        int button;
        // How many file requests are answered before the next one is cancelled. The cancelled
        // request is the one whose folder is checked.
        int answered;
        fs::path expected;
    };
    // Translating asks for two files, first the dictionary and then the INI file. With 0 answered
    // the dictionary request is cancelled and should start in dictionaries; with 1 answered the
    // INI request is cancelled and should start in inis.
    const Case cases[] = {
        {IDC_LOAD_DICTIONARY, 0, dictionaries},
        {IDC_TRANSLATE_INI, 0, dictionaries},
        {IDC_TRANSLATE_INI, 1, inis},
        {IDC_EXTRACT_INI_WORDS, 0, inis},
    };
    // The first pass checks the folders within the same run, the second after the dialog has been
    // closed and opened again.
    for (int run = 0; run < 2; ++run) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(run) + " " + std::to_string(c.button) + " " + std::to_string(c.answered));
            for (int i = 0; i < c.answered; ++i)
                m_pChooser->Answer((dictionaries / "d.csv").string());
            // Cancelling ends the action after the request is recorded and should leave the
            // remembered folders as they are, so the cases do not disturb each other.
            m_pChooser->Cancel();
            Click(c.button);
            EXPECT_EQ(LastRequest().directory, wxString::FromUTF8(c.expected.string()));
        }
        Close(); // and the next run remembers them
        Open();
    }
}

TEST_F(WindowTest, SaveAsSuggestsTheFileLastLoadedOrSaved)
{
    fs::create_directories(m_folder / "a");
    fs::create_directories(m_folder / "b");
    WriteDictionary(m_folder / "a/first.csv", {{u"Open", u"Auf", u"1", u""}});

    // Saving and cancelling shows what Save As suggests without writing a file. The same pair of
    // steps follows each load and save below.
    m_pChooser->Cancel();
    Click(IDC_SAVE_DICTIONARY);
    EXPECT_EQ(LastRequest().fileName, "");

    m_pChooser->Answer(m_folder / "a/first.csv");
    Click(IDC_LOAD_DICTIONARY);
    m_pChooser->Cancel();
    Click(IDC_SAVE_DICTIONARY);
    EXPECT_EQ(LastRequest().directory, wxString::FromUTF8(m_folder / "a"));
    EXPECT_EQ(LastRequest().fileName, "first.csv");

    // Answered without an extension: the file is expected to be saved as second.csv, and that full
    // name is what the next request suggests.
    m_pChooser->Answer(m_folder / "b/second");
    Click(IDC_SAVE_DICTIONARY);
    m_pChooser->Cancel();
    Click(IDC_SAVE_DICTIONARY);
    EXPECT_EQ(LastRequest().directory, wxString::FromUTF8(m_folder / "b"));
    EXPECT_EQ(LastRequest().fileName, "second.csv");

    // A failed load keeps the suggestion.
    wxTEST_DIALOG(
        {
            m_pChooser->Answer(m_folder / "missing.csv");
            Click(IDC_LOAD_DICTIONARY);
        },
        ExpectMessage(wxString(IDS_LOAD_FAILED) + "\n" + wxString::FromUTF8(m_folder / "missing.csv") +
                      ": No such file or directory"));
    // Both the folder and the name could have been replaced by missing.csv; the name still being
    // that of the last save shows that the failed load was not taken over.
    m_pChooser->Cancel();
    Click(IDC_SAVE_DICTIONARY);
    EXPECT_EQ(LastRequest().fileName, "second.csv");
}

// ---- where am I --------------------------------------------------------------------------

TEST_F(WindowTest, TheTitleNamesTheFileAndMarksUnsavedChanges)
{
    const wxString caption = "Edit Velmora Dictonary for translation";
    EXPECT_EQ(m_pDialog->GetTitle(), caption);
    const fs::path path = m_folder / "german.csv";
    WriteDictionary(path, {{u"Open", u"Auf", u"1", u""}, {u"Close", u"", u"1", u""}, {u"Save", u"", u"", u""}});
    m_pChooser->Answer(path.string());
    Click(IDC_LOAD_DICTIONARY);
    EXPECT_EQ(m_pDialog->GetTitle(), "german.csv - " + caption);

    // Typed into a cell: the '*' comes with the first character.
    wxUIActionSimulator sim;
    ClickCell(*m_pGrid, 2, 2);
    sim.Text("Zu");
    // The mark has to appear while the cell's editor is still open, before Return confirms the
    // text.
    ASSERT_TRUE(WaitUntil([&] { return m_pDialog->GetTitle() == "*german.csv - " + caption; }))
        << m_pDialog->GetTitle();
    sim.Char(WXK_RETURN);
    // Saving waits until the editor has closed, so that the typed text is in the grid and no edit
    // is left open.
    ASSERT_TRUE(WaitUntil([&] { return !m_pGrid->IsCellEditControlShown(); }));

    m_pChooser->Answer(m_folder / "saved.csv");
    Click(IDC_SAVE_DICTIONARY);
    // Saving does two things to the title: it takes the name of the file just written and drops
    // the '*'.
    EXPECT_EQ(m_pDialog->GetTitle(), "saved.csv - " + caption);
}

TEST_F(WindowTest, TheStatusLineShowsPathRowsUntranslatedAndFindings)
{
    StatusLine& status = *m_pDialog->GetStatusLine();
    // The grid's checks tell their count once they ran.
    EXPECT_TRUE(WaitUntil([&] {
        // A new dialog has one row, which is not counted among those without translation.
        return status.GetLabel() ==
               "No file loaded or saved yet   |   1 row   |   0 without translation   |   0 with findings";
    })) << status.GetLabel();
    const fs::path path = m_folder / "german.csv";
    // Close and Save have no translation, which gives the 2 expected below; Open has one.
    WriteDictionary(path, {{u"Open", u"Auf", u"1", u""}, {u"Close", u"", u"1", u""}, {u"Save", u"", u"", u""}});
    m_pChooser->Answer(path.string());
    Click(IDC_LOAD_DICTIONARY);
    const wxString where = wxString::FromUTF8(path.string());
    EXPECT_TRUE(WaitUntil([&] {
        return status.GetLabel() == where + "   |   3 rows   |   2 without translation   |   0 with findings";
    })) << status.GetLabel();

    // Fills the translation of Close, so the count without translation falls from 2 to 1. The text
    // ends in a colon that the English does not have, and one finding is expected.
    m_pGrid->SetValueText(2, 2, u"Schlie\u00DFen:");
    // The checks report later than the edit. Waiting for their count also keeps it from arriving
    // after the 4 set below and replacing it.
    ASSERT_TRUE(WaitUntil([&] { return status.GetLabel().EndsWith("1 without translation   |   1 with findings"); }))
        << status.GetLabel();
    m_pDialog->SetFindingsCount(4);
    EXPECT_EQ(status.GetLabel(), where + "   |   3 rows   |   1 without translation   |   4 with findings");
    // No value means that the count is not known, and the whole part is left out; a count of zero
    // would still be shown as "0 with findings".
    m_pDialog->SetFindingsCount(std::nullopt);
    EXPECT_EQ(status.GetLabel(), where + "   |   3 rows   |   1 without translation");
    SaveScreenshot(*m_pDialog, "status-900");
}

TEST(StatusTextTest, CountsWithThousandsSeparators)
{
    struct Case {
        long long value;
        const char* text;
    };
    // The cases sit on both sides of the points where a comma appears: 999 has none, 1000 has one,
    // 1000000 has two. A minus sign is not counted as a digit, so -1234 gives -1,234.
    const Case cases[] = {
        {0, "0"},         {7, "7"}, {999, "999"}, {1000, "1,000"}, {123456, "123,456"}, {1000000, "1,000,000"},
        {-1234, "-1,234"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(FormatCount(c.value), c.text);
    }
    // Without a path the caption stands alone, and the mark for unsaved changes goes in front of
    // it. With a path, the file's name without its folders comes first.
    EXPECT_EQ(FormatWindowTitle(u"", false), "Edit Velmora Dictonary for translation");
    EXPECT_EQ(FormatWindowTitle(u"", true), "*Edit Velmora Dictonary for translation");
    EXPECT_EQ(FormatWindowTitle(u"/a/b/d.csv", true), "*d.csv - Edit Velmora Dictonary for translation");
    EXPECT_EQ(FormatStatusText(u"/a/d.csv", {1000000, 2500, 12, {}}),
              "/a/d.csv   |   1,000,000 rows   |   2,500 without translation   |   12 with findings");

    // After a save: what went to the file, and each reason a row was left out.
    struct SaveCase {
        DictionarySaveCounts counts;
        const char* text;
    };
    // The first number is the rows written, the others are rows left out by reason. In {5, 0, 2,
    // 1} the total left out is 2 + 1 = 3, and the reason with a zero is not mentioned. When
    // nothing was left out, the second half of the note is missing altogether. One row is "1 row",
    // while zero takes the plural.
    const SaveCase saves[] = {
        {{1, 0, 0, 0}, "Saved 1 row"},
        {{1200, 0, 0, 0}, "Saved 1,200 rows"},
        {{5, 1, 0, 0}, "Saved 5 rows; 1 left out: 1 without English Text"},
        {{5, 0, 2, 1}, "Saved 5 rows; 3 left out: 2 translated as the English Text, 1 with a repeated English Text"},
        {{0, 1, 1, 1},
         "Saved 0 rows; 3 left out: 1 without English Text, 1 translated as the English Text, 1 with a "
         "repeated English Text"},
        {{804, 0, 0, 0, 84}, "Saved 804 rows; 84 left out: 84 without translation, which TMX and TBX cannot hold"},
    };
    for (const SaveCase& c : saves) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatSaveNote(c.counts), c.text);
    }
    // With save counts and no findings count, the save note follows the untranslated count
    // directly. One row saved and one left out account for the 2 rows.
    EXPECT_EQ(
        FormatStatusText(u"/a/d.csv", {2, 0, {}, DictionarySaveCounts{1, 1, 0, 0}}),
        "/a/d.csv   |   2 rows   |   0 without translation   |   Saved 1 row; 1 left out: 1 without English Text");
}

} // namespace

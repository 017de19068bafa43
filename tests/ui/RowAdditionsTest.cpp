// Rows coming into the grid in a real window: the summary box after a translation with its
// "Add the <n> keys to the grid", and "Add rows from a dictionary file..." of the dialog's menu.
#include "DialogTestSupport.h"

#include "ui/DictionaryGrid.h"
#include "ui/FileChooser.h"
#include "ui/Resource.h"
#include "ui/WxText.h"

#include <array>
#include <chrono>
#include <memory>

#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

namespace fs = std::filesystem;

namespace {

using GridRow = std::array<std::u16string, 4>;

/// Expects the summary box: its message, and its buttons ("Add the <n> keys to the grid", "Add
/// with suggestions" and "Close", or "Close" alone); answers with answer (wxID_HELP: with
/// suggestions).
class ExpectSummary : public wxExpectModalBase<wxMessageDialog, ExpectSummary> {
public:
    // An empty addLabel means that the box should offer Close alone, and answer is then wxID_OK.
    // With a label, wxID_YES adds the keys and wxID_NO closes the box.
    ExpectSummary(const wxString& message, const wxString& addLabel, int answer)
        : m_message(message), m_addLabel(addLabel), m_answer(answer)
    {}

protected:
    // Runs in place of the box's own modal loop, so nobody has to press a button: the value
    // returned is what ShowModal gives the caller. The checks are EXPECTs, so after a mismatch the
    // answer still goes back and the translation runs to its end.
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        EXPECT_EQ(dialog->GetMessage(), m_message);
        EXPECT_EQ(dialog->GetCaption(), IDS_PROGRAM_NAME);
        // The lone Close button is a relabelled OK. With keys to add, the three choices sit on
        // Yes, No and Help, so the labels are checked on those buttons.
        if (m_addLabel.empty()) {
            EXPECT_FALSE(dialog->GetMessageDialogStyle() & wxYES_NO);
            EXPECT_EQ(dialog->GetOKLabel(), "Close");
        } else {
            EXPECT_TRUE(dialog->GetMessageDialogStyle() & wxYES_NO);
            EXPECT_EQ(dialog->GetYesLabel(), m_addLabel);
            EXPECT_EQ(dialog->GetNoLabel(), "Close");
            EXPECT_TRUE(dialog->GetMessageDialogStyle() & wxHELP);
            EXPECT_EQ(dialog->GetHelpLabel(), "Add with suggestions");
        }
        return m_answer;
    }
    // Names the expected box in the failure report when another one, or none, comes up.
    wxString GetDefaultDescription() const override { return "the summary box \"" + m_message + "\""; }

private:
    wxString m_message;
    wxString m_addLabel;
    int m_answer;
};

// Each test works on a shown dialog with german.csv as its dictionary. It fills the grid with
// SetGridRows, runs Translate or ChooseAddRows inside wxTEST_DIALOG, which checks the boxes that
// come up, and then compares GridRows with the rows it expects.
class RowAdditionsTest : public DialogFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ShowDialog());
        // The rows differ on purpose. Options has no translation, so an INI key Options counts as
        // untranslated, while a key that is not here at all counts as missing. Exit has no Level,
        // which shows whether a Level already in the grid survives.
        WriteDictionary(m_folder / "german.csv", {{u"File", u"Datei", u"1", u""},
                                                  {u"Open...", u"\u00D6ffnen...", u"1", u""},
                                                  {u"Options", u"", u"2", u"later"},
                                                  {u"Exit", u"Beenden", u"", u""}});
    }

    void TearDown() override
    {
        EXPECT_EQ(m_pChooser->m_nUnanswered, 0) << "a file was asked for that the test did not expect";
        m_pGrid->SetModified(false); // no close question while the dialog goes
        DestroyDialog();
    }

    /// As when the menu entry is chosen.
    void ChooseAddRows()
    {
        // ProcessEvent calls the handler directly and returns when it is done, so any box the
        // command shows comes up inside this call and the grid can be checked right after it.
        wxCommandEvent command(wxEVT_MENU, IDM_ADD_ROWS_COMMAND);
        m_pDialog->GetEventHandler()->ProcessEvent(command);
    }

    void Translate(const std::string& ini)
    {
        // The answers are queued in the order the dialog asks: first the dictionary, then the INI
        // file. Swapping them would hand the INI to the dictionary's request.
        m_pChooser->Answer(wxString::FromUTF8(m_folder / "german.csv"));
        m_pChooser->Answer(wxString::FromUTF8(ini));
        Click(IDC_TRANSLATE_INI);
    }

    void SetGridRows(const std::vector<GridRow>& rows)
    {
        // AssignRows replaces the whole content. Clearing the modified flag afterwards makes a
        // later IsModified tell only of the action under test.
        m_pGrid->AssignRows(std::vector<DictionaryGrid::Row>(rows.begin(), rows.end()));
        m_pGrid->SetModified(false);
        ProcessArrivedEvents(); // the grid's idle time ends the undo step
    }

    std::vector<GridRow> GridRows() const { return CellTexts(*m_pGrid); }

    // The first line of the summary. The output lies beside the INI and its name joins both stems:
    // menu.ini translated with german.csv gives menu_german.ini.
    wxString Written(const char* name) const { return wxString::FromUTF8(m_folder / name) + " written.\n"; }

    TempFolder m_folder;
};

TEST_F(RowAdditionsTest, SummaryBoxAddsTheKeysStillToTranslate)
{
    SetGridRows({{u"Keep", u"Behalten", u"1", u""}, {u" already ", u"", u"", u"mine"}});
    // The counts come from german.csv, not from the grid. File is exact, &File, &Open... and E&xit
    // match once the ampersand or the suffix is dropped, and &Options is untranslated. Nope, NOPE,
    // Already and the blank key are the 4 missing, although the grid holds Already.
    WriteIni(m_folder / "menu.ini", {u"[Menu]", u"\"&File\"=\"&File\"", u"\"&Options\"=\"\"", u"\"Nope\"=\"\"",
                                     u"\"NOPE\"=\"\"", u"\"Already\"=\"\"", u"\"&Open...\\tCtrl+O\"=\"\"",
                                     u"\"E&xit\\t Alt+F4\"=\"\"", u"\"File\"=\"\"", u"\"  \"=\"\""});
    const wxString message = Written("menu_german.ini") +
                             "9 entries: 4 translated (1 exact, 1 without \"&\", 1 without the \"\\tCtrl\" "
                             "shortcut, 1 without the \"\\t \" suffix), 1 untranslated, 4 missing.";
    // Untranslated and missing make 5 entries, but only 2 rows: NOPE repeats Nope, Already is in
    // the grid as " already ", and the blank key gives no row.
    wxTEST_DIALOG(Translate(m_folder / "menu.ini"), ExpectSummary(message, "Add the 2 keys to the grid", wxID_YES));

    // One row per key the grid lacks (A-Z fold, trimmed), in INI order, at the end.
    EXPECT_EQ(GridRows(), (std::vector<GridRow>{{u"Keep", u"Behalten", u"1", u""},
                                                {u" already ", u"", u"", u"mine"},
                                                {u"&Options", u"", u"", u"menu.ini:3"},
                                                {u"Nope", u"", u"", u"menu.ini:4"}}));
    EXPECT_TRUE(m_pGrid->IsModified());
    // The first added row is current and in view.
    EXPECT_EQ(m_pGrid->GetGridCursorRow(), 2);
    // The cursor counts rows and columns from 0, so row 2 is the third row, &Options. The false
    // passed to IsVisible accepts a cell that shows only in part.
    EXPECT_EQ(m_pGrid->GetGridCursorCol(), 0);
    EXPECT_TRUE(m_pGrid->IsVisible(2, 0, false));
    // The translation was written as ever.
    EXPECT_EQ(ReadBytes(m_folder / "menu_german.ini").substr(0, 16), Utf16Le(u"[Menu]\r\n"));

    // Adding counts as a change: the close question comes.
    wxTEST_DIALOG(EXPECT_FALSE(m_pDialog->QueryClose()), ExpectCloseQuestion(wxID_CANCEL));
    // One undo takes the added rows back.
    EXPECT_TRUE(m_pGrid->Undo());
    // Both added rows go in a single Undo, and the rows set up before stay, because SetGridRows
    // closed its own undo step.
    EXPECT_EQ(GridRows(), (std::vector<GridRow>{{u"Keep", u"Behalten", u"1", u""}, {u" already ", u"", u"", u"mine"}}));
}

TEST_F(RowAdditionsTest, TheLastOfManyAddedRowsIsBroughtIntoView)
{
    std::vector<std::u16string> lines;
    // Three digits keep the keys distinct and of equal length, from Key 000 to Key 299.
    for (int i = 0; i < 300; ++i)
        lines.push_back(u"\"Key " + FromWx(wxString::Format("%03d", i)) + u"\"=\"\"");
    WriteIni(m_folder / "many.ini", lines);
    std::vector<GridRow> rows;
    for (int i = 0; i < 200; ++i)
        rows.push_back({u"Row " + FromWx(wxString::Format("%03d", i)), u"x", u"", u""});
    SetGridRows(rows);
    // Starts from the top, so that row 200 comes into view only if the adding scrolls to it.
    m_pGrid->MakeCellVisible(0, 0);
    const wxString message = Written("many_german.ini") +
                             "300 entries: 0 translated (0 exact, 0 without \"&\", 0 without the \"\\tCtrl\" "
                             "shortcut, 0 without the \"\\t \" suffix), 0 untranslated, 300 missing.";
    wxTEST_DIALOG(Translate(m_folder / "many.ini"), ExpectSummary(message, "Add the 300 keys to the grid", wxID_YES));
    EXPECT_EQ(m_pGrid->GetRowCount(), 500);
    // GetValueText counts rows and columns from 1 here, while the cursor counts from 0. Row 201 is
    // therefore the first added row, the same one as cursor row 200 below, and row 500 is the
    // last.
    EXPECT_EQ(m_pGrid->GetValueText(201, 1), u"Key 000");
    EXPECT_EQ(m_pGrid->GetValueText(201, 4), u"many.ini:1");
    EXPECT_EQ(m_pGrid->GetValueText(500, 4), u"many.ini:300");
    EXPECT_EQ(m_pGrid->GetGridCursorRow(), 200);
    // The row is scrolled to: it is in the visible part once the grid has painted.
    EXPECT_TRUE(WaitUntil([&] { return m_pGrid->IsVisible(200, 0, false); }));
}

TEST_F(RowAdditionsTest, CloseLeavesTheGridAsItWas)
{
    const std::vector<GridRow> rows = {{u"Keep", u"Behalten", u"1", u""}};
    SetGridRows(rows);
    // Nope is missing from german.csv and Options is there without a translation. Either kind can
    // be added, so the button offers 2 keys.
    WriteIni(m_folder / "menu.ini", {u"\"Nope\"=\"\"", u"\"Options\"=\"\""});
    const wxString message = Written("menu_german.ini") +
                             "2 entries: 0 translated (0 exact, 0 without \"&\", 0 without the \"\\tCtrl\" "
                             "shortcut, 0 without the \"\\t \" suffix), 1 untranslated, 1 missing.";
    // wxID_NO is the Close button: the file has been written by then, but the grid must stay
    // unmodified.
    wxTEST_DIALOG(Translate(m_folder / "menu.ini"), ExpectSummary(message, "Add the 2 keys to the grid", wxID_NO));
    EXPECT_EQ(GridRows(), rows);
    EXPECT_FALSE(m_pGrid->IsModified());
}

TEST_F(RowAdditionsTest, AddWithSuggestionsFillsTheBestSuggestionAndNamesItInTheLevel)
{
    // The suggestion has to come from the grid: Open Files... is in no other place, and german.csv
    // has only the shorter Open... with another translation.
    SetGridRows({{u"Open Files...", u"Dateien \u00F6ffnen...", u"", u""}, {u"Print", u"", u"", u""}});
    WriteIni(m_folder / "menu.ini", {u"\"Open File...\"=\"\"", u"\"Nope\"=\"\"", u"\"Print\"=\"\""});
    const wxString message = Written("menu_german.ini") +
                             "3 entries: 0 translated (0 exact, 0 without \"&\", 0 without the \"\\tCtrl\" "
                             "shortcut, 0 without the \"\\t \" suffix), 0 untranslated, 3 missing.";
    // Print is in the grid already, so 3 missing entries leave 2 keys to add. wxID_HELP picks the
    // button that adds with suggestions.
    wxTEST_DIALOG(Translate(m_folder / "menu.ini"), ExpectSummary(message, "Add the 2 keys to the grid", wxID_HELP));
    // The same rows as the plain add; a key without a suggestion as the plain add makes it.
    EXPECT_EQ(GridRows(), (std::vector<GridRow>{{u"Open Files...", u"Dateien \u00F6ffnen...", u"", u""},
                                                {u"Print", u"", u"", u""},
                                                {u"Open File...", u"Dateien \u00F6ffnen...",
                                                 u"suggested 92: Open Files...", u"menu.ini:1"},
                                                {u"Nope", u"", u"", u"menu.ini:2"}}));
    EXPECT_TRUE(m_pGrid->IsModified());
    // The suggested texts and the rows they came with are one undo step, which takes the grid from
    // 4 rows back to 2.
    EXPECT_TRUE(m_pGrid->Undo());
    EXPECT_EQ(GridRows().size(), 2u);
}

TEST_F(RowAdditionsTest, TheButtonCountsTheRowsItAddsAndAGridWithEveryKeySaysSo)
{
    SetGridRows({{u"Keep", u"Behalten", u"1", u""}, {u"Nope", u"", u"", u""}});
    // Keep and both spellings of Nope are missing from the dictionary but present in the grid. The
    // counts of the message and the number on the button can therefore differ: 4 entries without a
    // translation, 1 row to add.
    WriteIni(m_folder / "menu.ini", {u"\"Nope\"=\"\"", u"\"NOPE\"=\"\"", u"\"Options\"=\"\"", u"\"Keep\"=\"\""});
    const wxString message = Written("menu_german.ini") +
                             "4 entries: 0 translated (0 exact, 0 without \"&\", 0 without the \"\\tCtrl\" "
                             "shortcut, 0 without the \"\\t \" suffix), 1 untranslated, 3 missing.";
    // Options is the one key the grid lacks.
    wxTEST_DIALOG(Translate(m_folder / "menu.ini"), ExpectSummary(message, "Add the 1 key to the grid", wxID_YES));
    // ASSERT, because the next line reads row 3, which exists only if the row was added.
    ASSERT_EQ(m_pGrid->GetRowCount(), 3);
    EXPECT_EQ(m_pGrid->GetValueText(3, 1), u"Options");

    // Now the grid holds them all: the box says so and offers nothing to add.
    m_pGrid->SetModified(false);
    // The same INI gives the same counts as before, since adding to the grid does not touch
    // german.csv. Only the extra line and the missing Add button differ.
    wxTEST_DIALOG(Translate(m_folder / "menu.ini"),
                  ExpectSummary(message + "\n" + IDS_SUMMARY_ALL_IN_GRID, "", wxID_OK));
    EXPECT_EQ(m_pGrid->GetRowCount(), 3);
    EXPECT_FALSE(m_pGrid->IsModified());
}

TEST_F(RowAdditionsTest, AllTranslatedJustSaysSo)
{
    const std::vector<GridRow> rows = {{u"Keep", u"Behalten", u"1", u""}};
    SetGridRows(rows);
    // The section header and the comment line are not entries, so the total is 1. &File is
    // translated through its match without the ampersand, whatever value the INI gave it.
    WriteIni(m_folder / "menu.ini", {u"[Menu]", u"\"&File\"=\"x\"", u"; no entry"});
    const wxString message = Written("menu_german.ini") +
                             "1 entries: 1 translated (0 exact, 1 without \"&\", 0 without the \"\\tCtrl\" "
                             "shortcut, 0 without the \"\\t \" suffix), 0 untranslated, 0 missing.";
    // With nothing left to translate, the box has neither an Add button nor the line about the
    // grid holding all keys.
    wxTEST_DIALOG(Translate(m_folder / "menu.ini"), ExpectSummary(message, "", wxID_OK));
    EXPECT_EQ(GridRows(), rows);
    EXPECT_FALSE(m_pGrid->IsModified());
}

TEST_F(RowAdditionsTest, AFailedTranslationShowsOnlyItsFailure)
{
    const fs::path missing = fs::path(m_folder.Path()) / "missing.ini";
    // Just one box is expected: a summary after the failure would be an unexpected dialog and fail
    // the test.
    wxTEST_DIALOG(Translate(missing.string()),
                  ExpectMessage(wxString(IDS_TRANSLATE_FAILED) + "\n" + wxString::FromUTF8(missing.string()) +
                                ": No such file or directory"));
    EXPECT_FALSE(m_pGrid->IsModified());
}

TEST_F(RowAdditionsTest, TheDialogMenuHasTheEntry)
{
    wxMenu menu;
    // FillContextMenu is static, so the entries can be checked without a dialog or a popup on
    // screen.
    TranslationDialog::FillContextMenu(menu);
    wxMenuItem* about = menu.FindItem(IDM_ABOUT_COMMAND);
    wxMenuItem* add = menu.FindItem(IDM_ADD_ROWS_COMMAND);
    // FindItem gives null for an id the menu lacks, so both are asserted before their labels are
    // read.
    ASSERT_NE(about, nullptr);
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(about->GetItemLabelText(), "About Glossmith...");
    EXPECT_EQ(add->GetItemLabelText(), "Add rows from a dictionary file...");
    // The About entry stays the first.
    EXPECT_EQ(menu.FindItemByPosition(0)->GetId(), IDM_ABOUT_COMMAND);
}

TEST(RowAdditionsMenu, TheEntryIsChosenInTheRealMenu)
{
    // The plain dialog pops the real menu up; its second entry (past the separator) is
    // chosen with the keyboard, and the Open dialog of Load is asked for.
    auto* dialog = new TranslationDialog;
    auto chooser = std::make_unique<ScriptedFileChooser>();
    // The dialog takes the chooser over, so a plain pointer is kept to look at its requests. It
    // must not be used after the dialog is destroyed.
    ScriptedFileChooser* scripted = chooser.get();
    dialog->SetFileChooser(std::move(chooser));
    // The cancel is queued before the menu opens, because the request arrives while the test is
    // waiting.
    scripted->Cancel();
    dialog->Show();
    EXPECT_TRUE(WaitForDialog(*dialog));
    MarginMenuChoice choice(*dialog, {WXK_DOWN, WXK_DOWN, WXK_RETURN});
    choice.RightClick();
    EXPECT_TRUE(WaitUntil([&] { return !scripted->m_arrRequests.empty(); }));
    EXPECT_TRUE(choice.Stop());
    // ASSERT guards the index below and also shows that the menu command ran once, not twice.
    ASSERT_EQ(scripted->m_arrRequests.size(), 1u);
    EXPECT_EQ(scripted->m_arrRequests[0].title, IDS_LOAD_TITLE);
    EXPECT_EQ(scripted->m_nUnanswered, 0);
    // Destroy only schedules the deletion of a top-level window. Processing the events afterwards
    // lets it happen before the next test.
    dialog->Destroy();
    ProcessArrivedEvents();
}

TEST_F(RowAdditionsTest, AddRowsFromADictionaryFile)
{
    // One row for each outcome: File is complete on both sides, options matches Options regardless
    // of case, Exit lacks the translation the file has, and Zoom is unknown to the file.
    SetGridRows({{u"File", u"Datei", u"", u""},
                 {u"options", u"", u"", u"mine"},
                 {u"Exit", u"", u"7", u""},
                 {u"Zoom", u"", u"", u""}});
    // The inner parentheses make the answer and the command one macro argument. The answer must be
    // queued first, since the command asks for the file at once.
    wxTEST_DIALOG((m_pChooser->Answer(wxString::FromUTF8(m_folder / "german.csv")), ChooseAddRows()),
                  ExpectMessage("1 row added, 1 translation filled in, 2 rows already present."));
    // The Open dialog is Load's.
    ASSERT_EQ(m_pChooser->m_arrRequests.size(), 1u);
    EXPECT_EQ(m_pChooser->m_arrRequests[0].kind, FileRequest::Kind::Open);
    EXPECT_EQ(m_pChooser->m_arrRequests[0].title, IDS_LOAD_TITLE);
    EXPECT_EQ(m_pChooser->m_arrRequests[0].filter, IDS_DICTIONARY_LOAD_FILTER);
    // File is present; Options has no translation in the file either, so it stays as it is;
    // Exit gets its translation and keeps its Level; Open... is new.
    EXPECT_EQ(GridRows(), (std::vector<GridRow>{{u"File", u"Datei", u"", u""},
                                                {u"options", u"", u"", u"mine"},
                                                {u"Exit", u"Beenden", u"7", u""},
                                                {u"Zoom", u"", u"", u""},
                                                {u"Open...", u"\u00D6ffnen...", u"1", u""}}));
    EXPECT_TRUE(m_pGrid->IsModified());
    // Row 4, counted from 0, is the added Open... row. The cursor goes there and not to Exit,
    // which was only filled in.
    EXPECT_EQ(m_pGrid->GetGridCursorRow(), 4);
    // The translation filled in and the row added go back in one undo step.
    EXPECT_TRUE(m_pGrid->Undo());
    EXPECT_EQ(GridRows(), (std::vector<GridRow>{{u"File", u"Datei", u"", u""},
                                                {u"options", u"", u"", u"mine"},
                                                {u"Exit", u"", u"7", u""},
                                                {u"Zoom", u"", u"", u""}}));
}

TEST_F(RowAdditionsTest, AddingRowsTheGridHasChangesNothing)
{
    // The grid's own translations x and e differ from those in the file. They must survive, since
    // only an empty translation is filled in.
    const std::vector<GridRow> rows = {{u"File", u"Datei", u"", u""},
                                       {u"Open...", u"x", u"", u""},
                                       {u"OPTIONS", u"", u"", u""},
                                       {u"exit", u"e", u"", u""}};
    SetGridRows(rows);
    wxTEST_DIALOG((m_pChooser->Answer(wxString::FromUTF8(m_folder / "german.csv")), ChooseAddRows()),
                  ExpectMessage("0 rows added, 0 translations filled in, 4 rows already present."));
    EXPECT_EQ(GridRows(), rows);
    // Having found nothing to add or fill in, the command must not mark the grid as changed, or
    // closing would ask about it.
    EXPECT_FALSE(m_pGrid->IsModified());
}

TEST_F(RowAdditionsTest, AddRowsWarnsForAnAnsiFileAndLeavesTheGridOnFailure)
{
    const std::vector<GridRow> rows = {{u"Keep", u"Behalten", u"1", u""}};
    SetGridRows(rows);
    const std::string ansi = m_folder / "ansi.csv";
    WriteBytes(ansi, "\"Caf\xE9\",\"Kaffee\",,\"\"\r\n");
    // The boxes are expected in this order: the warning comes first, and the rows are added all
    // the same.
    wxTEST_DIALOG((m_pChooser->Answer(wxString::FromUTF8(ansi)), ChooseAddRows()),
                  ExpectMessage(wxString::FromUTF8(ansi) + "Is ANSI File"),
                  ExpectMessage("1 row added, 0 translations filled in, 0 rows already present."));
    EXPECT_EQ(m_pGrid->GetValueText(2, 1), u"Caf\u00E9");

    // Clears the change made by the added row, so that the check after the failed load tells of
    // that load alone.
    m_pGrid->SetModified(false);
    const std::vector<GridRow> before = GridRows();
    const std::string missing = m_folder / "missing.csv";
    wxTEST_DIALOG(
        (m_pChooser->Answer(wxString::FromUTF8(missing)), ChooseAddRows()),
        ExpectMessage(wxString(IDS_LOAD_FAILED) + "\n" + wxString::FromUTF8(missing) + ": No such file or directory"));
    EXPECT_EQ(GridRows(), before);
    EXPECT_FALSE(m_pGrid->IsModified());

    // Cancel asks nothing more.
    m_pChooser->Cancel();
    // Runs outside wxTEST_DIALOG, as a cancelled file request brings up no box.
    ChooseAddRows();
    EXPECT_EQ(GridRows(), before);
}

} // namespace

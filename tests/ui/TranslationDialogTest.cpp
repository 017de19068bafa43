// The main dialog in a real window: its template, the four file handlers with their edge
// cases, the failure messages, the close question and the About entry.
#include "DialogTestSupport.h"

#include "ui/AboutDialog.h"
#include "ui/DictionaryGrid.h"
#include "ui/FileChooser.h"
#include "ui/Resource.h"
#include "ui/StatusLine.h"
#include "ui/WxText.h"

#include <array>
#include <chrono>
#include <memory>

#include <wx/button.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

namespace fs = std::filesystem;

namespace {

using GridRow = std::array<std::u16string, 4>;

// The fixture runs the dialog's handlers without real file dialogs. A test queues file names in
// m_pChooser in the order in which the handler will ask for them, clicks a button, and then
// compares the grid, the files in its own temporary folder and the message boxes. The answers must
// be queued before the click, because the handler runs within it. Message boxes are announced with
// wxTEST_DIALOG around the action that opens them.
class DialogTest : public DialogFixture {
protected:
    void SetUp() override { ASSERT_TRUE(ShowDialog()); }

    void TearDown() override
    {
        EXPECT_EQ(m_pChooser->m_nUnanswered, 0) << "a file was asked for that the test did not expect";
        DestroyDialog();
    }

    // Replaces the whole content of the grid. SetValueText counts rows and columns from 1, the
    // vectors from 0. The grid then counts as modified, so a test that needs an unchanged one
    // calls SetModified(false) afterwards.
    void SetGridRows(const std::vector<GridRow>& rows)
    {
        m_pGrid->SetRowCount(int(rows.size()));
        for (int r = 1; r <= int(rows.size()); ++r)
            for (int c = 1; c <= 4; ++c)
                m_pGrid->SetValueText(r, c, rows[std::size_t(r - 1)][std::size_t(c - 1)]);
    }

    std::vector<GridRow> GridRows() const { return CellTexts(*m_pGrid); }

    void LoadThroughButton(const fs::path& path)
    {
        // The answer has to be there before the click, since the handler asks for the file while
        // Click runs. With a modified grid the save question comes too, and the caller must expect
        // it.
        m_pChooser->Answer(path.string());
        Click(IDC_LOAD_DICTIONARY);
    }

    wxPoint ScreenCentre(int id) const
    {
        const wxWindow* window = m_pDialog->FindWindow(id);
        // Screen coordinates, as the mouse clicks need them: a button at (100, 200) of size 50 by
        // 14 gives (125, 207).
        return window->GetScreenPosition() + window->GetSize() / 2;
    }

    std::vector<fs::path> FilesIn(const fs::path& folder) const
    {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(folder))
            files.push_back(entry.path().filename());
        // directory_iterator promises no order, so the names are sorted to be comparable with a
        // fixed list. Subfolders are listed by name but not entered.
        std::sort(files.begin(), files.end());
        return files;
    }

    TempFolder m_folder;
};

// NumberedRows(2, u"old ") begins with "old English 1", "old Translated 1", "1", "old Description
// 1"; the level gets no prefix. The English texts differ from each other and from their
// translations, so loading drops none of the rows as a duplicate or as untranslated.
std::vector<DictionaryRow> NumberedRows(int count, const std::u16string& prefix)
{
    std::vector<DictionaryRow> rows;
    for (int i = 1; i <= count; ++i) {
        const std::u16string n = FromWx(wxString::Format("%d", i));
        rows.push_back({prefix + u"English " + n, prefix + u"Translated " + n, n, prefix + u"Description " + n});
    }
    return rows;
}

std::vector<GridRow> AsGridRows(const std::vector<DictionaryRow>& rows)
{
    // The fields are put in the order of the grid's columns 1 to 4, so that file content and grid
    // content can be compared directly.
    std::vector<GridRow> grid;
    for (const DictionaryRow& row : rows)
        grid.push_back({row.english, row.translated, row.level, row.description});
    return grid;
}

wxString Failure(const char* what, const fs::path& path, const char* reason)
{
    // The text has two lines: what failed, then the path, a colon and the reason, such as
    // "/tmp/x/missing.csv: No such file or directory".
    return wxString(what) + "\n" + wxString::FromUTF8(path.string()) + ": " + reason;
}

} // namespace

// ---- the template ----------------------------------------------------------------------

TEST_F(DialogTest, TemplateInDialogUnitsOfTheEightPointFont)
{
    EXPECT_EQ(m_pDialog->GetTitle(), "Edit Velmora Dictonary for translation");
    EXPECT_EQ(m_pDialog->GetFont().GetPointSize(), 8);
    // The dialog's own size is measured with the template font too, not with the default one.
    // The status line comes under the template's area; the controls above keep their places.
    const wxSize templateSize = m_pDialog->ConvertDialogToPixels(wxSize(514, 315));
    EXPECT_EQ(m_pDialog->GetClientSize().x, templateSize.x);
    // The 4 is added after the conversion, so it is a gap in pixels and not in dialog units.
    EXPECT_EQ(m_pDialog->GetClientSize().y, templateSize.y + m_pDialog->GetStatusLine()->GetSize().y + 4);

    struct Case {
        int id;
        const char* label;
        int x, y, width, height;
    };
    const Case cases[] = {
        {wxID_OK, "EXIT", 457, 294, 50, 14},
        {IDC_LOAD_DICTIONARY, "Load dictonary...", 275, 294, 73, 14},
        {IDC_SAVE_DICTIONARY, "Save Dictonary...", 371, 294, 69, 14},
        {IDC_DICTIONARY_GRID, "IDR_TRANS_GRID", 7, 7, 500, 281},
        {IDC_TRANSLATE_INI, "Translate QUORL Ini file...", 161, 294, 99, 14},
        {IDC_EXTRACT_INI_WORDS, "To Translate Words from QUORL INI file...", 7, 294, 138, 14},
    };
    // The template's controls keep their order; the window's additions (find bar, status
    // line) come in between or after.
    std::vector<wxWindow*> children;
    for (wxWindow* window : m_pDialog->GetChildren())
        if (std::any_of(std::begin(cases), std::end(cases), [&](const Case& c) { return c.id == window->GetId(); }))
            children.push_back(window);
    // The loop below steps through children without checking for the end, so a wrong count must
    // stop the test here.
    ASSERT_EQ(children.size(), std::size(cases));
    auto child = children.begin();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        wxWindow* window = *child++;
        // The table stands in the order expected of the children, not in the order on screen: EXIT
        // comes first although it is at the far right.
        EXPECT_EQ(window->GetId(), c.id) << "tab order";
        EXPECT_EQ(window->GetLabel(), c.label);
        EXPECT_EQ(window->GetPosition(), m_pDialog->ConvertDialogToPixels(wxPoint(c.x, c.y)));
        EXPECT_EQ(window->GetSize(), m_pDialog->ConvertDialogToPixels(wxSize(c.width, c.height)));
        EXPECT_EQ(window->GetParent(), m_pDialog);
    }
    EXPECT_EQ(m_pDialog->FindWindow(IDC_DICTIONARY_GRID), m_pGrid);
    EXPECT_EQ(m_pDialog->GetDefaultItem(), m_pDialog->FindWindow(wxID_OK));
}

TEST_F(DialogTest, SizingBorderAndMinimizeAndMaximizeBoxes)
{
    EXPECT_TRUE(m_pDialog->HasFlag(wxRESIZE_BORDER));
    EXPECT_TRUE(m_pDialog->HasFlag(wxMINIMIZE_BOX));
    EXPECT_TRUE(m_pDialog->HasFlag(wxMAXIMIZE_BOX));
    EXPECT_TRUE(m_pDialog->HasFlag(wxCAPTION));
    EXPECT_TRUE(m_pDialog->HasFlag(wxSYSTEM_MENU));
}

TEST_F(DialogTest, StartsWithIconsAnEmptyRowAndTheFocusOnExit)
{
    const wxIconBundle& icons = m_pDialog->GetIcons();
    ASSERT_EQ(icons.GetIconCount(), 2u);
    EXPECT_EQ(icons.GetIconByIndex(0).GetWidth(), 16);
    EXPECT_EQ(icons.GetIconByIndex(1).GetWidth(), 32);
    // A new dialog holds one empty row, while loading a file without usable lines leaves none. The
    // empty row is no change and is not written by a save.
    EXPECT_EQ(m_pGrid->GetRowCount(), 1);
    EXPECT_FALSE(m_pGrid->IsModified());
    EXPECT_EQ(wxWindow::FindFocus(), m_pDialog->FindWindow(wxID_OK));
}

// ---- file dialogs ----------------------------------------------------------------------

TEST_F(DialogTest, EachButtonAsksWithItsTitleFilterAndDefaultExtension)
{
    struct Case {
        const char* name;
        int button;
        int answered; // requests answered before the last one is cancelled
        FileRequest::Kind kind;
        const char* title;
        const char* filter;
        const char* extension;
    };
    const fs::path dictionary = m_folder / "d.csv";
    // The dictionary has no entries but exists, so it can answer the first request of the
    // translate button and let the second one, for the INI file, come.
    WriteDictionary(dictionary, {});
    const Case cases[] = {
        {"load", IDC_LOAD_DICTIONARY, 0, FileRequest::Kind::Open, "Select Dictonary To load",
         IDS_DICTIONARY_LOAD_FILTER, "csv"},
        {"save", IDC_SAVE_DICTIONARY, 0, FileRequest::Kind::Save, "Enter the name of the file to save the dict into",
         IDS_DICTIONARY_SAVE_FILTER, "csv"},
        {"translate, dictionary", IDC_TRANSLATE_INI, 0, FileRequest::Kind::Open, "Input Dictonary file",
         IDS_DICTIONARY_LOAD_FILTER, "csv"},
        {"translate, INI", IDC_TRANSLATE_INI, 1, FileRequest::Kind::Open, "Input INI file name",
         "Ini File(*.ini)|*.ini", "ini"},
        {"harvest", IDC_EXTRACT_INI_WORDS, 0, FileRequest::Kind::Open, "Input INI file name", "Ini File(*.ini)|*.ini",
         "ini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_pChooser->m_arrRequests.clear();
        // With answered = 1 the chooser gives one name and then cancels, so two requests are
        // recorded and the last is the one to check. With 0 the first request is cancelled at
        // once.
        for (int i = 0; i < c.answered; ++i)
            m_pChooser->Answer(dictionary.string());
        m_pChooser->Cancel();
        Click(c.button);
        ASSERT_EQ(m_pChooser->m_arrRequests.size(), std::size_t(c.answered + 1));
        const FileRequest& request = m_pChooser->m_arrRequests.back();
        EXPECT_EQ(request.kind, c.kind);
        EXPECT_EQ(request.title, c.title);
        EXPECT_EQ(request.filter, c.filter);
        EXPECT_EQ(request.defaultExtension, c.extension);
    }
}

TEST_F(DialogTest, CancelChangesNothing)
{
    const std::vector<GridRow> rows = {{u"One", u"Eins", u"1", u"a"}, {u"Two", u"Zwei", u"2", u"b"}};
    SetGridRows(rows);
    // A modified grid would bring up the save question before the load, and cancelling the file
    // would then no longer be the first thing tested.
    m_pGrid->SetModified(false);
    for (int button : {IDC_LOAD_DICTIONARY, IDC_SAVE_DICTIONARY, IDC_TRANSLATE_INI, IDC_EXTRACT_INI_WORDS}) {
        SCOPED_TRACE(button);
        m_pChooser->Cancel();
        Click(button);
        EXPECT_EQ(GridRows(), rows);
        EXPECT_FALSE(m_pGrid->IsModified());
    }
    EXPECT_TRUE(FilesIn(m_folder.Path()).empty());
}

TEST_F(DialogTest, NameTypedWithoutExtensionGetsTheDefaultOne)
{
    WriteDictionary(m_folder / "typed.csv", {{u"Open", u"Auf", u"1", u""}});
    // The folder holds just "typed.csv", so the load works only if ".csv" is added to the name
    // "typed".
    LoadThroughButton(m_folder / "typed");
    ASSERT_EQ(m_pGrid->GetRowCount(), 1);
    EXPECT_EQ(m_pGrid->GetValueText(1, 2), u"Auf");

    m_pChooser->Answer(m_folder / "saved");
    Click(IDC_SAVE_DICTIONARY);
    // The answer "saved" has become "saved.csv", and no file without the extension was left beside
    // it.
    EXPECT_EQ(FilesIn(m_folder.Path()), (std::vector<fs::path>{"saved.csv", "typed.csv"}));

    // A name with an extension of its own keeps it.
    m_pChooser->Answer(m_folder / "other.dict");
    Click(IDC_SAVE_DICTIONARY);
    EXPECT_TRUE(fs::exists(m_folder / "other.dict"));
}

// ---- load ------------------------------------------------------------------------------

TEST_F(DialogTest, LoadGivesExactlyTheFileRowsWhateverTheGridHeld)
{
    struct Case {
        int gridRows, fileRows;
    };
    // One case must shrink the grid from 10 rows to 3, the other must extend it from 3 to 10.
    for (const Case c : {Case{10, 3}, Case{3, 10}}) {
        SCOPED_TRACE(wxString::Format("%d rows into %d", c.fileRows, c.gridRows).utf8_string());
        // The prefix "old " makes any cell left over from before differ from the loaded text, also
        // where the row numbers are the same.
        SetGridRows(AsGridRows(NumberedRows(c.gridRows, u"old ")));
        m_pGrid->SetModified(false); // as if saved: the load has nothing to ask
        const std::vector<DictionaryRow> file = NumberedRows(c.fileRows, u"");
        WriteDictionary(m_folder / "load.csv", file);
        LoadThroughButton(m_folder / "load.csv");
        EXPECT_EQ(GridRows(), AsGridRows(file));
        EXPECT_FALSE(m_pGrid->IsModified());
    }
}

TEST_F(DialogTest, LoadOfOnlyRejectedLinesLeavesNoDataRows)
{
    // The bytes FF FE mark the file as UTF-16LE. Of its four lines two have a translation equal to
    // the English text, one has no fields and one is empty, so none of them becomes a row.
    WriteBytes(m_folder / "rejected.csv",
               "\xFF\xFE" + Utf16Le(u"\"Same\",\"Same\",1,\"d\"\r\nab\r\n\r\n\"Again\",\"Again\",2,\"\"\r\n"));
    LoadThroughButton(m_folder / "rejected.csv");
    EXPECT_EQ(m_pGrid->GetRowCount(), 0);
}

TEST_F(DialogTest, AnsiDictionaryWarnsInAModalBoxAndLoads)
{
    const fs::path path = m_folder / "ansi.csv";
    // There is no mark at the start, so the file is taken as ANSI, where the byte D6 is an O with
    // umlaut. The literal is split after \xD6 because a hex escape takes in every hex digit that
    // follows, and "ff" would become part of it.
    WriteBytes(path,
               "\"Open\",\"\xD6"
               "ffnen\",1,\"menu\"\r\n");
    wxTEST_DIALOG(LoadThroughButton(path), ExpectMessage(wxString::FromUTF8(path.string()) + "Is ANSI File"));
    ASSERT_EQ(m_pGrid->GetRowCount(), 1);
    EXPECT_EQ(m_pGrid->GetValueText(1, 2), u"\u00D6ffnen");
}

TEST_F(DialogTest, APoDictionaryLoadsWithItsWarningInAModalBoxAndABrokenOneLeavesTheGrid)
{
    const fs::path path = m_folder / "german.po";
    // The charset in the header entry decides how the byte D6 is read. The "Level: 1" comment goes
    // to the level column and the other comment to the description. The second entry has line
    // breaks in its texts, so it is left out and counted in the message. "ff" is written as
    // escapes, since plain letters would be read as part of \xD6.
    WriteBytes(path,
               "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=CP1252\\n\"\n\n"
               "#. Level: 1\n#. menu\nmsgid \"Open\"\nmsgstr \"\xD6\x66\x66nen\"\n\n"
               "msgid \"Two\\nlines\"\nmsgstr \"Zwei\\nZeilen\"\n");
    wxTEST_DIALOG(LoadThroughButton(path),
                  ExpectMessage(wxString::FromUTF8(path.string()) + ": 1 entries with line breaks left out"));
    EXPECT_EQ(GridRows(), (std::vector<GridRow>{{u"Open", u"\u00D6ffnen", u"1", u"menu"}}));
    EXPECT_FALSE(m_pGrid->IsModified());

    const fs::path broken = m_folder / "broken.tmx";
    // The text ends inside the open tu element on its second line, which is the line the message
    // names. The rows of the earlier load have to survive.
    WriteBytes(broken, "<tmx><body>\n<tu>");
    wxTEST_DIALOG(LoadThroughButton(broken),
                  ExpectMessage(Failure(IDS_LOAD_FAILED, broken, "line 2: no element found")));
    EXPECT_EQ(GridRows(), (std::vector<GridRow>{{u"Open", u"\u00D6ffnen", u"1", u"menu"}}));
}

// ---- save ------------------------------------------------------------------------------

TEST_F(DialogTest, SaveRightAfterStartWritesOnlyTheMark)
{
    m_pChooser->Answer(m_folder / "empty.csv");
    Click(IDC_SAVE_DICTIONARY);
    // The grid's one empty row gives no line, so the file is just the two bytes of the UTF-16LE
    // mark.
    EXPECT_EQ(ReadBytes(m_folder / "empty.csv"), "\xFF\xFE");
}

TEST_F(DialogTest, SaveSkipsAnEmptyRowAndALaterDuplicateDifferingInCase)
{
    const std::vector<GridRow> rows = {
        {u"Open", u"\u00D6ffnen", u"1", u"menu"},
        {u"", u"Leer", u"1", u""},
        {u"Close", u"Schlie\u00DFen", u"1", u""},
        {u"OPEN", u"Auf", u"2", u"again"},
    };
    SetGridRows(rows);
    m_pChooser->Answer(m_folder / "out.csv");
    Click(IDC_SAVE_DICTIONARY);
    const std::vector<GridRow> saved = AsGridRows(ReadDictionary(m_folder / "out.csv"));
    // Row 2 has no English text and row 4 repeats row 1 in capitals. The first of two equal texts
    // wins, so rows[0] and rows[2] are written and "Auf" is not.
    EXPECT_EQ(saved, (std::vector<GridRow>{rows[0], rows[2]}));
    EXPECT_EQ(GridRows(), rows) << "saving leaves the grid as it was";
    // The grid counts as saved although two of its rows did not go into the file.
    EXPECT_FALSE(m_pGrid->IsModified());
}

TEST_F(DialogTest, SaveReplacesAnExistingFileWithoutAsking)
{
    const fs::path path = m_folder / "existing.csv";
    WriteBytes(path, "old content");
    SetGridRows({{u"Open", u"Auf", u"1", u""}});
    m_pChooser->Answer(path.string());
    Click(IDC_SAVE_DICTIONARY); // any question would fail the test
    EXPECT_EQ(AsGridRows(ReadDictionary(path)), GridRows());
}

// ---- harvest ---------------------------------------------------------------------------

TEST_F(DialogTest, HarvestOverLoadedRowsKeepsTheirOtherColumns)
{
    // Eight rows are loaded but the INI file has five keys, so the harvest has to shorten the grid
    // as well as replace the English column.
    const std::vector<DictionaryRow> loaded = NumberedRows(8, u"");
    WriteDictionary(m_folder / "eight.csv", loaded);
    LoadThroughButton(m_folder / "eight.csv");
    // In C++ "\\t" is a backslash and the letter t, two characters, just as the shortcut is
    // written in the INI file; it is not a tab.
    const std::vector<std::u16string> keys = {u"&File", u"&Open...\\tCtrl+O", u"Save &As...", u"E&xit", u"&Help"};
    std::vector<std::u16string> lines = {u"[Menu]"};
    for (const std::u16string& key : keys)
        lines.push_back(u"\"" + key + u"\"=\"" + key + u"\"");
    WriteIni(m_folder / "menu.ini", lines);

    m_pChooser->Answer(m_folder / "menu.ini");
    Click(IDC_EXTRACT_INI_WORDS);
    ASSERT_EQ(m_pGrid->GetRowCount(), 5);
    for (int r = 1; r <= 5; ++r) {
        SCOPED_TRACE(r);
        const DictionaryRow& old = loaded[std::size_t(r - 1)];
        EXPECT_EQ(m_pGrid->GetValueText(r, 1), keys[std::size_t(r - 1)]) << "the key without its line feed";
        // The other columns are kept by position and not by text: "&File" now stands beside
        // "Translated 1", which belonged to "English 1".
        EXPECT_EQ(m_pGrid->GetValueText(r, 2), old.translated);
        EXPECT_EQ(m_pGrid->GetValueText(r, 3), old.level);
        EXPECT_EQ(m_pGrid->GetValueText(r, 4), old.description);
    }
    EXPECT_TRUE(m_pGrid->IsModified()) << "a harvest is a change";
    // A harvest also writes a text file next to the INI file, under the same name with the
    // extension .txt.
    EXPECT_TRUE(fs::exists(m_folder / "menu.txt"));

    m_pChooser->Answer(m_folder / "harvested.csv");
    Click(IDC_SAVE_DICTIONARY);
    const std::vector<DictionaryRow> saved = ReadDictionary(m_folder / "harvested.csv");
    ASSERT_EQ(saved.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(saved[i].english, keys[i]) << "saved without the line feed";
}

TEST_F(DialogTest, HarvestOfAnIniWithoutEqualsSignLeavesNoRows)
{
    SetGridRows(AsGridRows(NumberedRows(3, u"")));
    m_pGrid->SetModified(false);
    // None of these lines has an equals sign, so there is no key to take. That is a result and not
    // a failure: the three old rows go and the grid counts as changed.
    WriteIni(m_folder / "plain.ini", {u"[Menu]", u"\"&File\" \"&Datei\"", u"; comment"});
    m_pChooser->Answer(m_folder / "plain.ini");
    Click(IDC_EXTRACT_INI_WORDS);
    EXPECT_EQ(m_pGrid->GetRowCount(), 0);
    EXPECT_TRUE(m_pGrid->IsModified());
}

// ---- translate -------------------------------------------------------------------------

/// The counts of the summary box when each of n entries was found as it stands.
wxString AllTranslatedSummary(int n)
{
    // n stands for the entries, the translated ones and the exact matches; the other counts are
    // fixed at 0. AllTranslatedSummary(1) begins "1 entries: 1 translated (1 exact, ". The doubled
    // backslashes make the box show \tCtrl and \t as written and not as tabs.
    return wxString::Format(
        "%d entries: %d translated (%d exact, 0 without \"&\", 0 without the \"\\tCtrl\" shortcut, "
        "0 without the \"\\t \" suffix), 0 untranslated, 0 missing.",
        n, n, n);
}

TEST_F(DialogTest, TranslateWritesTheCopyAndLeavesTheGridAlone)
{
    WriteDictionary(m_folder / "german.csv", {{u"&File", u"&Datei", u"1", u""}});
    WriteIni(m_folder / "menu.ini", {u"[Menu]", u"\"&File\"=\"&File\""});
    SetGridRows({{u"Keep", u"Behalten", u"1", u""}});
    m_pGrid->SetModified(false);
    // The handler asks for the dictionary first and the INI file second. The name of the copy is
    // made from both, INI file first: menu.ini and german.csv give menu_german.ini.
    m_pChooser->Answer(m_folder / "german.csv");
    m_pChooser->Answer(m_folder / "menu.ini");
    // The summary box says what was written; all was translated, so it offers nothing.
    wxTEST_DIALOG(Click(IDC_TRANSLATE_INI), ExpectMessage(wxString::FromUTF8(m_folder / "menu_german.ini") +
                                                          " written.\n" + AllTranslatedSummary(1)));
    // The comparison is by bytes: the section line and the key stay as they were, the value alone
    // is translated, and no FF FE mark stands at the start.
    EXPECT_EQ(ReadBytes(m_folder / "menu_german.ini"), Utf16Le(u"[Menu]\r\n\"&File\"=\"&Datei\"\r\n"));
    EXPECT_EQ(GridRows(), (std::vector<GridRow>{{u"Keep", u"Behalten", u"1", u""}}));
    EXPECT_FALSE(m_pGrid->IsModified());
}

TEST_F(DialogTest, TranslateWithAnAnsiDictionaryWarnsInAModalBox)
{
    const fs::path dictionary = m_folder / "ansi.csv";
    WriteBytes(dictionary, "\"&File\",\"&Datei\",1,\"\"\r\n");
    WriteIni(m_folder / "menu.ini", {u"\"&File\"=\"&File\""});
    m_pChooser->Answer(dictionary.string());
    m_pChooser->Answer(m_folder / "menu.ini");
    // Two boxes come out of one click and are expected in this order: the warning when the
    // dictionary is read, then the summary after the copy is written.
    wxTEST_DIALOG(
        Click(IDC_TRANSLATE_INI), ExpectMessage(wxString::FromUTF8(dictionary.string()) + "Is ANSI File"),
        ExpectMessage(wxString::FromUTF8(m_folder / "menu_ansi.ini") + " written.\n" + AllTranslatedSummary(1)));
    EXPECT_EQ(ReadBytes(m_folder / "menu_ansi.ini"), Utf16Le(u"\"&File\"=\"&Datei\"\r\n"));
}

TEST_F(DialogTest, CancellingTheSecondTranslateDialogTranslatesNothing)
{
    WriteDictionary(m_folder / "german.csv", {{u"&File", u"&Datei", u"1", u""}});
    WriteIni(m_folder / "menu.ini", {u"\"&File\"=\"&File\""});
    m_pChooser->Answer(m_folder / "german.csv");
    m_pChooser->Cancel();
    Click(IDC_TRANSLATE_INI);
    // Two requests show that the first name was accepted and the second dialog was the one
    // cancelled. The folder then still holds just the two input files.
    EXPECT_EQ(m_pChooser->m_arrRequests.size(), 2u);
    EXPECT_EQ(FilesIn(m_folder.Path()), (std::vector<fs::path>{"german.csv", "menu.ini"}));
}

// ---- D11: one message box per failure, the grid as it was ------------------------------

TEST_F(DialogTest, FailedLoadShowsOneMessageAndLeavesTheGrid)
{
    const std::vector<GridRow> rows = {{u"One", u"Eins", u"1", u""}};
    SetGridRows(rows); // modified, and stays so
    const fs::path missing = m_folder / "missing.csv";
    // Discarded at the question, but the load fails: the work is still there.
    wxTEST_DIALOG(LoadThroughButton(missing), ExpectSaveQuestion(IDS_LOAD_QUESTION, wxID_NO),
                  ExpectMessage(Failure(IDS_LOAD_FAILED, missing, "No such file or directory")));
    EXPECT_EQ(GridRows(), rows);
    EXPECT_TRUE(m_pGrid->IsModified());
    // The text is compared literally here because the check above uses the constant itself and
    // would go along with any change to it.
    EXPECT_EQ(wxString(IDS_LOAD_FAILED), "The dictionary could not be loaded.");
}

TEST_F(DialogTest, AFailureMessageShowsTheNameAsItIs)
{
    // Escaping is for terminal lines; a message box shows control characters harmlessly.
    const fs::path missing = m_folder / "new\nline\t\x1B[2J\\.csv";
    wxTEST_DIALOG(LoadThroughButton(missing),
                  ExpectMessage(Failure(IDS_LOAD_FAILED, missing, "No such file or directory")));
}

TEST_F(DialogTest, FailedSaveShowsOneMessageAndWritesNothing)
{
    SetGridRows({{u"One", u"Eins", u"1", u""}});
    // The folder in the path does not exist, so the file cannot be created. The save must not
    // create the folder either, which the empty listing below shows.
    const fs::path target = m_folder / "no such folder/out.csv";
    m_pChooser->Answer(target.string());
    wxTEST_DIALOG(Click(IDC_SAVE_DICTIONARY),
                  ExpectMessage(Failure(IDS_SAVE_FAILED, target, "No such file or directory")));
    EXPECT_TRUE(m_pGrid->IsModified()) << "nothing was saved";
    EXPECT_TRUE(FilesIn(m_folder.Path()).empty());
    EXPECT_EQ(wxString(IDS_SAVE_FAILED), "The dictionary could not be saved.");
}

TEST_F(DialogTest, FailedTranslateShowsOneMessage)
{
    WriteDictionary(m_folder / "german.csv", {{u"&File", u"&Datei", u"1", u""}});
    const fs::path missing = m_folder / "missing.ini";
    m_pChooser->Answer(m_folder / "german.csv");
    m_pChooser->Answer(missing.string());
    wxTEST_DIALOG(Click(IDC_TRANSLATE_INI),
                  ExpectMessage(Failure(IDS_TRANSLATE_FAILED, missing, "No such file or directory")));
    // A failed translation leaves no partly written copy behind: the dictionary is still the one
    // file in the folder.
    EXPECT_EQ(FilesIn(m_folder.Path()), (std::vector<fs::path>{"german.csv"}));
    EXPECT_EQ(wxString(IDS_TRANSLATE_FAILED), "The INI file could not be translated.");

    // The message names the file that failed, here the dictionary.
    WriteIni(m_folder / "menu.ini", {u"\"&File\"=\"&File\""});
    // Now the INI file exists and the dictionary does not. The box has the same first line as
    // before but names the other file.
    const fs::path missingDictionary = m_folder / "gone.csv";
    m_pChooser->Answer(missingDictionary.string());
    m_pChooser->Answer(m_folder / "menu.ini");
    wxTEST_DIALOG(Click(IDC_TRANSLATE_INI),
                  ExpectMessage(Failure(IDS_TRANSLATE_FAILED, missingDictionary, "No such file or directory")));
    EXPECT_EQ(FilesIn(m_folder.Path()), (std::vector<fs::path>{"german.csv", "menu.ini"}));
}

TEST_F(DialogTest, FailedHarvestShowsOneMessageAndLeavesTheGrid)
{
    const std::vector<GridRow> rows = AsGridRows(NumberedRows(4, u""));
    SetGridRows(rows);
    // The flag is cleared first, so that the check at the end shows that a failed harvest does not
    // mark the grid as changed.
    m_pGrid->SetModified(false);
    const fs::path missing = m_folder / "missing.ini";
    m_pChooser->Answer(missing.string());
    wxTEST_DIALOG(Click(IDC_EXTRACT_INI_WORDS),
                  ExpectMessage(Failure(IDS_EXTRACT_FAILED, missing, "No such file or directory")));
    EXPECT_EQ(GridRows(), rows);
    EXPECT_FALSE(m_pGrid->IsModified());
    EXPECT_EQ(wxString(IDS_EXTRACT_FAILED), "The words could not be taken from the INI file.");
}

// ---- D12: the close question -----------------------------------------------------------

enum class Trigger { Exit, Escape, CloseBox };

// Adds the three ways of closing the dialog and the return code that belongs to each. The dialog
// is only hidden by closing, so a test can show it again and close it once more.
class CloseTest : public DialogTest {
protected:
    // Inside the class this method hides the enum of the same name, so the enum is written
    // ::Trigger there.
    void Trigger(::Trigger how)
    {
        switch (how) {
        case ::Trigger::Exit:
            Click(wxID_OK);
            break;
        case ::Trigger::Escape: {
            // Esc goes to the window with the focus, and in an open cell editor it would end just
            // the edit. EXIT gets the focus first, so that the key reaches the dialog.
            wxWindow* exit = m_pDialog->FindWindow(wxID_OK);
            exit->SetFocus();
            ASSERT_TRUE(WaitUntil([&] { return HasFocusWithin(*exit); }));
            wxUIActionSimulator sim;
            sim.Char(WXK_ESCAPE);
            // The simulated key arrives as an event; it is handled here so that the caller can
            // check the dialog as soon as Trigger returns.
            ProcessArrivedEvents();
            break;
        }
        case ::Trigger::CloseBox:
            m_pDialog->Close();
            break;
        }
    }
    // EXIT alone ends with wxID_OK. Esc and the close box count as cancelling, whatever was
    // answered to the save question.
    static int ExpectedCode(::Trigger how) { return how == ::Trigger::Exit ? wxID_OK : wxID_CANCEL; }
};

// Both arrays are read with the same index, so a new way of closing needs an entry at the same
// place in each.
const ::Trigger kTriggers[] = {Trigger::Exit, Trigger::Escape, Trigger::CloseBox};
const char* const kTriggerNames[] = {"EXIT", "Esc", "close box"};

TEST_F(CloseTest, UnchangedGridClosesWithoutAQuestion)
{
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(kTriggerNames[i]);
        m_pDialog->Show();
        // Closing hid the dialog in the round before. It must be on screen again before the next
        // trigger, as Esc first needs the focus on EXIT.
        EXPECT_TRUE(WaitForDialog(*m_pDialog));
        Trigger(kTriggers[i]); // a question would fail the test
        EXPECT_FALSE(m_pDialog->IsShown());
        EXPECT_EQ(m_pDialog->GetReturnCode(), ExpectedCode(kTriggers[i]));
    }
}

TEST_F(CloseTest, ChangedGridAsksAndTheAnswerDecides)
{
    // The answer alone does not decide: after "Save" the dialog closes only if a file is chosen
    // too, and a cancelled Save As leaves it open with the changes kept.
    struct Case {
        const char* name;
        int answer;
        bool saveChosen; // a file is given to the Save As dialog
        bool closes;
    };
    const Case cases[] = {
        {"Discard", wxID_NO, false, true},
        {"Cancel", wxID_CANCEL, false, false},
        {"Save", wxID_YES, true, true},
        {"Save, Save As cancelled", wxID_YES, false, false},
    };
    int round = 0;
    for (int i = 0; i < 3; ++i) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kTriggerNames[i]) + ", " + c.name);
            const fs::path target = m_folder / "closing.csv";
            // The same name is used in each round, so a file saved in an earlier one has to go
            // before the fs::exists check can speak for this round.
            fs::remove(target);
            m_pDialog->Show();
            EXPECT_TRUE(WaitForDialog(*m_pDialog));
            // Another text each time: the same content as the last saved one is no change.
            SetGridRows({{u"Open", u"Auf", FromWx(wxString::Format("%d", ++round)), u""}});
            // Only the answer "Save" leads to the Save As dialog. An answer queued for the other
            // cases would be left over for a later round.
            if (c.answer == wxID_YES) {
                if (c.saveChosen)
                    m_pChooser->Answer(target.string());
                else
                    m_pChooser->Cancel();
            }
            wxTEST_DIALOG(Trigger(kTriggers[i]), ExpectCloseQuestion(c.answer));
            EXPECT_EQ(!m_pDialog->IsShown(), c.closes);
            EXPECT_EQ(fs::exists(target), c.saveChosen);
            if (c.closes) {
                EXPECT_EQ(m_pDialog->GetReturnCode(), ExpectedCode(kTriggers[i]));
            }
            // Only a save clears the flag. After "Discard" the dialog is closed, yet the grid
            // still counts as modified.
            EXPECT_EQ(m_pGrid->IsModified(), !c.saveChosen);
        }
    }
}

TEST_F(CloseTest, FailedSaveFromTheQuestionKeepsTheDialogOpen)
{
    SetGridRows({{u"Open", u"Auf", u"1", u""}});
    const fs::path target = m_folder / "no such folder/out.csv";
    m_pChooser->Answer(target.string());
    // The question comes first and the failure message second. Since nothing was written, the
    // close is given up and the grid stays modified, so the work can be saved elsewhere.
    wxTEST_DIALOG(Trigger(::Trigger::Exit), ExpectCloseQuestion(wxID_YES),
                  ExpectMessage(Failure(IDS_SAVE_FAILED, target, "No such file or directory")));
    EXPECT_TRUE(m_pDialog->IsShown());
    EXPECT_TRUE(m_pGrid->IsModified());
}

TEST_F(CloseTest, LoadAndSaveResetTheChangeAndAHarvestSetsIt)
{
    WriteDictionary(m_folder / "d.csv", {{u"Open", u"Auf", u"1", u""}});
    SetGridRows({{u"x", u"y", u"1", u""}});
    // The grid was changed, so the load asks first. wxID_NO discards the rows, and the load that
    // follows clears the flag.
    wxTEST_DIALOG(LoadThroughButton(m_folder / "d.csv"), ExpectSaveQuestion(IDS_LOAD_QUESTION, wxID_NO));
    Trigger(::Trigger::Exit); // no question after a load
    EXPECT_FALSE(m_pDialog->IsShown());

    m_pDialog->Show();
    SetGridRows({{u"x", u"y", u"1", u""}});
    m_pChooser->Answer(m_folder / "s.csv");
    Click(IDC_SAVE_DICTIONARY);
    Trigger(::Trigger::Exit); // none after a save
    EXPECT_FALSE(m_pDialog->IsShown());

    m_pDialog->Show();
    WriteIni(m_folder / "m.ini", {u"\"&File\"=\"&File\""});
    m_pChooser->Answer(m_folder / "m.ini");
    Click(IDC_EXTRACT_INI_WORDS);
    // The harvest marked the grid as changed, so EXIT asks this time. Cancel is the answer, so the
    // dialog has to stay.
    wxTEST_DIALOG(Trigger(::Trigger::Exit), ExpectCloseQuestion(wxID_CANCEL));
    EXPECT_TRUE(m_pDialog->IsShown());
}

TEST_F(CloseTest, SaveFromTheQuestionCommitsAPendingEdit)
{
    const wxRect cell = m_pGrid->CellToRect(0, 0);
    // The cell's rectangle is relative to the inner grid window, which is why that window converts
    // it to screen coordinates. The point lies 5 pixels inside the left edge at half height.
    ClickAt(m_pGrid->GetGridWindow()->ClientToScreen(cell.GetPosition() + wxPoint(5, cell.height / 2)));
    wxUIActionSimulator sim;
    sim.Text("Hello");
    // The first typed character opens the editor. The events handled after it bring in the rest of
    // the word, so that the whole of "Hello" is in the editor before the dialog is closed.
    ASSERT_TRUE(WaitUntil([&] { return m_pGrid->IsCellEditControlShown(); }));
    ProcessArrivedEvents();
    const fs::path target = m_folder / "pending.csv";
    m_pChooser->Answer(target.string());
    // The text is still in the open editor at this point. It must bring up the question and then
    // reach the file, although the edit was never ended by hand.
    wxTEST_DIALOG(Trigger(::Trigger::CloseBox), ExpectCloseQuestion(wxID_YES));
    EXPECT_FALSE(m_pDialog->IsShown());
    const std::vector<DictionaryRow> saved = ReadDictionary(target);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].english, u"Hello");
}

TEST_F(CloseTest, EscInACellEditorCancelsOnlyTheEdit)
{
    m_pGrid->SetValueText(1, 1, u"Before");
    // Setting the text marked the grid; with the flag cleared, the edit that is about to be
    // cancelled is the only thing left open.
    m_pGrid->SetModified(false);
    const wxRect cell = m_pGrid->CellToRect(0, 0);
    ClickAt(m_pGrid->GetGridWindow()->ClientToScreen(cell.GetPosition() + wxPoint(5, cell.height / 2)));
    wxUIActionSimulator sim;
    sim.Text("x");
    ASSERT_TRUE(WaitUntil([&] { return m_pGrid->IsCellEditControlShown(); }));
    ProcessArrivedEvents();
    // The editor is open and takes the key, so the old text comes back and the dialog stays. With
    // the focus on EXIT the same key closes the dialog.
    sim.Char(WXK_ESCAPE);
    ProcessArrivedEvents();
    EXPECT_TRUE(m_pDialog->IsShown());
    EXPECT_FALSE(m_pGrid->IsCellEditControlShown());
    EXPECT_EQ(m_pGrid->GetValueText(1, 1), u"Before");
}

TEST_F(CloseTest, ExitEndsTheModalLoop)
{
    // SetUp has already shown the dialog without a modal loop. It is hidden first, because
    // ShowModal shows it itself.
    m_pDialog->Hide();
    // ShowModal does not return until the dialog is closed, so the click has to be queued before
    // it. CallAfter runs the function once the modal loop handles events.
    m_pDialog->CallAfter([this] {
        // Inside the modal loop: once the dialog is up, a click on EXIT.
        EXPECT_TRUE(WaitForDialog(*m_pDialog));
        ClickAt(ScreenCentre(wxID_OK));
    });
    // The flag is global and shared by the tests, so it is set just around the real modal loop and
    // put back at once.
    g_bAllowRealModals = true;
    const int result = m_pDialog->ShowModal();
    g_bAllowRealModals = false;
    EXPECT_EQ(result, wxID_OK);
}

// ---- the About entry -------------------------------------------------------------------

namespace {

/// Expects the About box and checks its template.
class ExpectAbout : public wxExpectModalBase<AboutDialog, ExpectAbout> {
public:
    /// How many About boxes were expected and came.
    static inline int s_nShown = 0;

protected:
    // wxTEST_DIALOG calls this in place of the modal loop, with the finished box, and passes the
    // returned wxID_OK on as the result of ShowModal. The box never waits for a user, so its
    // template can be checked in here.
    int OnInvoked(AboutDialog* about) const override
    {
        ++s_nShown;
        EXPECT_EQ(about->GetTitle(), "About Glossmith");
        EXPECT_EQ(about->GetFont().GetPointSize(), 8);
        EXPECT_EQ(about->GetClientSize(), about->ConvertDialogToPixels(wxSize(235, 55)));
        EXPECT_FALSE(about->HasFlag(wxRESIZE_BORDER));
        EXPECT_FALSE(about->HasFlag(wxMINIMIZE_BOX));
        EXPECT_FALSE(about->HasFlag(wxMAXIMIZE_BOX));
        // Centred on the window it belongs to.
        if (wxWindow* owner = about->GetParent()) {
            // The two centres may differ by up to 2 pixels, since halving odd sizes rounds.
            const wxPoint middle = owner->GetScreenRect().GetPosition() + owner->GetSize() / 2;
            const wxPoint aboutMiddle = about->GetScreenRect().GetPosition() + about->GetSize() / 2;
            EXPECT_LE(std::abs(middle.x - aboutMiddle.x), 2);
            EXPECT_LE(std::abs(middle.y - aboutMiddle.y), 2);
        }
        struct Case {
            const char* kind;
            const char* label;
            int x, y, width, height;
        };
        const Case cases[] = {
            {"icon", "", 11, 17, 20, 20},
            {"text", "Glossmith Version 1.0", 40, 10, 119, 8},
            {"text", "Copyright (c) 2026 the Glossmith authors", 40, 25, 119, 8},
            {"button", "OK", 178, 7, 50, 14},
        };
        const wxWindowList& children = about->GetChildren();
        EXPECT_EQ(children.size(), std::size(cases));
        auto child = children.begin();
        for (const Case& c : cases) {
            // ASSERT_EQ cannot be used in a function that returns a value, so a wrong number of
            // children does not stop the check above. The loop has to watch for the end itself.
            if (child == children.end())
                break;
            SCOPED_TRACE(c.label);
            wxWindow* window = *child++;
            if (std::string(c.kind) == "icon") {
                auto* icon = wxDynamicCast(window, wxStaticBitmap);
                EXPECT_NE(icon, nullptr);
                if (icon) {
                    EXPECT_TRUE(icon->GetBitmap().IsOk());
                    // The bitmap is measured in pixels, while the control around it is 20 by 20
                    // dialog units like the rest of the template.
                    EXPECT_EQ(icon->GetBitmap().GetWidth(), 32);
                }
            } else {
                EXPECT_EQ(window->GetLabel(), c.label);
            }
            if (std::string(c.kind) == "button") {
                EXPECT_EQ(window->GetId(), wxID_OK);
                EXPECT_EQ(about->GetDefaultItem(), window);
            }
            EXPECT_EQ(window->GetPosition(), about->ConvertDialogToPixels(wxPoint(c.x, c.y)));
            const wxSize templateSize = about->ConvertDialogToPixels(wxSize(c.width, c.height));
            if (std::string(c.kind) == "text") {
                // Never cut: a line wider than its template width grows to the right margin.
                EXPECT_EQ(window->GetSize().y, templateSize.y);
                EXPECT_GE(window->GetSize().x, templateSize.x);
                // The best size is the width the text needs, so this check fails if a line is cut
                // off. The next one keeps it from running out of the box.
                EXPECT_GE(window->GetSize().x, window->GetBestSize().x);
                EXPECT_LE(window->GetRect().GetRight(), about->GetClientSize().x);
            } else {
                EXPECT_EQ(window->GetSize(), templateSize);
            }
        }
        return wxID_OK;
    }
    wxString GetDefaultDescription() const override { return "the About box"; }
};

} // namespace

TEST_F(DialogTest, AboutCommandOpensTheAboutBox)
{
    // The command goes straight to the dialog's event handler, so this tests the handler without
    // opening a menu.
    wxCommandEvent command(wxEVT_MENU, IDM_ABOUT_COMMAND);
    wxTEST_DIALOG(m_pDialog->GetEventHandler()->ProcessEvent(command), ExpectAbout());
    EXPECT_EQ(wxString(IDS_ABOUT_MENU), "&About Glossmith...");
}

TEST_F(DialogTest, F1OpensTheAboutBoxFromTheButtonsAndTheGrid)
{
    // The braces need one common type, so the grid is cast to the wxWindow* that FindWindow
    // returns.
    for (wxWindow* focus : {m_pDialog->FindWindow(wxID_OK), static_cast<wxWindow*>(m_pGrid)}) {
        SCOPED_TRACE(focus->GetName().utf8_string());
        focus->SetFocus();
        ASSERT_TRUE(WaitUntil([&] { return HasFocusWithin(*focus); }));
        wxUIActionSimulator sim;
        // The key and the handling of its event are joined by a comma into one expression. The box
        // opens while the events are handled, and that must happen while wxTEST_DIALOG is
        // expecting it.
        wxTEST_DIALOG((sim.Char(WXK_F1), ProcessArrivedEvents()), ExpectAbout());
    }
}

TEST_F(DialogTest, AboutBoxReallyOpensAndClosesWithOk)
{
    bool sawAbout = false;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMilliseconds);
    // Looks from inside the box's modal loop until its OK button is on screen, then clicks it.
    wxTimer timer;
    // The call that opens the box blocks until it is closed, so a timer looks for it; its ticks
    // are delivered by the box's own modal loop.
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        AboutDialog* about = nullptr;
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* candidate = dynamic_cast<AboutDialog*>(window); candidate && candidate->IsModal())
                about = candidate;
        wxWindow* ok = about ? about->FindWindow(wxID_OK) : nullptr;
        if (ok && ok->IsShownOnScreen()) {
            sawAbout = true;
            // The timer stops before the click, so that no further tick can click a second time.
            timer.Stop();
            ClickAt(ok->GetScreenPosition() + ok->GetSize() / 2);
        } else if (std::chrono::steady_clock::now() > giveUp) {
            // When the time is up, a box that is still open is closed from here. The test then
            // fails at sawAbout instead of hanging in the modal loop.
            timer.Stop();
            if (about)
                about->EndModal(wxID_CANCEL);
        }
    });
    timer.Start(10);
    g_bAllowRealModals = true;
    wxCommandEvent command(wxEVT_MENU, IDM_ABOUT_COMMAND);
    m_pDialog->GetEventHandler()->ProcessEvent(command); // returns when the box is closed
    g_bAllowRealModals = false;
    // If no box opened, no tick has stopped the timer. It must not fire later, because its
    // function refers to local variables of this test.
    timer.Stop();
    EXPECT_TRUE(sawAbout);
    EXPECT_TRUE(m_pDialog->IsShown()) << "the main dialog stays";
}

TEST_F(DialogTest, ContextMenuOutsideTheGridAndFromTheKeyboard)
{
    wxUIActionSimulator sim;
    // The left margin beside the grid, and the gap between two buttons.
    for (const wxPoint du : {wxPoint(3, 150), wxPoint(152, 300)}) {
        SCOPED_TRACE(wxString::Format("%d,%d", du.x, du.y).utf8_string());
        m_pDialog->m_nMenuRequests = 0;
        ClickAt(m_pDialog->ClientToScreen(m_pDialog->ConvertDialogToPixels(du)), wxMOUSE_BTN_RIGHT);
        // The wait ends with the first request, and the comparison with 1 then tells a missing
        // menu from one that was asked for twice.
        WaitUntil([&] { return m_pDialog->m_nMenuRequests > 0; });
        EXPECT_EQ(m_pDialog->m_nMenuRequests, 1);
    }

    m_pDialog->m_nMenuRequests = 0;
    ClickAt(m_pGrid->GetGridWindow()->GetScreenPosition() + wxPoint(20, 20), wxMOUSE_BTN_RIGHT);
    EXPECT_EQ(m_pDialog->m_nMenuRequests, 0) << "the grid's area is the grid's";
    EXPECT_EQ(m_pDialog->m_nGridMenuRequests, 1) << "its own menu has the About entry";

    struct Key {
        const char* name;
        int key, modifiers;
    };
    for (const Key k : {Key{"Menu", WXK_MENU, wxMOD_NONE}, Key{"Shift+F10", WXK_F10, wxMOD_SHIFT}}) {
        for (wxWindow* focus : {m_pDialog->FindWindow(wxID_OK), static_cast<wxWindow*>(m_pGrid)}) {
            SCOPED_TRACE(std::string(k.name) + " on " + focus->GetName().utf8_string());
            m_pDialog->m_nMenuRequests = 0;
            m_pDialog->m_nGridMenuRequests = 0;
            focus->SetFocus();
            ASSERT_TRUE(WaitUntil([&] { return HasFocusWithin(*focus); }));
            sim.Char(k.key, k.modifiers);
            // In the grid, the grid's menu (with the About entry) comes instead.
            const bool inGrid = focus == m_pGrid;
            // The wait takes the sum of both counters, so either menu ends it. The two checks
            // after it then show whether the right one came and the other did not.
            WaitUntil([&] { return m_pDialog->m_nMenuRequests + m_pDialog->m_nGridMenuRequests > 0; });
            EXPECT_EQ(m_pDialog->m_nMenuRequests, inGrid ? 0 : 1);
            EXPECT_EQ(m_pDialog->m_nGridMenuRequests, inGrid ? 1 : 0);
        }
    }
}

TEST(AboutMenu, TheContextMenuEntryOpensTheAboutBox)
{
    // This test has no fixture and makes its own dialog, so it also has to destroy it at the end.
    auto* dialog = new TranslationDialog;
    dialog->Show();
    EXPECT_TRUE(WaitForDialog(*dialog));
    // Its one entry is chosen with the keyboard.
    MarginMenuChoice choice(*dialog, {WXK_DOWN, WXK_RETURN});
    // The counter runs on over the tests of the process, so its value from before the click is
    // kept and the wait looks for a rise.
    const int shown = ExpectAbout::s_nShown;
    // The keys that choose the entry are sent while the menu is open, so the box may come after
    // RightClick returns. The wait is inside wxTEST_DIALOG to keep the expectation alive until
    // then.
    wxTEST_DIALOG((choice.RightClick(), WaitUntil([&] { return ExpectAbout::s_nShown > shown; })), ExpectAbout());
    EXPECT_TRUE(choice.Stop());
    // A top-level window is not deleted by Destroy at once but later, from the event loop, so the
    // events are handled once more before the test ends.
    dialog->Destroy();
    ProcessArrivedEvents();
}

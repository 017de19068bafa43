// The main dialog never throws work away without a question: Load and harvest ask first, as
// closing does, and only a real change of content counts as unsaved work. A harvested key
// can be edited and saved like any other text.
#include "DialogTestSupport.h"
#include "WindowTestSupport.h"

#include "ui/DictionaryGrid.h"
#include "ui/FileChooser.h"
#include "ui/Resource.h"
#include "ui/WxText.h"

#include "dictionary/TranslationDictionary.h"

#include <array>
#include <cstdio>
#include <memory>

#include <wx/image.h>
#include <wx/settings.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

namespace {

using GridRow = std::array<std::u16string, 4>;

class UnsavedWorkTest : public DialogFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ShowDialog());
        ASSERT_TRUE(m_pDialog->IsShownOnScreen());
    }

    void TearDown() override
    {
        EXPECT_EQ(m_pChooser->m_nUnanswered, 0) << "a file was asked for that the test did not expect";
        m_pGrid->SetModified(false);
        DestroyDialog();
        WaitUntil([] { return wxTopLevelWindows.empty(); });
    }

    GridRow Row(int row) const
    {
        return {m_pGrid->GetValueText(row, 1), m_pGrid->GetValueText(row, 2), m_pGrid->GetValueText(row, 3),
                m_pGrid->GetValueText(row, 4)};
    }

    /// Types text at the end of a cell's text through its editor and commits it with Enter.
    void TypeAtEnd(int row, int col, const char* text)
    {
        ClickCell(*m_pGrid, row, col);
        wxUIActionSimulator sim;
        sim.Char(WXK_F2);
        ASSERT_TRUE(WaitUntil([this] { return m_pGrid->IsCellEditControlShown(); }));
        sim.Char(WXK_END);
        sim.Text(text);
        wxGridCellEditor* editor = m_pGrid->GetCellEditor(row - 1, col - 1);
        auto* control = wxDynamicCast(editor->GetControl(), wxTextCtrl);
        editor->DecRef();
        ASSERT_NE(control, nullptr);
        ASSERT_TRUE(WaitUntil([&] { return control->GetValue().EndsWith(text); }));
        sim.Char(WXK_RETURN);
        ASSERT_TRUE(WaitUntil([this] { return !m_pGrid->IsCellEditControlShown(); }));
    }

    /// Erases the last characters of a cell's text with Backspace in its editor, then Enter.
    void EraseAtEnd(int row, int col, int count)
    {
        ClickCell(*m_pGrid, row, col);
        wxUIActionSimulator sim;
        sim.Char(WXK_F2);
        ASSERT_TRUE(WaitUntil([this] { return m_pGrid->IsCellEditControlShown(); }));
        const std::size_t length = EditorValue().length();
        sim.Char(WXK_END);
        for (int i = 0; i < count; ++i)
            sim.Char(WXK_BACK);
        ASSERT_TRUE(WaitUntil([&] { return EditorValue().length() + std::size_t(count) == length; }));
        sim.Char(WXK_RETURN);
        ASSERT_TRUE(WaitUntil([this] { return !m_pGrid->IsCellEditControlShown(); }));
    }

    /// The text in the open editor of the current cell.
    wxString EditorValue() const
    {
        wxGridCellEditor* editor = m_pGrid->GetCellEditor(m_pGrid->GetGridCursorRow(), m_pGrid->GetGridCursorCol());
        const wxString value = editor->GetValue();
        editor->DecRef();
        return value;
    }

    TempFolder m_folder;
};

enum class Replacer { Load, Harvest };

TEST_F(UnsavedWorkTest, LoadAndHarvestAskBeforeReplacingUnsavedWork)
{
    WriteDictionary(m_folder / "other.csv", {{u"Other", u"Andere", u"1", u""}});
    WriteIni(m_folder / "menu.ini", {u"\"&File\"=\"&File\""});
    const GridRow work = {u"Typed", u"Getippt", u"2", u"hours of it"};
    const GridRow loaded = {u"Other", u"Andere", u"1", u""};
    const GridRow harvested = {u"&File", u"Getippt", u"2", u"hours of it"};
    struct Case {
        const char* name;
        int answer;         // 0: no question expected
        const char* saveAs; // the Save As answer: a file name, "" for Cancel, nullptr: not asked
        bool replaced;      // the Load or harvest went on
    };
    const Case cases[] = {
        {"Discard", wxID_NO, nullptr, true},
        {"Cancel", wxID_CANCEL, nullptr, false},
        {"Save", wxID_YES, "saved.csv", true},
        {"Save, Save As cancelled", wxID_YES, "", false},
        {"Save, the save fails", wxID_YES, "no such folder/saved.csv", false},
    };
    for (Replacer replacer : {Replacer::Load, Replacer::Harvest}) {
        const bool load = replacer == Replacer::Load;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(load ? "Load, " : "harvest, ") + c.name);
            std::remove((m_folder / "saved.csv").c_str());
            // The work is typed into a new empty row (an earlier case may have saved the same).
            m_pGrid->AssignRows(std::vector<DictionaryGrid::Row>(1));
            m_pGrid->SetModified(false);
            for (int col = 1; col <= 4; ++col)
                m_pGrid->SetValueText(1, col, work[std::size_t(col - 1)]);
            ASSERT_TRUE(m_pGrid->IsModified());
            const std::string saveTarget = c.saveAs ? m_folder / c.saveAs : std::string();
            if (c.saveAs && *c.saveAs)
                m_pChooser->Answer(saveTarget);
            else if (c.saveAs)
                m_pChooser->Cancel();
            if (c.replaced)
                m_pChooser->Answer((m_folder / (load ? "other.csv" : "menu.ini")));
            const char* question = load ? IDS_LOAD_QUESTION : IDS_HARVEST_QUESTION;
            const bool fails = c.saveAs && std::string(c.saveAs).find('/') != std::string::npos;
            if (fails) {
                wxTEST_DIALOG(Click(load ? IDC_LOAD_DICTIONARY : IDC_EXTRACT_INI_WORDS),
                              ExpectSaveQuestion(question, c.answer),
                              ExpectMessage(wxString(IDS_SAVE_FAILED) + "\n" + wxString::FromUTF8(saveTarget) +
                                            ": No such file or directory"));
            } else {
                wxTEST_DIALOG(Click(load ? IDC_LOAD_DICTIONARY : IDC_EXTRACT_INI_WORDS),
                              ExpectSaveQuestion(question, c.answer));
            }
            ASSERT_EQ(m_pGrid->GetRowCount(), 1);
            EXPECT_EQ(Row(1), c.replaced ? (load ? loaded : harvested) : work);
            const bool saved = c.saveAs && std::string(c.saveAs) == "saved.csv";
            EXPECT_EQ(Exists(m_folder / "saved.csv"), saved);
            if (saved) {
                const std::vector<DictionaryRow> file = ReadDictionary(m_folder / "saved.csv");
                ASSERT_EQ(file.size(), 1u);
                EXPECT_EQ(file[0].english, work[0]);
                EXPECT_EQ(file[0].description, work[3]);
            }
            // After a load the grid is what was loaded; a harvest is new work; a refusal keeps it.
            EXPECT_EQ(m_pGrid->IsModified(), !(c.replaced && load));
        }
    }
    // Without unsaved work neither asks.
    m_pGrid->SetModified(false);
    m_pChooser->Answer((m_folder / "other.csv"));
    Click(IDC_LOAD_DICTIONARY);
    EXPECT_EQ(Row(1), loaded);
    m_pChooser->Answer((m_folder / "menu.ini"));
    Click(IDC_EXTRACT_INI_WORDS);
    EXPECT_EQ(m_pGrid->GetValueText(1, 1), u"&File");
    EXPECT_EQ(wxString(IDS_CLOSE_QUESTION), "Save changes to the dictionary before closing?");
}

TEST_F(UnsavedWorkTest, TranslatingWithTheGridsOwnFileAsksToSaveItsChangesFirst)
{
    WriteDictionary(m_folder / "d.csv", {{u"&File", u"&Alt", u"1", u""}});
    WriteDictionary(m_folder / "other.csv", {{u"&File", u"&Anders", u"1", u""}});
    WriteIni(m_folder / "menu.ini", {u"\"&File\"=\"&File\""});
    m_pChooser->Answer(m_folder / "d.csv");
    Click(IDC_LOAD_DICTIONARY);
    // The translated line tells which text the translation used.
    const auto translated = [&] {
        const std::string bytes = ReadBytes(m_folder / "menu_d.ini");
        return bytes.find(Utf16Le(u"&Neu")) != std::string::npos ? "fixed" : "as saved";
    };
    const auto translate = [&](const char* dictionary) {
        std::remove((m_folder / "menu_d.ini").c_str());
        std::remove((m_folder / "menu_other.ini").c_str());
        m_pChooser->Answer(m_folder / dictionary);
        m_pChooser->Answer(m_folder / "menu.ini");
        Click(IDC_TRANSLATE_INI);
    };
    struct Case {
        const char* name;
        int answer;
        const char* used; // nullptr: nothing translated
        bool saved;
    };
    const Case cases[] = {
        {"Cancel", wxID_CANCEL, nullptr, false},
        {"Translate with the file as saved", wxID_NO, "as saved", false},
        {"Save", wxID_YES, "fixed", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_pGrid->SetValueText(1, 2, u"&Neu");
        ASSERT_TRUE(m_pGrid->IsModified());
        wxTEST_DIALOG(translate("d.csv"),
                      ExpectSaveQuestion(IDS_TRANSLATE_QUESTION, c.answer, "Translate with the file as saved"),
                      wxExpectAny(wxID_CANCEL).Optional()); // the summary box after a translation
        EXPECT_EQ(Exists(m_folder / "menu_d.ini"), c.used != nullptr);
        if (c.used) {
            EXPECT_EQ(translated(), std::string(c.used));
        }
        EXPECT_EQ(ReadDictionary(m_folder / "d.csv")[0].translated, c.saved ? u"&Neu" : u"&Alt");
        EXPECT_EQ(m_pGrid->IsModified(), !c.saved);
        if (!c.saved) {
            m_pGrid->SetValueText(1, 2, u"&Alt");
            m_pGrid->SetModified(false);
        }
    }
    // Another dictionary file, or no unsaved changes: no question.
    m_pGrid->SetValueText(1, 2, u"&Wieder");
    wxTEST_DIALOG(translate("other.csv"), wxExpectAny(wxID_CANCEL).Optional());
    EXPECT_TRUE(Exists(m_folder / "menu_other.ini"));
    m_pGrid->SetValueText(1, 2, u"&Neu"); // what the file holds
    m_pGrid->SetModified(false);
    wxTEST_DIALOG(translate("d.csv"), wxExpectAny(wxID_CANCEL).Optional());
    EXPECT_TRUE(Exists(m_folder / "menu_d.ini"));
    EXPECT_EQ(wxString(IDS_TRANSLATE_QUESTION), "Save changes to the dictionary before translating with it?");
}

TEST_F(UnsavedWorkTest, AnEditThatChangesNothingLeavesNothingToSave)
{
    WriteDictionary(m_folder / "d.csv", {{u"Open", u"Auf", u"1", u""}});
    m_pChooser->Answer((m_folder / "d.csv"));
    Click(IDC_LOAD_DICTIONARY);
    ASSERT_FALSE(m_pGrid->IsModified());

    // Typed and cancelled with Esc; then the same text typed over the old one.
    ClickCell(*m_pGrid, 1, 2);
    wxUIActionSimulator sim;
    sim.Text("zz");
    ASSERT_TRUE(WaitUntil([this] { return m_pGrid->IsCellEditControlShown(); }));
    sim.Char(WXK_ESCAPE);
    ASSERT_TRUE(WaitUntil([this] { return !m_pGrid->IsCellEditControlShown(); }));
    EXPECT_TRUE(m_pDialog->IsShown());
    ClickCell(*m_pGrid, 1, 1);
    sim.Text("Open");
    ASSERT_TRUE(WaitUntil([this] { return m_pGrid->IsCellEditControlShown() && EditorValue() == "Open"; }));
    sim.Char(WXK_RETURN);
    ASSERT_TRUE(WaitUntil([this] { return !m_pGrid->IsCellEditControlShown(); }));
    EXPECT_EQ(m_pGrid->GetValueText(1, 1), u"Open");
    EXPECT_EQ(m_pGrid->GetValueText(1, 2), u"Auf");

    // So neither EXIT nor a Load asks.
    m_pChooser->Answer((m_folder / "d.csv"));
    Click(IDC_LOAD_DICTIONARY);
    Click(wxID_OK);
    EXPECT_TRUE(WaitUntil([this] { return !m_pDialog->IsShown(); }));
}

TEST_F(UnsavedWorkTest, EditsThatPutTheOldTextsBackLeaveNothingToSave)
{
    WriteDictionary(m_folder / "d.csv", {{u"Open", u"Auf", u"1", u""}, {u"Save", u"Speichern", u"1", u""}});
    m_pChooser->Answer((m_folder / "d.csv"));
    Click(IDC_LOAD_DICTIONARY);
    ASSERT_FALSE(m_pGrid->IsModified());

    // Changed in one edit, put back in another, in two cells: the content is what was loaded.
    TypeAtEnd(1, 2, "x");
    TypeAtEnd(2, 1, "yz");
    EXPECT_TRUE(m_pGrid->IsModified());
    EraseAtEnd(2, 1, 2);
    EXPECT_TRUE(m_pGrid->IsModified());
    EraseAtEnd(1, 2, 1);
    EXPECT_EQ(Row(1), (GridRow{u"Open", u"Auf", u"1", u""}));
    EXPECT_EQ(Row(2), (GridRow{u"Save", u"Speichern", u"1", u""}));
    EXPECT_FALSE(m_pGrid->IsModified());
    m_pDialog->UpdateStatus();
    EXPECT_FALSE(m_pDialog->GetTitle().StartsWith("*")) << m_pDialog->GetTitle();

    // What counts is the last save: after one, the old text is a change again.
    TypeAtEnd(1, 2, "x");
    m_pChooser->Answer((m_folder / "saved.csv"));
    Click(IDC_SAVE_DICTIONARY);
    ASSERT_FALSE(m_pGrid->IsModified());
    EraseAtEnd(1, 2, 1);
    EXPECT_TRUE(m_pGrid->IsModified());
    TypeAtEnd(1, 2, "x");
    EXPECT_FALSE(m_pGrid->IsModified());

    // A change of more than cells counts by the content too: a sort and the sort back that
    // give the saved order again leave nothing to save, a sort that moves rows does.
    m_pGrid->SortRows(1, false);
    EXPECT_TRUE(m_pGrid->IsModified());
    m_pGrid->SortRows(1, true);
    EXPECT_FALSE(m_pGrid->IsModified());
}

TEST_F(UnsavedWorkTest, AHarvestedKeyEditedSavedAndLoadedKeepsItsRow)
{
    WriteIni(m_folder / "menu.ini", {u"[Menu]", u"\"&File\"=\"&File\"", u"\"E&xit\\t Alt+F4\"=\"E&xit\""});
    m_pChooser->Answer((m_folder / "menu.ini"));
    Click(IDC_EXTRACT_INI_WORDS);
    ASSERT_EQ(m_pGrid->GetRowCount(), 2);
    EXPECT_EQ(m_pGrid->GetValueText(1, 1), u"&File");
    EXPECT_EQ(m_pGrid->GetValueText(2, 1), u"E&xit\\t Alt+F4");
    // The word list keeps its form: every key on a line of its own.
    EXPECT_EQ(ReadBytes(m_folder / "menu.txt"), "&File\r\nE&xit\\t Alt+F4\r\n");

    // Saved at once: the file is what the keys with their line feed gave, byte for byte.
    TranslationDictionary before;
    for (std::u16string key : {u"&File\n", u"E&xit\\t Alt+F4\n"}) {
        std::u16string translated, level, description;
        before.AddEntry(key, translated, level, description);
    }
    before.SaveFile(U16(m_folder / "before.csv"));
    m_pChooser->Answer((m_folder / "at-once.csv"));
    Click(IDC_SAVE_DICTIONARY);
    EXPECT_EQ(ReadBytes(m_folder / "at-once.csv"), ReadBytes(m_folder / "before.csv"));

    // Edited where a user types, after the key; saved; loaded again: the row is there.
    TypeAtEnd(1, 1, " menu");
    TypeAtEnd(1, 2, "Datei");
    m_pChooser->Answer((m_folder / "edited.csv"));
    Click(IDC_SAVE_DICTIONARY);
    m_pChooser->Answer((m_folder / "edited.csv"));
    Click(IDC_LOAD_DICTIONARY);
    ASSERT_EQ(m_pGrid->GetRowCount(), 2);
    EXPECT_EQ(Row(1), (GridRow{u"&File menu", u"Datei", u"", u""}));
    EXPECT_EQ(Row(2), (GridRow{u"E&xit\\t Alt+F4", u"", u"", u""}));
}

TEST_F(UnsavedWorkTest, TheHeadersOfTheCurrentCellAreMarkedAtStartAfterLoadAndHarvest)
{
    const wxColour marked = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
    const wxColour plain = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    // The fill of a header: a point inside its row label or column label, on the screen.
    const auto rowLabel = [this](int row) {
        const wxRect cell = m_pGrid->CellToRect(row - 1, 0);
        const int y = m_pGrid->CalcScrolledPosition(wxPoint(0, cell.y + cell.height - 3)).y;
        return m_pGrid->GetGridRowLabelWindow()->ClientToScreen(wxPoint(m_pGrid->GetRowLabelSize() - 4, y));
    };
    const auto colLabel = [this](int col) {
        const wxRect cell = m_pGrid->CellToRect(0, col - 1);
        const int x = m_pGrid->CalcScrolledPosition(wxPoint(cell.x + 4, 0)).x;
        return m_pGrid->GetGridColLabelWindow()->ClientToScreen(wxPoint(x, m_pGrid->GetColLabelSize() - 4));
    };
    const auto check = [&](const char* when, int row, int col) {
        SCOPED_TRACE(when);
        ASSERT_EQ(m_pGrid->GetGridCursorRow() + 1, row);
        ASSERT_EQ(m_pGrid->GetGridCursorCol() + 1, col);
        ASSERT_TRUE(WaitForPaint(*m_pGrid->GetGridWindow()));
        ProcessArrivedEvents();
        const std::string shot = m_folder / "shot.png";
        ASSERT_EQ(std::system(("import -window root '" + shot + "'").c_str()), 0);
        wxImage image;
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        ASSERT_TRUE(image.LoadFile(shot, wxBITMAP_TYPE_PNG));
        const auto colour = [&](const wxPoint& p) {
            return wxColour(image.GetRed(p.x, p.y), image.GetGreen(p.x, p.y), image.GetBlue(p.x, p.y));
        };
        EXPECT_EQ(colour(rowLabel(row)), marked);
        EXPECT_EQ(colour(colLabel(col)), marked);
        EXPECT_EQ(colour(colLabel(col % 4 + 1)), plain);
        if (m_pGrid->GetRowCount() > 1) {
            EXPECT_EQ(colour(rowLabel(row % m_pGrid->GetRowCount() + 1)), plain);
        }
    };
    check("at start", 1, 1);

    WriteDictionary(m_folder / "d.csv", {{u"Open", u"Auf", u"1", u""}, {u"Close", u"Zu", u"1", u""}});
    m_pGrid->SetRowCount(3);
    m_pGrid->SetModified(false);
    m_pGrid->SetGridCursor(2, 2);
    m_pChooser->Answer(m_folder / "d.csv");
    Click(IDC_LOAD_DICTIONARY);
    check("after Load", 1, 1);

    WriteIni(m_folder / "menu.ini", {u"\"&File\"=\"&File\"", u"\"&Edit\"=\"&Edit\""});
    m_pGrid->SetGridCursor(1, 3);
    m_pChooser->Answer(m_folder / "menu.ini");
    Click(IDC_EXTRACT_INI_WORDS);
    // The harvest keeps the current cell where it was.
    check("after the harvest", 2, 4);
}

TEST_F(UnsavedWorkTest, NulAndLoneSurrogatesSurviveSaveAndLoad)
{
    std::u16string nul(u"before");
    nul += u'\0';
    nul += u"after";
    const GridRow rows[] = {{nul, u"lone \xD800 high", u"1", u"\xDC00 low first"},
                            {u"画像", u"フィルター", u"2", u"pair \U0001F600"}};
    m_pGrid->SetRowCount(2);
    for (int row = 1; row <= 2; ++row)
        for (int col = 1; col <= 4; ++col)
            m_pGrid->SetValueText(row, col, rows[row - 1][std::size_t(col - 1)]);
    m_pChooser->Answer(m_folder / "units.csv");
    Click(IDC_SAVE_DICTIONARY);
    // In the file as they are: UTF-16 units, NUL and lone surrogates included.
    std::u16string expected;
    for (const GridRow& row : rows) {
        const std::u16string line[] = {u"\"", row[0], u"\",\"", row[1], u"\",", row[2], u",\"", row[3], u"\"\r\n"};
        for (const std::u16string& part : line)
            expected += part;
    }
    EXPECT_EQ(ReadBytes(m_folder / "units.csv"), "\xFF\xFE" + Utf16Le(expected));

    m_pGrid->SetRowCount(0);
    m_pGrid->SetModified(false);
    m_pChooser->Answer(m_folder / "units.csv");
    Click(IDC_LOAD_DICTIONARY);
    ASSERT_EQ(m_pGrid->GetRowCount(), 2);
    for (int row = 1; row <= 2; ++row)
        EXPECT_EQ(Row(row), rows[row - 1]) << row;
}

} // namespace

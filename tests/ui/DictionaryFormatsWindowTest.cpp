// Save As in the exchange formats: the type choice, the format the name gives, the language
// asked for once and remembered.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <wx/menu.h>
#include <wx/textdlg.h>

#include "tests/ui/DialogTestSupport.h"
#include "ui/DialogSettings.h"
#include "ui/DictionaryGrid.h"
#include "ui/Resource.h"
#include "ui/StatusLine.h"
#include "ui/WxText.h"

namespace fs = std::filesystem;

namespace {

/// Expects the language question and answers it (wxID_CANCEL: cancels it).
class ExpectLanguage : public wxExpectModalBase<wxTextEntryDialog, ExpectLanguage> {
public:
    // suggested is the text the dialog must already hold when it opens; answer replaces it before
    // button closes the dialog.
    ExpectLanguage(const wxString& suggested, const wxString& answer, int button = wxID_OK)
        : m_suggested(suggested), m_answer(answer), m_button(button)
    {}

protected:
    // Runs in place of showing the dialog, and the id returned becomes the result of its
    // ShowModal.
    int OnInvoked(wxTextEntryDialog* dialog) const override
    {
        // Compared before SetValue overwrites the text that the dialog came up with.
        EXPECT_EQ(dialog->GetValue(), m_suggested);
        // The answer is filled in even when button is wxID_CANCEL, so a cancelled question still
        // holds a valid language that must not be used.
        dialog->SetValue(m_answer);
        return m_button;
    }
    wxString GetDefaultDescription() const override { return "the language question"; }

private:
    wxString m_suggested, m_answer;
    int m_button;
};

class FormatsWindowTest : public DialogFixture {
protected:
    // The remembered language is written before ShowDialog so that the dialog starts with it; a
    // later change would test something else.
    void SetUp() override
    {
        DialogSettings().SetTranslationLanguage(Remembered());
        ASSERT_TRUE(ShowDialog());
        m_pGrid->SetRowCount(2);
        // Row 1 fills all four columns; row 2 has a source text alone and so counts as
        // untranslated. The first cell holds a backslash and a t, not a tab: PO shows the same two
        // characters, while XLIFF gets the tab itself as &#9;.
        const std::u16string rows[2][4] = {{u"&Open...\\tCtrl+O", u"\u00D6&ffnen...", u"1", u"File <menu>"},
                                           {u"Exit", u"", u"", u""}};
        for (int r = 1; r <= 2; ++r)
            for (int c = 1; c <= 4; ++c)
                m_pGrid->SetValueText(r, c, rows[r - 1][c - 1]);
    }

    void TearDown() override
    {
        EXPECT_EQ(m_pChooser->m_nUnanswered, 0) << "a file was asked for that the test did not expect";
        // Several tests end with unsaved rows, for example after a cancelled save, so the flag is
        // cleared before the dialog goes.
        m_pGrid->SetModified(false);
        DestroyDialog();
    }

    /// The language remembered when the dialog starts.
    virtual wxString Remembered() const { return "de"; }

    // The answer is queued before the click because the click runs the whole save, file question
    // included. filter is the type picked there, counted from 0: CSV, PO, XLIFF, TMX, TBX.
    void SaveAs(const fs::path& path, int filter = -1)
    {
        m_pChooser->Answer(wxString::FromUTF8(path.string()), filter);
        Click(IDC_SAVE_DICTIONARY);
    }

    TempFolder m_folder;
};

class FormatsWithoutLanguageTest : public FormatsWindowTest {
protected:
    // SetUp reaches this override because gtest calls it on the fully constructed fixture.
    wxString Remembered() const override { return ""; }
};

// A known extension beats the chosen type: "a.po" with type 0 (CSV) is still PO. A name without
// one gets the extension of the type, so "b" with type 1 becomes b.po. "h.dic" keeps its name and
// gets CSV content even with type 3.
TEST_F(FormatsWindowTest, SaveAsWritesTheFormatOfTheNameElseOfTheTypeChosen)
{
    struct Case {
        const char* typed;
        int filter;
        const char* written;
        // A std::string, since the CSV cases contain a zero byte: the UTF-16 little-endian mark FF
        // FE, then a quote as 22 00. Their length 4 is given because a plain literal would end at
        // the zero.
        std::string inside;
    } cases[] = {
        {"a.po", 0, "a.po", "msgid \"&Open...\\tCtrl+O\"\nmsgstr \"\xC3\x96&ffnen...\"\n"},
        {"b", 1, "b.po", "\"Language: de\\n\""},
        {"c", 2, "c.xlf", "<source>&amp;Open...&#9;Ctrl+O</source>"},
        {"d.XLIFF", 4, "d.XLIFF", "<note>File &lt;menu&gt;</note>"},
        {"e", 3, "e.tmx", "<tuv xml:lang=\"de\"><seg>\xC3\x96&amp;ffnen...</seg></tuv>"},
        {"f", 4, "f.tbx", "<termEntry id=\"c1\">"},
        {"g", 0, "g.csv", std::string("\xFF\xFE\"\0", 4)},
        {"h.dic", 3, "h.dic", std::string("\xFF\xFE\"\0", 4)}, // a name of no format: CSV as ever
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Emptied for each case, so that the size of 1 below means one question for this save.
        m_pChooser->m_arrRequests.clear();
        SaveAs(m_folder / c.typed, c.filter);
        ASSERT_EQ(m_pChooser->m_arrRequests.size(), 1u);
        EXPECT_EQ(m_pChooser->m_arrRequests[0].filter, IDS_DICTIONARY_SAVE_FILTER);
        const std::string written = ReadBytes(m_folder / c.written);
        EXPECT_NE(written.find(c.inside), std::string::npos) << written.substr(0, 200);
        EXPECT_FALSE(m_pGrid->IsModified());
    }
    // TMX and TBX have no unit for the untranslated row; PO keeps it.
    EXPECT_EQ(ReadBytes(m_folder / "e.tmx").find("Exit"), std::string::npos);
    // An empty msgstr is how PO marks an entry as untranslated, so row 2 survives there.
    EXPECT_NE(ReadBytes(m_folder / "b.po").find("msgid \"Exit\"\nmsgstr \"\"\n"), std::string::npos);
}

TEST_F(FormatsWindowTest, TheStatusLineCountsTheRowsTmxAndTbxLeaveOut)
{
    for (const char* name : {"a.tmx", "a.tbx"}) {
        SCOPED_TRACE(name);
        SaveAs(m_folder / name);
        m_pDialog->UpdateStatus();
        const wxString status = m_pDialog->GetStatusLine()->GetLabel();
        EXPECT_TRUE(status.EndsWith("Saved 1 row; 1 left out: 1 without translation, which TMX and TBX cannot hold"))
            << status;
        // "Go to rows left out" reaches it.
        m_pGrid->GoToCell(0, 0);
        // The cursor was put on the first row beforehand, so finding it on index 1, the "Exit"
        // row, proves that the command moved it.
        wxCommandEvent command(wxEVT_MENU, IDM_ROWS_LEFT_OUT_COMMAND);
        m_pDialog->GetEventHandler()->ProcessEvent(command);
        EXPECT_EQ(m_pGrid->GetGridCursorRow(), 1);
    }
    // XLIFF can hold a source without a translation, so both rows count as saved and nothing is
    // left out.
    SaveAs(m_folder / "a.xlf");
    m_pDialog->UpdateStatus();
    EXPECT_TRUE(m_pDialog->GetStatusLine()->GetLabel().EndsWith("Saved 2 rows"));
}

TEST_F(FormatsWindowTest, SavingAgainSuggestsTheFileAndItsType)
{
    SaveAs(m_folder / "german.tmx");
    m_pChooser->m_arrRequests.clear();
    // Cancelling is enough here: the request is recorded with its suggestions before the answer
    // counts.
    m_pChooser->Cancel();
    Click(IDC_SAVE_DICTIONARY);
    ASSERT_EQ(m_pChooser->m_arrRequests.size(), 1u);
    EXPECT_EQ(m_pChooser->m_arrRequests[0].fileName, "german.tmx");
    // Index 3 is TMX in the same order of types that SaveAs uses.
    EXPECT_EQ(m_pChooser->m_arrRequests[0].filterIndex, 3);
}

TEST_F(FormatsWithoutLanguageTest, TheLanguageIsAskedForOnceAndRemembered)
{
    // An answer that is no language tag is said so and asked for again.
    wxTEST_DIALOG(SaveAs(m_folder / "a.tmx"), ExpectLanguage("", "German"),
                  ExpectMessage("\"German\" is not a language code such as de or fr-CA."),
                  ExpectLanguage("German", " fr-CA "));
    EXPECT_NE(ReadBytes(m_folder / "a.tmx").find("<tuv xml:lang=\"fr-CA\">"), std::string::npos);
    // The blanks around the typed " fr-CA " are gone in the setting as well as in the file.
    EXPECT_EQ(DialogSettings().GetTranslationLanguage(), "fr-CA");
    // Not asked again, neither for another format nor for CSV.
    SaveAs(m_folder / "b.xlf");
    EXPECT_NE(ReadBytes(m_folder / "b.xlf").find("target-language=\"fr-CA\""), std::string::npos);
    SaveAs(m_folder / "c.csv");
    EXPECT_TRUE(Exists(m_folder / "c.csv"));
    // The menu entry asks again, with the one remembered.
    wxCommandEvent command(wxEVT_MENU, IDM_TRANSLATION_LANGUAGE_COMMAND);
    // The new answer replaces the remembered one, which the PO header below then shows.
    wxTEST_DIALOG(m_pDialog->GetEventHandler()->ProcessEvent(command), ExpectLanguage("fr-CA", "pt-BR"));
    SaveAs(m_folder / "d.po");
    EXPECT_NE(ReadBytes(m_folder / "d.po").find("\"Language: pt-BR\\n\""), std::string::npos);
}

TEST_F(FormatsWithoutLanguageTest, TheLoadedFilesLanguageIsTakenWithoutAsking)
{
    const fs::path po = m_folder / "german.po";
    // The entry with the empty msgid is the PO header. It carries the language and does not become
    // a row, hence the row count of 1 after loading. Its fr_CA is turned into fr-CA when saved.
    WriteBytes(po,
               "msgid \"\"\nmsgstr \"Language: fr_CA\\nContent-Type: text/plain; charset=UTF-8\\n\"\n\n"
               "msgid \"Exit\"\nmsgstr \"Quitter\"\n");
    m_pGrid->SetModified(false);
    m_pChooser->Answer(wxString::FromUTF8(po.string()));
    Click(IDC_LOAD_DICTIONARY);
    ASSERT_EQ(m_pGrid->GetRowCount(), 1);
    // Save writes the loaded PO as PO again, in its language.
    m_pGrid->SetValueText(1, 4, u"the menu");
    // Called directly with no file answer queued: the loaded path and format are used again.
    // Column 4 comes out as the "#." comment of its entry.
    ASSERT_TRUE(m_pDialog->SaveDictionary());
    const std::string saved = ReadBytes(po);
    EXPECT_NE(saved.find("\"Language: fr-CA\\n\""), std::string::npos);
    EXPECT_NE(saved.find("#. the menu\nmsgid \"Exit\"\nmsgstr \"Quitter\"\n"), std::string::npos);
    // Save As suggests its type, and another format gets the same language.
    m_pChooser->m_arrRequests.clear();
    SaveAs(m_folder / "german.tmx");
    // The request suggested PO, type 1, after the loaded file; the typed .tmx then decided the
    // format.
    EXPECT_EQ(m_pChooser->m_arrRequests.back().filterIndex, 1);
    EXPECT_NE(ReadBytes(m_folder / "german.tmx").find("<tuv xml:lang=\"fr-CA\"><seg>Quitter</seg></tuv>"),
              std::string::npos);
    EXPECT_EQ(DialogSettings().GetTranslationLanguage(), "") << "a file's language is not the user's";
}

// The language is settled before the target file is touched, so "old" stays and the rows remain
// unsaved.
TEST_F(FormatsWithoutLanguageTest, CancellingTheLanguageWritesNothing)
{
    WriteBytes(m_folder / "a.po", "old");
    wxTEST_DIALOG(SaveAs(m_folder / "a.po"), ExpectLanguage("", "de", wxID_CANCEL));
    EXPECT_EQ(ReadBytes(m_folder / "a.po"), "old");
    EXPECT_TRUE(m_pGrid->IsModified());
    EXPECT_EQ(DialogSettings().GetTranslationLanguage(), "");
}

TEST_F(FormatsWindowTest, ARowTheFormatCannotHoldFailsTheSaveAndKeepsTheFile)
{
    // The length 8 takes in the zero after the seven letters; without it the string would stop at
    // "Beenden" and be valid in XLIFF.
    m_pGrid->SetValueText(2, 2, std::u16string(u"Beenden\0", 8));
    const fs::path path = m_folder / "a.xlf";
    WriteBytes(path, "old");
    wxTEST_DIALOG(SaveAs(path), ExpectMessage(wxString(IDS_SAVE_FAILED) + "\n" + wxString::FromUTF8(path.string()) +
                                              ": row 2: U+0000 cannot be written as XLIFF"));
    // The failure must not cost the user the previous file, nor may it mark the rows as saved.
    EXPECT_EQ(ReadBytes(path), "old");
    EXPECT_TRUE(m_pGrid->IsModified());
}

TEST_F(FormatsWindowTest, TheDialogMenuHasTheLanguageEntry)
{
    wxMenu menu;
    // Called on the class, so the entries are examined without opening the menu, which would block
    // the test.
    TranslationDialog::FillContextMenu(menu);
    wxMenuItem* language = menu.FindItem(IDM_TRANSLATION_LANGUAGE_COMMAND);
    ASSERT_NE(language, nullptr);
    EXPECT_EQ(language->GetItemLabelText(), "Language of the translations...");
    EXPECT_EQ(menu.FindItemByPosition(0)->GetId(), IDM_ABOUT_COMMAND);
}

} // namespace

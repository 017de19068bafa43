// A day's work with a 1,000,000-row dictionary, with the keyboard only once the window is up:
// maximize, load, find, edit, delete, undo, redo, save, leave the grid with Ctrl+Tab and
// translate. Screenshots (GLOSSMITH_SCREENSHOTS) at the template's size and maximized.
#include "WindowTestSupport.h"

#include "ui/FindBar.h"
#include "ui/Resource.h"
#include "ui/WxText.h"

#include <wx/checkbox.h>
#include <wx/display.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

namespace fs = std::filesystem;

namespace {

class DayOfWorkTest : public WindowTest {
protected:
    void Key(int key, int modifiers = wxMOD_NONE)
    {
        wxUIActionSimulator sim;
        sim.Char(key, modifiers);
        ProcessArrivedEvents();
    }
    void Type(const char* text)
    {
        wxUIActionSimulator sim;
        sim.Text(text);
        ProcessArrivedEvents();
    }
};

TEST_F(DayOfWorkTest, AMillionRowsWithTheKeyboardOnly)
{
    const fs::path dictionary = m_folder / "big.csv";
    {
        std::u16string text;
        text.reserve(60'000'000);
        for (int i = 0; i < 1'000'000; ++i) {
            const std::u16string n = U16(std::to_string(i));
            text += u"\"&Menu entry " + n + u"...\",\"Menüeintrag " + n + u"\",1,\"\"\r\n";
        }
        WriteBytes(dictionary.string(), DictionaryBytes(text));
    }
    WriteBytes(m_folder / "menu.ini", Utf16Le(u"\"&File\"=\"&File\"\r\n\"Zq unknown\"=\"x\"\r\n"));

    m_pChooser->Answer(dictionary.string());
    Key('O', wxMOD_CONTROL);
    const int rows = m_pGrid->GetRowCount();
    ASSERT_EQ(rows, 1'000'000);
    EXPECT_EQ(m_pDialog->GetTitle(), "big.csv - " + wxString(IDS_DIALOG_CAPTION));
    SaveScreenshot(*m_pDialog, "day-900x512");

    // Maximized (the test gives the window the screen when no window manager does).
    const wxRect area = wxDisplay(unsigned(wxDisplay::GetFromWindow(m_pDialog))).GetClientArea();
    m_pDialog->Maximize();
    if (!WaitUntil([&] { return m_pDialog->GetSize().x >= area.width; }, 1000))
        m_pDialog->SetSize(area);
    ASSERT_TRUE(WaitUntil([&] { return m_pDialog->GetSize().x >= area.width; }));

    // Find a text near the end: one step over the rows.
    m_pGrid->SetFocus();
    ASSERT_TRUE(WaitUntil([&] { return HasFocusWithin(*m_pGrid); }));
    const std::u16string wanted = m_pGrid->GetValueText(rows - 3, 1);
    Key('F', wxMOD_CONTROL);
    FindBar& bar = *m_pDialog->GetFindBar();
    ASSERT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == bar.GetSearchField(); }));
    bar.GetSearchField()->ChangeValue(ToWx(wanted)); // non-ASCII cannot be typed under Xvfb
    Key(WXK_TAB);                                    // to the column choice
    Key(WXK_TAB);                                    // Match case
    Key(WXK_TAB);                                    // Whole cell
    Key(WXK_SPACE);
    ASSERT_TRUE(bar.GetWholeCell()->GetValue());
    Key(WXK_RETURN);
    EXPECT_EQ(m_pGrid->GetGridCursorRow(), rows - 4);
    EXPECT_EQ(m_pGrid->GetGridCursorCol(), 0);
    SaveScreenshot(*m_pDialog, "day-maximized-found");
    Key(WXK_ESCAPE);
    ASSERT_TRUE(WaitUntil([&] { return HasFocusWithin(*m_pGrid); }))
        << (wxWindow::FindFocus() ? wxWindow::FindFocus()->GetName().utf8_string() : "none") << " shown "
        << bar.IsShown() << " dialog " << m_pDialog->IsShown();

    // Edit with F2, then delete the row below with Shift+Space and Delete.
    Key(WXK_F2);
    Type("!");
    Key(WXK_RETURN);
    EXPECT_EQ(m_pGrid->GetValueText(rows - 3, 1), wanted + u"!");
    EXPECT_TRUE(m_pDialog->GetTitle().StartsWith("*"));
    const std::u16string below = m_pGrid->GetValueText(rows - 1, 1);
    Key(WXK_SPACE, wxMOD_SHIFT);
    Key(WXK_DELETE);
    EXPECT_EQ(m_pGrid->GetRowCount(), rows - 1);

    // Undo both, redo the edit.
    Key('Z', wxMOD_CONTROL);
    EXPECT_EQ(m_pGrid->GetRowCount(), rows);
    EXPECT_EQ(m_pGrid->GetValueText(rows - 1, 1), below);
    Key('Z', wxMOD_CONTROL);
    EXPECT_EQ(m_pGrid->GetValueText(rows - 3, 1), wanted);
    EXPECT_FALSE(m_pDialog->GetTitle().StartsWith("*")) << "back at the loaded state";
    Key('Y', wxMOD_CONTROL);
    EXPECT_EQ(m_pGrid->GetValueText(rows - 3, 1), wanted + u"!");

    // Save, then leave the grid and translate with the saved dictionary.
    m_pChooser->Answer(m_folder / "saved.csv");
    Key('S', wxMOD_CONTROL | wxMOD_SHIFT);
    EXPECT_TRUE(fs::exists(m_folder / "saved.csv"));
    EXPECT_EQ(m_pDialog->GetTitle(), "saved.csv - " + wxString(IDS_DIALOG_CAPTION));
    Key(WXK_TAB, wxMOD_CONTROL);
    ASSERT_EQ(wxWindow::FindFocus(), m_pDialog->FindWindow(IDC_TRANSLATE_INI));
    m_pChooser->Answer(m_folder / "saved.csv");
    m_pChooser->Answer(m_folder / "menu.ini");
    wxTEST_DIALOG(Key(WXK_SPACE), wxExpectAny(wxID_CANCEL));
    EXPECT_TRUE(fs::exists(m_folder / "menu_saved.ini"));
    SaveScreenshot(*m_pDialog, "day-maximized-end");
}

} // namespace

// After a message box the keys go where they went before the action. A box shown under GTK
// can leave the focus elsewhere, or nowhere, when it goes; here each box moves it to another
// control while it is up, and the test looks where it is afterwards.
#include "WindowTestSupport.h"

#include "ui/DictionaryGrid.h"
#include "ui/Resource.h"

#include <functional>

#include <wx/uiaction.h>

namespace {

/// Any message box: answers it after moving the focus to another control.
class BoxTakingTheFocus : public wxExpectModalBase<wxMessageDialog, BoxTakingTheFocus> {
public:
    BoxTakingTheFocus(wxWindow& elsewhere, int answer) : m_parent(elsewhere), m_answer(answer) {}

protected:
    int OnInvoked(wxMessageDialog*) const override
    {
        m_parent.SetFocus();
        WaitUntil([&] { return HasFocusWithin(m_parent); });
        return m_answer;
    }
    wxString GetDefaultDescription() const override { return "a message box"; }

private:
    wxWindow& m_parent;
    int m_answer;
};

class MessageFocusTest : public WindowTest {
protected:
    void Key(int key, int modifiers)
    {
        wxUIActionSimulator().Char(key, modifiers);
        ProcessArrivedEvents();
    }
};

TEST_F(MessageFocusTest, AfterEveryBoxTheFocusIsWhereItWasBeforeTheAction)
{
    WriteBytes(m_folder / "ansi.csv", "\"Open\",\"Auf\",1,\"\"\r\n");
    WriteDictionary(m_folder / "d.csv", {{u"Open", u"Auf", u"1", u""}});
    WriteIni(m_folder / "menu.ini", {u"\"Open\"=\"\"", u"\"New\"=\"\""});
    struct Case {
        const char* name;
        std::function<void()> prepare; // the file answers and the grid's state
        int key, modifiers;            // the action's key, pressed where the focus is
        int answer;                    // of the box
    };
    const Case cases[] = {
        {"the box of an 8-bit file", [&] { m_pChooser->Answer(m_folder / "ansi.csv"); }, 'O', wxMOD_CONTROL, wxID_OK},
        {"a failed load", [&] { m_pChooser->Answer(m_folder / "missing.csv"); }, 'O', wxMOD_CONTROL, wxID_OK},
        {"the unsaved-changes question, cancelled", [&] { m_pGrid->SetValueText(1, 4, u"changed"); }, 'O',
         wxMOD_CONTROL, wxID_CANCEL},
        {"a failed save", [&] { m_pChooser->Answer(m_folder / "missing/d.csv"); }, 'S', wxMOD_CONTROL | wxMOD_SHIFT,
         wxID_OK},
        {"the close question, cancelled", [&] { m_pGrid->SetValueText(1, 4, u"again"); }, 'Q', wxMOD_CONTROL,
         wxID_CANCEL},
        {"the About box", [] {}, WXK_F1, wxMOD_NONE, wxID_OK},
    };
    for (wxWindow* focus : {static_cast<wxWindow*>(m_pGrid), m_pDialog->FindWindow(wxID_OK)}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " from " + focus->GetName().utf8_string());
            m_pChooser->Answer(m_folder / "d.csv");
            Click(IDC_LOAD_DICTIONARY);
            c.prepare();
            focus->SetFocus();
            ASSERT_TRUE(WaitUntil([&] { return HasFocusWithin(*focus); }));
            if (c.key == WXK_F1) {
                // The About box is a dialog of ours, not a message box.
                wxTEST_DIALOG(Key(c.key, c.modifiers), wxExpectAny(wxID_OK));
            } else {
                wxTEST_DIALOG(Key(c.key, c.modifiers),
                              BoxTakingTheFocus(*m_pDialog->FindWindow(IDC_SAVE_DICTIONARY), c.answer));
            }
            EXPECT_TRUE(m_pDialog->IsShown());
            EXPECT_TRUE(WaitUntil([&] { return HasFocusWithin(*focus); }))
                << (wxWindow::FindFocus() ? wxWindow::FindFocus()->GetName().utf8_string() : "none");
            m_pGrid->SetModified(false);
        }
    }
}

} // namespace

/*
 * Gives the dialog tests their shared steps: showing a recording dialog, clicking in it, making
 * and reading dictionary files, and answering message boxes. ShowDialog sets the fixture's three
 * pointers and DestroyDialog clears them, so Click belongs between the two. Clicks come in two
 * kinds: Click hands a button event straight to its handlers, while ClickAt and MarginMenuChoice
 * move the real pointer and so need the dialog painted first. Message boxes are answered through
 * the OnInvoked overrides, whose return value stands for the user's choice.
 */
#include "DialogTestSupport.h"

#include "dictionary/TranslationDictionary.h"
#include "ui/DictionaryGrid.h"
#include "ui/Resource.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

#include <wx/menu.h>
#include <wx/uiaction.h>

bool WaitForDialog(TranslationDialog& dialog)
{
    return WaitForPaint(*dialog.GetGrid()->GetGridWindow());
}

testing::AssertionResult DialogFixture::ShowDialog()
{
    m_pDialog = new RecordingDialog;
    auto chooser = std::make_unique<ScriptedFileChooser>();
    // Taken before the move below empties the local pointer. The fixture does not own the chooser;
    // it uses this pointer to script the answers.
    m_pChooser = chooser.get();
    m_pDialog->SetFileChooser(std::move(chooser));
    m_pDialog->Show();
    m_pGrid = m_pDialog->GetGrid();
    if (!m_pGrid)
        return testing::AssertionFailure() << "the dialog has no grid";
    if (!WaitForDialog(*m_pDialog))
        return testing::AssertionFailure() << "the dialog did not paint its grid in time";
    return testing::AssertionSuccess();
}

void DialogFixture::DestroyDialog()
{
    // Destroying a top-level window in wxWidgets is deferred, so the pointers are cleared at once
    // and the events that follow are handled after that.
    m_pDialog->Destroy();
    m_pDialog = nullptr;
    m_pChooser = nullptr;
    m_pGrid = nullptr;
    ProcessArrivedEvents();
}

void DialogFixture::Click(int id)
{
    wxWindow* button = m_pDialog->FindWindow(id);
    // A fatal assertion leaves this function but not the test that called it, which goes on with
    // the failure recorded.
    ASSERT_NE(button, nullptr) << id;
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(button);
    // Runs the handlers before it returns, so a test scripts the chooser's answers before it calls
    // Click. As a command event it also travels up from the button to the dialog.
    button->GetEventHandler()->ProcessEvent(event);
}

bool HasFocusWithin(const wxWindow& window)
{
    // FindFocus gives null when no window of the program has the focus; that counts as not within.
    return window.IsDescendant(wxWindow::FindFocus());
}

void ClickAt(const wxPoint& screen, int button)
{
    WaitOutDoubleClickTime(screen);
    // One for all clicks: making one waits 50 ms.
    static wxUIActionSimulator sim;
    sim.MouseMove(screen);
    ProcessArrivedEvents();
    sim.MouseClick(button);
    ProcessArrivedEvents();
}

MarginMenuChoice::MarginMenuChoice(TranslationDialog& dialog, std::initializer_list<int> keys) : m_arrKeys(keys)
{
    // The handler keeps a pointer to this object and is not unbound, which is why the dialog has
    // to go first.
    dialog.Bind(wxEVT_MENU_OPEN, [this](wxMenuEvent& event) {
        m_bMenuOpen = true;
        event.Skip();
    });
    // The time runs from construction, not from RightClick.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMilliseconds);
    m_timer.Bind(wxEVT_TIMER, [this, giveUp](wxTimerEvent&) {
        if (m_bMenuOpen) {
            // Stopped before typing, so that a further tick cannot type the keys a second time.
            m_timer.Stop();
            for (int key : m_arrKeys)
                m_sim.Char(key);
        } else if (std::chrono::steady_clock::now() > giveUp) {
            // m_bMenuOpen is still false on this path, so Stop can tell the test that no menu
            // opened.
            m_timer.Stop();
            m_sim.Char(WXK_ESCAPE);
        }
    });
    const wxPoint margin = dialog.ClientToScreen(dialog.ConvertDialogToPixels(wxPoint(3, 150)));
    WaitOutDoubleClickTime(margin);
    m_sim.MouseMove(margin);
    ProcessArrivedEvents();
    m_timer.Start(10);
}

void WriteIni(const std::filesystem::path& path, const std::vector<std::u16string>& lines)
{
    std::u16string text;
    for (const std::u16string& line : lines)
        text += line + u"\r\n";
    WriteBytes(path, Utf16Le(text));
}

void WriteDictionary(const std::filesystem::path& path, const std::vector<DictionaryRow>& rows)
{
    TranslationDictionary dictionary;
    for (DictionaryRow row : rows)
        dictionary.AddEntry(row.english, row.translated, row.level, row.description);
    dictionary.SaveFile(U16(path));
}

std::vector<DictionaryRow> ReadDictionary(const std::filesystem::path& path)
{
    const TranslationDictionary dictionary(U16(path));
    // Sized up front so that GetEntry can fill each row's strings in place; an empty dictionary
    // gives an empty vector.
    std::vector<DictionaryRow> rows(std::size_t(dictionary.GetCount()));
    for (int i = 0; i < dictionary.GetCount(); ++i) {
        DictionaryRow& row = rows[std::size_t(i)];
        dictionary.GetEntry(i, row.english, row.translated, row.level, row.description);
    }
    return rows;
}

int ExpectMessage::OnInvoked(wxMessageDialog* dialog) const
{
    // Expectations rather than assertions: an answer has to be returned even when the text
    // differs, so that the code that opened the box can go on.
    EXPECT_EQ(dialog->GetMessage(), m_message);
    EXPECT_EQ(dialog->GetCaption(), IDS_PROGRAM_NAME);
    return m_answer;
}

namespace {

void CheckSaveQuestion(wxMessageDialog* dialog, const wxString& question, const wxString& noLabel = "Discard")
{
    EXPECT_EQ(dialog->GetMessage(), question);
    EXPECT_EQ(dialog->GetCaption(), IDS_PROGRAM_NAME);
    // GTK keeps the labels with its own mnemonic mark.
    const auto plain = [](wxString label) {
        label.Replace("_", "");
        label.Replace("&", "");
        return label;
    };
    EXPECT_EQ(plain(dialog->GetYesLabel()), "Save");
    EXPECT_EQ(plain(dialog->GetNoLabel()), noLabel);
    EXPECT_EQ(plain(dialog->GetCancelLabel()), "Cancel");
    // The label alone does not prove that there is a Cancel button, since wxWidgets returns a
    // default label without one; the style does.
    EXPECT_TRUE(dialog->GetMessageDialogStyle() & wxCANCEL);
}

} // namespace

int ExpectCloseQuestion::OnInvoked(wxMessageDialog* dialog) const
{
    CheckSaveQuestion(dialog, IDS_CLOSE_QUESTION);
    return m_answer;
}

int ExpectSaveQuestion::OnInvoked(wxMessageDialog* dialog) const
{
    CheckSaveQuestion(dialog, m_question, m_noLabel);
    return m_answer;
}

void RecordingDialog::PopupGridMenu(wxMenu& menu, const wxPoint& position)
{
    ++m_nGridMenuRequests;
    m_lastGridMenuPosition = position;
    // Holds the latest menu's entries while the counter above runs on. They are copied because the
    // menu belongs to the caller, and separators are left out, so indexes count real entries.
    m_arrGridMenu.clear();
    for (const wxMenuItem* item : menu.GetMenuItems())
        if (!item->IsSeparator())
            m_arrGridMenu.push_back({item->GetId(), item->GetItemLabelText(), item->IsEnabled()});
}

std::vector<std::array<std::u16string, 4>> CellTexts(const DictionaryGrid& grid)
{
    std::vector<std::array<std::u16string, 4>> rows(std::size_t(grid.GetRowCount()));
    // The grid's text calls count from 1 and the arrays from 0: row 1, column 1 lands in
    // rows[0][0].
    for (int r = 1; r <= grid.GetRowCount(); ++r)
        for (int c = 1; c <= 4; ++c)
            rows[std::size_t(r - 1)][std::size_t(c - 1)] = grid.GetValueText(r, c);
    return rows;
}

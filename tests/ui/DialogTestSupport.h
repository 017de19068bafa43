#pragma once
// Helpers of the dialog tests: waiting for the dialog and clicking in it, dictionary files,
// expectations for message boxes, and a dialog whose About menu is recorded instead of popped up.
#include <array>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "tests/support/GuiWaits.h"
#include "tests/support/TestFiles.h"
#include "ui/FileChooser.h"
#include "ui/TranslationDialog.h"

class DictionaryGrid;

/// Set by a test that lets a modal dialog really run (it closes it itself).
extern bool g_bAllowRealModals;

/// Waits until the dialog is on screen: its grid has painted.
bool WaitForDialog(TranslationDialog& dialog);
/// Whether the keyboard focus is in the window or one of its children.
bool HasFocusWithin(const wxWindow& window);
/// Moves the pointer to a point of the screen and clicks there with the button, as a click of
/// its own (never the second of a double click); returns when the program has handled it.
void ClickAt(const wxPoint& screen, int button = wxMOUSE_BTN_LEFT);

/// Chooses from the dialog's own popup menu with the keyboard: RightClick pops it up in the
/// margin beside the grid; the menu runs its own loop, where a timer still ticks, so once it is
/// open the keys are typed from the timer (Escape after the deadline: a menu that did not show
/// fails the test instead of hanging it). The dialog is destroyed before this.
class MarginMenuChoice {
public:
    MarginMenuChoice(TranslationDialog& dialog, std::initializer_list<int> keys);
    ~MarginMenuChoice() { m_timer.Stop(); }
    MarginMenuChoice(const MarginMenuChoice&) = delete;
    MarginMenuChoice& operator=(const MarginMenuChoice&) = delete;

    void RightClick() { m_sim.MouseClick(wxMOUSE_BTN_RIGHT); }
    /// Stops typing; whether the menu opened.
    bool Stop()
    {
        m_timer.Stop();
        return m_bMenuOpen;
    }

private:
    wxUIActionSimulator m_sim;
    wxTimer m_timer;
    std::vector<int> m_arrKeys;
    bool m_bMenuOpen = false;
};

/// A QUORL INI file: raw UTF-16 LE lines ending in CR LF.
void WriteIni(const std::filesystem::path& path, const std::vector<std::u16string>& lines);

struct DictionaryRow {
    std::u16string english, translated, level, description;
};
/// Writes a dictionary file through TranslationDictionary (rows the rules accept).
void WriteDictionary(const std::filesystem::path& path, const std::vector<DictionaryRow>& rows);
/// The rows of a dictionary file as TranslationDictionary reads them.
std::vector<DictionaryRow> ReadDictionary(const std::filesystem::path& path);
/// Every row of the grid as its cells show it (English, translated, level, description).
std::vector<std::array<std::u16string, 4>> CellTexts(const DictionaryGrid& grid);

/// Expects one message box with exactly this message and the caption "glossmith".
class ExpectMessage : public wxExpectModalBase<wxMessageDialog, ExpectMessage> {
public:
    explicit ExpectMessage(const wxString& message, int answer = wxID_OK) : m_message(message), m_answer(answer) {}

protected:
    int OnInvoked(wxMessageDialog* dialog) const override;
    wxString GetDefaultDescription() const override { return "message box \"" + m_message + "\""; }

private:
    wxString m_message;
    int m_answer;
};

/// Expects the close question and gives the answer (wxID_YES Save, wxID_NO Discard, wxID_CANCEL).
class ExpectCloseQuestion : public wxExpectModalBase<wxMessageDialog, ExpectCloseQuestion> {
public:
    explicit ExpectCloseQuestion(int answer) : m_answer(answer) {}

protected:
    int OnInvoked(wxMessageDialog* dialog) const override;
    wxString GetDefaultDescription() const override { return "the close question"; }

private:
    int m_answer;
};

/// Expects the unsaved-changes question with this text (the one before loading or harvesting,
/// say), with the close question's buttons (or another label for the one that goes on without
/// saving), and gives the answer.
class ExpectSaveQuestion : public wxExpectModalBase<wxMessageDialog, ExpectSaveQuestion> {
public:
    ExpectSaveQuestion(const char* question, int answer, const char* noLabel = "Discard")
        : m_question(question), m_answer(answer), m_noLabel(noLabel)
    {}

protected:
    int OnInvoked(wxMessageDialog* dialog) const override;
    wxString GetDefaultDescription() const override { return "the question \"" + m_question + "\""; }

private:
    wxString m_question;
    int m_answer;
    wxString m_noLabel;
};

/// The main dialog with the About menu recorded instead of shown.
class RecordingDialog : public TranslationDialog {
public:
    int m_nMenuRequests = 0;
    wxPoint m_lastMenuPosition;

    /// The grid's menus: each entry's label (without mnemonic and accelerator) and state.
    struct MenuEntry {
        int id;
        wxString label;
        bool enabled;
    };
    int m_nGridMenuRequests = 0;
    std::vector<MenuEntry> m_arrGridMenu;
    wxPoint m_lastGridMenuPosition;

protected:
    void PopupAboutMenu(const wxPoint& position) override
    {
        ++m_nMenuRequests;
        m_lastMenuPosition = position;
    }
    void PopupGridMenu(wxMenu& menu, const wxPoint& position) override;
};

/// A fixture with a RecordingDialog whose files come from a ScriptedFileChooser.
class DialogFixture : public testing::Test {
protected:
    /// Shows the dialog and waits until it is on screen (its grid has painted).
    testing::AssertionResult ShowDialog();
    /// Destroys the dialog (Destroy asks no close question) and handles what that sends.
    void DestroyDialog();
    /// As when the button with this id is clicked.
    void Click(int id);

    RecordingDialog* m_pDialog = nullptr;
    ScriptedFileChooser* m_pChooser = nullptr;
    DictionaryGrid* m_pGrid = nullptr;
};

#pragma once
// The main dialog (template 102): the dictionary grid and five buttons. Every button runs to
// completion in its handler. Between clicks the dialog keeps, besides the grid's rows and
// their undo history, the dictionary's path, the counts of the status line, the window's
// place and the remembered folders.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <wx/dialog.h>
#include <wx/iconbndl.h>

#include "ui/FileChooser.h"
#include "ui/StatusLine.h"

class DialogLayout;
class DialogSettings;
class DictionaryGrid;
class FindBar;
class GridFocusFrame;
class StatusLine;
class SuggestionsPane;
class wxGridEvent;
class wxMenu;

class TranslationDialog : public wxDialog {
public:
    /// Loads the template and the icons; the grid is set up when the dialog is first shown.
    explicit TranslationDialog(wxWindow* parent = nullptr);
    ~TranslationDialog() override;

    /// Replaces the platform's file dialog, e.g. by a ScriptedFileChooser in tests.
    void SetFileChooser(std::unique_ptr<FileChooser> chooser);
    /// The grid, control 1002; null until the dialog has been initialised.
    DictionaryGrid* GetGrid() const { return m_pGrid; }

    void OnInitDialog(wxInitDialogEvent& event);
    void OnLoadDictionary(wxCommandEvent& event);
    void OnSaveDictionary(wxCommandEvent& event);
    void OnTranslateIniFile(wxCommandEvent& event);
    void OnExtractIniWords(wxCommandEvent& event);
    /// Adds the rows of a dictionary file that the grid lacks, and fills empty translations.
    void OnAddDictionaryRows(wxCommandEvent& event);
    /// The entries of the dialog's own menu: adding rows from a file, the language of the
    /// translations, and the About entry.
    static void FillContextMenu(wxMenu& menu);
    /// Opens the About box modally.
    void OnAbout(wxCommandEvent& event);

    /// Asks about unsaved changes when the grid is modified; true when the dialog may close.
    bool QueryClose();
    /// With unsaved changes, asks the question (Save runs the Save As flow, Discard goes on,
    /// Cancel stops); true when what comes next may replace the grid's content.
    bool QuerySaveChanges(const char* question);
    /// Before translating with dictionaryPath: when that is the grid's own file and the grid has
    /// unsaved changes, asks whether to save them first; true when the translation may go on.
    bool QuerySaveBeforeTranslating(const std::u16string& dictionaryPath);
    /// The Save As flow; true when the dictionary file was written.
    bool SaveDictionaryAs();
    /// The language the formats other than CSV are written with: the one the loaded file
    /// named, else the one remembered, else asked for (and remembered); nothing when the
    /// user cancels.
    std::optional<std::u16string> TranslationLanguage();
    /// Asks for the language of the translations until the answer is a language tag, and
    /// remembers it; nothing when the user cancels.
    std::optional<std::u16string> AskTranslationLanguage(const std::u16string& suggested);
    /// The dialog's menu entry: the language asked for again, the remembered one suggested.
    void OnTranslationLanguage(wxCommandEvent& event);
    /// Saves to the file the grid was loaded from or last saved to; Save As when there is none.
    bool SaveDictionary();
    /// Makes the next row (after the current one, round to the top) that a save leaves out current.
    void GoToNextRowLeftOut();

    /// The checks' count of rows with findings for the status line; nothing while none ran.
    void SetFindingsCount(std::optional<int> findings);
    /// Brings the title and the status line up to date now (they follow the grid at idle time).
    void UpdateStatus();
    StatusLine* GetStatusLine() const { return m_pStatusLine; }
    FindBar* GetFindBar() const { return m_pFindBar; }
    SuggestionsPane* GetSuggestionsPane() const { return m_pSuggestions; }
    /// Shows or hides the suggestions pane, and remembers which.
    void ShowSuggestions(bool show);
    /// Makes the next (previous) row without a translation current, round past the end with a
    /// note in the status line; false when every row has one.
    bool GoToUntranslated(bool forward);
    /// Asks for a translation memory file and adds it to the pane.
    void OnAddMemory(wxCommandEvent& event);
    GridFocusFrame* GetGridFocusFrame() const { return m_pFocusFrame.get(); }

    /// The grid's context menu, entries greyed where they do not apply to the grid now.
    std::unique_ptr<wxMenu> MakeGridMenu() const;

protected:
    /// Shows the menu with the About entry (GTK has no window menu to put it in).
    virtual void PopupAboutMenu(const wxPoint& position);
    /// Shows the grid's context menu at a position of the dialog (wxDefaultPosition: at the
    /// current cell) and runs the entry chosen.
    virtual void PopupGridMenu(wxMenu& menu, const wxPoint& position);

private:
    void OnExit(wxCommandEvent& event);
    void OnCloseWindow(wxCloseEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    /// Closes when QueryClose allows it; modal or not.
    void CloseWith(int returnCode);

    /// The chosen path with the default extension, nothing on Cancel.
    std::optional<std::u16string> AskFile(const FileRequest& request);
    void ShowWarning(const std::u16string& message);
    /// Inside a catch block: one message box, the sentence, then "<path>: <reason>".
    void ReportFailure(const char* what, const std::u16string& subjectPath);

    /// The window's keys (Ctrl+O, Ctrl+S, Ctrl+Q, Ctrl+F, F3, Ctrl+A, Ctrl+Tab ...); true
    /// when the key was used.
    bool HandleShortcut(wxKeyEvent& event);
    void OnGridCellRightClick(wxGridEvent& event);
    void OnGridMenuCommand(wxCommandEvent& event);
    void ShowGridMenu(const wxPoint& position);
    /// Ctrl+Tab: the focus to the next (previous) control after the grid in tab order.
    void FocusNextAfterGrid(bool forward);
    void OnSize(wxSizeEvent& event);
    void OnMove(wxMoveEvent& event);
    void OnIdle(wxIdleEvent& event);
    void RestoreWindowPlace();
    /// The place now, for the normal one once the window is seen to be neither maximized nor
    /// minimized.
    void NoteNormalPlace();
    void SaveWindowPlace();
    /// Writes the grid's rows to path in the format of its name (CSV when it names none),
    /// asking for the language of the translations when the format needs one and none is
    /// known; true when written. Tells a failure.
    bool WriteDictionaryFile(const std::u16string& path);
    /// Remembers the dictionary file that was loaded or saved and shows it.
    void SetDictionaryPath(const std::u16string& path);

    DictionaryGrid* m_pGrid = nullptr; // a child window: wx destroys it with the dialog
    wxIconBundle m_hAppIcon;
    std::unique_ptr<FileChooser> m_pFileChooser;
    std::unique_ptr<DialogSettings> m_pSettings;
    std::unique_ptr<DialogLayout> m_pLayout;
    StatusLine* m_pStatusLine = nullptr;       // a child window
    FindBar* m_pFindBar = nullptr;             // a child window
    SuggestionsPane* m_pSuggestions = nullptr; // a child window
    std::unique_ptr<GridFocusFrame> m_pFocusFrame;
    std::u16string m_strDictionaryPath;
    std::u16string m_strFileLanguage; // the language of the translations the loaded file named
    std::optional<int> m_nFindings;
    StatusCounts m_lastCounts;
    std::uint64_t m_nCountedChanges = 0; // the table's change count when it was counted
    bool m_bCounted = false;
    std::optional<DictionarySaveCounts> m_lastSave; // what the last save wrote and left out
    std::uint64_t m_nSavedChanges = 0;              // the table's change count then
    wxPoint m_normalPosition;                       // the frame's while neither maximized nor minimized, to remember
    wxSize m_normalClientSize;                      // the client size then
    wxPoint m_pendingPosition;                      // the last place seen, taken for the normal one at idle time
    wxSize m_pendingClientSize;
    bool m_bWasMaximized = false; // at the last idle time, to see it restored
    bool m_bPlacePending = false;
};

#pragma once
// The main dialog (template 102): the dictionary grid and five buttons. Every button runs to
// completion in its handler; the grid's content is the only state between clicks.
#include <memory>
#include <optional>
#include <string>

#include <wx/dialog.h>
#include <wx/iconbndl.h>

#include "FileChooser.h"

class DictionaryGrid;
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
    /// Opens the About box modally.
    void OnAbout(wxCommandEvent& event);

    /// Asks about unsaved changes when the grid is modified; true when the dialog may close.
    bool QueryClose();
    /// The Save As flow; true when the dictionary file was written.
    bool SaveDictionaryAs();

protected:
    /// Shows the menu with the About entry (GTK has no window menu to put it in).
    virtual void PopupAboutMenu(const wxPoint& position);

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

    DictionaryGrid* m_pGrid = nullptr; // a child window: wx destroys it with the dialog
    wxIconBundle m_hAppIcon;
    std::unique_ptr<FileChooser> m_pFileChooser;
};

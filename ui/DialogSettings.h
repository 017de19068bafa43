#pragma once
// What the main window remembers between runs: its size, position and maximized state, the
// folder last used for each kind of file, the language of the translations, whether the
// suggestions pane is shown and the translation memory files. Kept in
// glossmith/glossmith.conf under the user's XDG config folder ($XDG_CONFIG_HOME, else
// ~/.config).
#include <memory>
#include <optional>

#include <wx/arrstr.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

class wxFileConfig;

class DialogSettings {
public:
    /// Reads the settings file if there is one; a missing or unreadable one gives defaults.
    DialogSettings();
    ~DialogSettings();
    DialogSettings(const DialogSettings&) = delete;
    DialogSettings& operator=(const DialogSettings&) = delete;

    /// The settings file: $XDG_CONFIG_HOME/glossmith/glossmith.conf, XDG_CONFIG_HOME taken
    /// only when it is an absolute path (as the XDG rules say), else ~/.config.
    static wxString FilePath();

    /// The normal (not maximized) place: the frame's top-left on the screen and the client size,
    /// not the frame's, which a window manager changes as it frames, maximizes and restores.
    struct WindowPlace {
        wxPoint position;
        wxSize clientSize;
        bool bMaximized = false;
    };
    /// The place saved last, or nothing before the first save.
    std::optional<WindowPlace> GetWindowPlace() const;
    void SetWindowPlace(const WindowPlace& place);

    /// The folder last used for files with this extension ("csv", "ini"); "" when none.
    wxString GetLastFolder(const wxString& extension) const;
    void SetLastFolder(const wxString& extension, const wxString& folder);

    /// The language of the translations that PO, XLIFF, TMX and TBX files are written with
    /// (a tag such as "de"); "" before the user gave one.
    wxString GetTranslationLanguage() const;
    void SetTranslationLanguage(const wxString& language);

    /// Whether the suggestions pane is shown (it is not before the user shows it).
    bool GetSuggestionsShown() const;
    void SetSuggestionsShown(bool shown);

    /// The translation memory files the user added, in the order added.
    wxArrayString GetMemoryFiles() const;
    void SetMemoryFiles(const wxArrayString& paths);

    /// Writes the file now (the setters do too); false when it could not be written.
    bool Flush();

private:
    std::unique_ptr<wxFileConfig> m_pConfig;
};

#pragma once
// "Where am I": the window title with the file's name and a '*' for unsaved changes, and the
// line under the buttons with the file's path and the grid's counts.
#include <optional>
#include <string>

#include <wx/stattext.h>

/// What the status line counts.
struct StatusCounts {
    int nRows = 0;
    int nUntranslated = 0;        // rows with an English Text and no Translated Text
    std::optional<int> nFindings; // rows with findings of the checks, once they are run
    bool operator==(const StatusCounts&) const = default;
};

/// "<file name> - <caption>", with a leading '*' while modified; the caption alone (or with
/// the '*') before any file was loaded or saved.
wxString FormatWindowTitle(const std::u16string& path, bool modified);
/// "<path>  |  <n> rows  |  <n> without translation[  |  <n> with findings]".
wxString FormatStatusText(const std::u16string& path, const StatusCounts& counts);
/// 1234567 as "1,234,567".
wxString FormatCount(long long value);

class StatusLine : public wxStaticText {
public:
    explicit StatusLine(wxWindow* parent);
    /// Shows the path and the counts (does nothing when they are what is shown already).
    void ShowStatus(const std::u16string& path, const StatusCounts& counts);

private:
    wxString m_strShown;
};

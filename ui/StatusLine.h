#pragma once
// "Where am I": the window title with the file's name and a '*' for unsaved changes, and the
// line under the buttons with the file's path and the grid's counts.
#include <optional>
#include <string>

#include <wx/stattext.h>

#include "table/DictionarySave.h"

/// What the status line counts.
struct StatusCounts {
    int nRows = 0;
    int nUntranslated = 0;                        // rows with an English Text and no Translated Text
    std::optional<int> nFindings;                 // rows with findings of the checks, once they are run
    std::optional<DictionarySaveCounts> lastSave; // told until the rows change after a save
    bool operator==(const StatusCounts&) const = default;
};

/// "<file name> - <caption>", with a leading '*' while modified; the caption alone (or with
/// the '*') before any file was loaded or saved.
wxString FormatWindowTitle(const std::u16string& path, bool modified);
/// "<path>  |  <n> rows  |  <n> without translation[  |  <n> with findings][  |  <save>]".
wxString FormatStatusText(const std::u16string& path, const StatusCounts& counts);
/// "Saved <n> rows[; <m> left out: <a> without English Text, <b> translated as the English
/// Text, <c> with a repeated English Text]" (only the reasons that occurred).
wxString FormatSaveNote(const DictionarySaveCounts& counts);
/// "1 row", "1,234 rows".
wxString FormatRows(long long count);
/// 1234567 as "1,234,567".
wxString FormatCount(long long value);

class StatusLine : public wxStaticText {
public:
    explicit StatusLine(wxWindow* parent);
    /// Shows the path and the counts (does nothing when they are what is shown already).
    void ShowStatus(const std::u16string& path, const StatusCounts& counts);
    /// Shows a note after the status until the next note ("" for none).
    void ShowNote(const wxString& note);

private:
    wxString m_strShown;
    wxString m_strNote;
};

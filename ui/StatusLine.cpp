#include "StatusLine.h"

#include "Resource.h"
#include "WxText.h"

#include "text/Paths.h"

wxString FormatCount(long long value)
{
    const std::string digits = std::to_string(value < 0 ? -value : value);
    wxString text = value < 0 ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += ',';
        text += digits[i];
    }
    return text;
}

wxString FormatWindowTitle(const std::u16string& path, bool modified)
{
    wxString title = modified ? "*" : "";
    if (!path.empty())
        title += ToWx(BaseName(path)) + " - ";
    return title + IDS_DIALOG_CAPTION;
}

wxString FormatStatusText(const std::u16string& path, const StatusCounts& counts)
{
    const wxString separator = "   |   ";
    wxString text = path.empty() ? wxString(IDS_STATUS_NO_FILE) : ToWx(path);
    text += separator + FormatCount(counts.nRows) + (counts.nRows == 1 ? " row" : " rows");
    text += separator + FormatCount(counts.nUntranslated) + " without translation";
    if (counts.nFindings)
        text += separator + FormatCount(*counts.nFindings) + " with findings";
    return text;
}

StatusLine::StatusLine(wxWindow* parent)
    : wxStaticText(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                   wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_MIDDLE)
{}

void StatusLine::ShowStatus(const std::u16string& path, const StatusCounts& counts)
{
    const wxString text = FormatStatusText(path, counts);
    if (text == m_strShown)
        return;
    m_strShown = text;
    SetLabelText(text);
    SetToolTip(text);
}

/*
 * Builds the texts for the window title and the status line, and shows the latter. The Format
 * functions depend on their arguments alone, while StatusLine keeps the status and the note apart,
 * so that either can change without losing the other. ShowStatus passes through ShowNote, which
 * joins the two and sets the label.
 */
#include "ui/StatusLine.h"

#include "ui/Resource.h"
#include "ui/WxText.h"

#include "text/Paths.h"

wxString FormatCount(long long value)
{
    const std::string digits = std::to_string(value < 0 ? -value : value);
    wxString text = value < 0 ? "-" : "";
    // A comma goes before a digit when the number of digits left is a multiple of 3. For 12345
    // that is at i = 2, with 3 left: "12,345". The test i > 0 keeps 123 from becoming ",123".
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += ',';
        text += digits[i];
    }
    return text;
}

wxString FormatRows(long long count)
{
    return FormatCount(count) + (count == 1 ? " row" : " rows");
}

wxString FormatSaveNote(const DictionarySaveCounts& counts)
{
    wxString text = "Saved " + FormatRows(counts.nWritten);
    if (counts.LeftOut() == 0)
        return text;
    text += "; " + FormatCount(counts.LeftOut()) + " left out:";
    const char* separator = " ";
    // The lambda changes separator after the first reason it writes, so a blank follows the colon
    // and commas follow from then on, whichever reasons are zero.
    const auto reason = [&](int count, const char* why) {
        if (count == 0)
            return;
        text += separator + FormatCount(count) + why;
        separator = ", ";
    };
    reason(counts.nEmptyEnglish, " without English Text");
    reason(counts.nSameAsEnglish, " translated as the English Text");
    reason(counts.nRepeatedEnglish, " with a repeated English Text");
    reason(counts.nNoTranslation, " without translation, which TMX and TBX cannot hold");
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
    text += separator + FormatRows(counts.nRows);
    text += separator + FormatCount(counts.nUntranslated) + " without translation";
    if (counts.nFindings)
        text += separator + FormatCount(*counts.nFindings) + " with findings";
    if (counts.lastSave)
        text += separator + FormatSaveNote(*counts.lastSave);
    return text;
}

StatusLine::StatusLine(wxWindow* parent)
    : wxStaticText(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                   wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_MIDDLE)
{}

void StatusLine::ShowStatus(const std::u16string& path, const StatusCounts& counts)
{
    const wxString text = FormatStatusText(path, counts);
    // An unchanged status leaves the label alone, which makes frequent calls cheap.
    if (text == m_strShown)
        return;
    m_strShown = text;
    ShowNote(m_strNote);
}

void StatusLine::ShowNote(const wxString& note)
{
    m_strNote = note;
    const wxString text = note.empty() ? m_strShown : m_strShown + " \u2014 " + note;
    // SetLabelText shows an '&' in a path as it is, where SetLabel would take it for a mnemonic.
    // The tooltip holds the full text, since the label is shortened in the middle when it does not
    // fit.
    SetLabelText(text);
    SetToolTip(text);
}

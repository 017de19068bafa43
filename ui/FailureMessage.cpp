/*
 * Builds the text of a failure box from a FileError and shows it for the exception currently being
 * handled.
 */
#include "ui/FailureMessage.h"

#include <wx/msgdlg.h>

#include "text/FileError.h"
#include "ui/Resource.h"
#include "ui/WxText.h"

wxString FailureMessage(const wxString& what, const FileError& failure)
{
    // The reason arrives as UTF-8, unlike the path, which needs ToWx.
    const wxString reason = wxString::FromUTF8(failure.Reason());
    if (failure.Path().empty())
        return what + "\n" + reason;
    return what + "\n" + ToWx(failure.Path()) + ": " + reason;
}

void ShowCurrentFailure(wxWindow* parent, const wxString& what, const std::u16string& subjectPath)
{
    const wxString message = FailureMessage(what, DescribeCurrentException(subjectPath));
    wxMessageBox(message, IDS_PROGRAM_NAME, wxOK | wxICON_ERROR, parent);
}

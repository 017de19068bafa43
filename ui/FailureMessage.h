#pragma once
// The one form of a failure's message box: what failed in one sentence, then
// "<path>: <reason>", the file's name as it is (escaping is for terminal lines only).
#include <string>

#include <wx/string.h>

class FileError;
class wxWindow;

/// The box's text; a failure that names no file gives the reason alone on its second line.
wxString FailureMessage(const wxString& what, const FileError& failure);
/// Inside a catch block: one message box captioned "glossmith" for the exception in flight
/// (DescribeCurrentException with subjectPath), what failed first.
void ShowCurrentFailure(wxWindow* parent, const wxString& what, const std::u16string& subjectPath = {});

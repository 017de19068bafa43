#pragma once
// The one pair of conversions between the program's UTF-16 texts and wxString.
#include <string>
#include <string_view>

#include <wx/string.h>

/// UTF-16 to wxString; surrogate pairs become one character, lone surrogates and U+0000 are kept.
wxString ToWx(std::u16string_view text);
/// wxString to UTF-16; the inverse of ToWx for every text that ToWx produced.
std::u16string FromWx(const wxString& text);

/// The text as a cell shows it (CellDisplayText): U+0000 as U+2400, a lone surrogate as one
/// U+FFFD, so the toolkit, which takes NUL-terminated UTF-8, gets all of it and valid.
wxString ToWxDisplay(std::u16string_view text);
/// The same for a value that is already a wxString (from ToWx).
wxString DisplayCellText(const wxString& value);

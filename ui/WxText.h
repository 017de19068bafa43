#pragma once
// The one pair of conversions between the program's UTF-16 texts and wxString.
#include <string>
#include <string_view>

#include <wx/string.h>

/// UTF-16 to wxString; surrogate pairs become one character, lone surrogates and U+0000 are kept.
wxString ToWx(std::u16string_view text);
/// wxString to UTF-16; the inverse of ToWx for every text that ToWx produced.
std::u16string FromWx(const wxString& text);

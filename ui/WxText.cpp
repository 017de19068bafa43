/*
 * Where wchar_t has two bytes, both conversions take the code units as they are; elsewhere ToWx
 * joins surrogate pairs and FromWx splits them again. The display functions build on these two but
 * substitute characters, so their result may not convert back to the original text.
 */
#include "ui/WxText.h"

#include "text/CellText.h"

wxString ToWx(std::u16string_view text)
{
#if SIZEOF_WCHAR_T == 2
    return wxString(reinterpret_cast<const wchar_t*>(text.data()), text.size());
#else
    std::wstring wide;
    wide.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // For D83D DE00, 0x3D shifted by 10 is 0xF400, plus 0x200 and 0x10000 gives U+1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
            ++i;
        }
        // A lone surrogate stays a lone code unit value, so FromWx gives it back unchanged.
        wide.push_back(static_cast<wchar_t>(c));
    }
    return wxString(wide);
#endif
}

std::u16string FromWx(const wxString& text)
{
    const std::wstring& wide = text.ToStdWstring();
#if SIZEOF_WCHAR_T == 2
    return std::u16string(reinterpret_cast<const char16_t*>(wide.data()), wide.size());
#else
    std::u16string out;
    out.reserve(wide.size());
    for (wchar_t w : wide) {
        auto c = static_cast<char32_t>(w);
        if (c >= 0x10000 && c <= 0x10FFFF) {
            c -= 0x10000;
            // The reverse: U+1F600 less 0x10000 is 0xF600, whose upper bits 0x3D give D83D and
            // lower ten bits 0x200 give DE00.
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else if (c > 0x10FFFF) {
            out.push_back(u'\xFFFD'); // wxString cannot get such a value from ToWx
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
#endif
}

wxString ToWxDisplay(std::u16string_view text)
{
    if (!NeedsCellDisplayText(text))
        return ToWx(text);
    return ToWx(CellDisplayText(text));
}

wxString DisplayCellText(const wxString& value)
{
    // Most texts have neither; only those take the way through UTF-16.
    for (wxUniChar c : value) {
        // With a two-byte wchar_t, halves of a valid pair may match too; that costs only the
        // longer way, since ToWxDisplay decides.
        const auto code = static_cast<wxUint32>(c.GetValue());
        if (code == 0 || (code >= 0xD800 && code <= 0xDFFF))
            return ToWxDisplay(FromWx(value));
    }
    return value;
}

#pragma once
// UTF-16 text rules shared by the whole program: a fixed white-space set, a case fold of
// A-Z only, and conversions that never drop a code unit.
#include <cstddef>
#include <string>
#include <string_view>

/// True for the locale-free white-space set (U+0009-U+000D, U+0020, U+0085, U+00A0, ...).
bool IsWhiteSpace(char16_t c);
/// The view without white space at either end.
std::u16string_view TrimView(std::u16string_view s);
/// Removes white space at both ends, in place.
void Trim(std::u16string& s);

/// The index of the first unit c (one below U+0100) in text, or npos. Texts are mostly
/// ASCII, so memchr searches the bytes and the unit it lands in is checked.
std::size_t FindByteUnit(std::u16string_view text, char16_t c);

/// The first and the second unit of a surrogate pair.
constexpr bool IsHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}
constexpr bool IsLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}
/// A-Z to a-z; every other code unit unchanged.
constexpr char16_t FoldAZ(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
}
/// Equality folding A-Z only.
bool EqualsNoCase(std::u16string_view a, std::u16string_view b);
/// Order by the A-Z fold, ties broken by raw code units: <0, 0, >0.
int CompareNoCase(std::u16string_view a, std::u16string_view b);
/// Hash consistent with EqualsNoCase.
std::size_t HashNoCase(std::u16string_view s);

/// UTF-8 to UTF-16 for names (argv, paths): an invalid byte b becomes the lone unit U+DC00+b.
std::u16string DecodeUtf8Lossless(std::string_view bytes);
/// Inverse of DecodeUtf8Lossless: U+DC80-U+DCFF alone give their byte back; other lone
/// surrogates are written as three-byte sequences, so every code unit survives.
std::string EncodeUtf8Lossless(std::u16string_view text);
/// UTF-8 of text content appended to out; a lone surrogate is written as U+FFFD.
void AppendUtf8(std::string& out, std::u16string_view text);
/// The same written at out, which has room for 3 bytes a unit; returns the end.
char* EncodeUtf8(char* out, std::u16string_view text);
/// UTF-8 text content: one U+FFFD per maximal ill-formed subsequence.
std::u16string DecodeUtf8Replacing(std::string_view bytes);
/// DecodeUtf8Replacing appended to out (no temporary string).
void AppendUtf8Replacing(std::u16string& out, std::string_view bytes);

/// Whether bytes handed over piece by piece are well-formed UTF-8 throughout; a sequence may
/// be split between two pieces.
class Utf8Validator {
public:
    /// False from the first ill-formed byte on (the rest is not looked at).
    bool Feed(std::string_view bytes);
    /// Everything fed was well-formed, and no sequence is left unfinished.
    bool Complete() const { return m_valid && m_need == 0; }

private:
    bool m_valid = true;
    int m_need = 0;                         // continuation bytes still to come
    unsigned char m_lo = 0x80, m_hi = 0xBF; // the range of the next one
};

/// Windows-1252 to UTF-16, the five bytes it leaves undefined (0x81, 0x8D, 0x8F, 0x90,
/// 0x9D) as U+00nn, appended to out.
void AppendWindows1252(std::u16string& out, std::string_view bytes);

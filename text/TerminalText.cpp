#include "text/TerminalText.h"

#include "text/Text.h"

namespace {

// A byte that was not UTF-8 (a lone U+DC80-U+DCFF of the lossless decoding) would reach the
// terminal raw, where 0x80-0x9F act as controls too: it is shown as its byte.
bool IsUndecodableByte(char16_t c)
{
    return c >= 0xDC80 && c <= 0xDCFF;
}

// c at text[i]; a low surrogate after a high one is the second half of a pair, not a byte.
bool NeedsEscape(std::u16string_view text, std::size_t i)
{
    const char16_t c = text[i];
    if (IsUndecodableByte(c))
        return i == 0 || !IsHighSurrogate(text[i - 1]);
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == u'\\';
}

void AppendEscape(std::string& out, char16_t c)
{
    switch (c) {
    case u'\n':
        out += "\\n";
        return;
    case u'\t':
        out += "\\t";
        return;
    case u'\r':
        out += "\\r";
        return;
    case u'\\':
        out += "\\\\";
        return;
    default:
        break;
    }
    if (IsUndecodableByte(c))
        c = static_cast<char16_t>(c - 0xDC00);
    constexpr char kHex[] = "0123456789ABCDEF";
    out += "\\x";
    out += kHex[(c >> 4) & 0xF];
    out += kHex[c & 0xF];
}

} // namespace

std::string EscapeForTerminal(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    // The runs between escaped units go through the lossless encoding whole; the only escaped
    // surrogates are low ones that follow no high one in a pair, so no pair is split.
    std::size_t runBegin = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!NeedsEscape(text, i))
            continue;
        out += EncodeUtf8Lossless(text.substr(runBegin, i - runBegin));
        AppendEscape(out, text[i]);
        runBegin = i + 1;
    }
    out += EncodeUtf8Lossless(text.substr(runBegin));
    return out;
}

#include "text/TerminalText.h"

#include "text/Text.h"

namespace {

bool NeedsEscape(char16_t c)
{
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
    // The runs between escaped units go through the lossless encoding whole; no escaped unit
    // is a surrogate, so no pair is split.
    std::size_t runBegin = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!NeedsEscape(text[i]))
            continue;
        out += EncodeUtf8Lossless(text.substr(runBegin, i - runBegin));
        AppendEscape(out, text[i]);
        runBegin = i + 1;
    }
    out += EncodeUtf8Lossless(text.substr(runBegin));
    return out;
}

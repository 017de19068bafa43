#pragma once
// Scanning helpers shared by the translator and the word extractor. INI lines are mostly
// ASCII, so the search runs over the bytes with memchr and checks the unit it lands in.
#include <cstddef>
#include <string>
#include <string_view>

#include "text/Text.h"

namespace ini_line {

constexpr char16_t kByteOrderMark = u'\uFEFF';

/// The index of the first unit c (a unit below U+0100) in text, or npos.
inline std::size_t FindUnit(std::u16string_view text, char16_t c)
{
    return FindByteUnit(text, c);
}

/// Replaces key by text with every '"' removed.
inline void AssignWithoutQuotes(std::u16string_view text, std::u16string& key)
{
    key.clear();
    for (;;) {
        const std::size_t quote = FindUnit(text, u'"');
        if (quote == std::u16string_view::npos) {
            key.append(text);
            return;
        }
        key.append(text.substr(0, quote));
        text.remove_prefix(quote + 1);
    }
}

/// Where the key of an INI line lies before its quotes are removed.
struct KeySpan {
    bool hasEquals = false;      // without a '=' a line has no key
    std::u16string_view text;    // a view of the line
    bool hasInnerQuotes = false; // text still holds a '"' that is no part of the key
};

/// The key rule, without copying: the units before the first '=' less the one directly
/// before it (normally the closing quote), less a leading '"'. Nothing is trimmed. line
/// is one line without a leading byte order mark.
inline KeySpan FindKey(std::u16string_view line)
{
    KeySpan span;
    const std::size_t equals = FindUnit(line, u'=');
    if (equals == std::u16string_view::npos)
        return span;
    span.hasEquals = true;
    span.text = line.substr(0, equals == 0 ? 0 : equals - 1);
    if (!span.text.empty() && span.text.front() == u'"')
        span.text.remove_prefix(1);
    span.hasInnerQuotes = FindUnit(span.text, u'"') != std::u16string_view::npos;
    return span;
}

/// The key of an INI line: the units before the first '=' less the one directly before it,
/// every '"' removed; false when the line has no '='. line is one line without a leading
/// byte order mark.
inline bool KeyOfLine(std::u16string_view line, std::u16string& key)
{
    const KeySpan span = FindKey(line);
    if (!span.hasEquals)
        return false;
    AssignWithoutQuotes(span.text, key);
    return true;
}

} // namespace ini_line

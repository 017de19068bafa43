#pragma once
// Scanning helpers shared by the translator and the word extractor. INI lines are mostly
// ASCII, so the search runs over the bytes with memchr and checks the unit it lands in.
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace ini_line {

constexpr char16_t kByteOrderMark = u'\uFEFF';

/// The index of the first unit c (a unit below U+0100) in text, or npos.
inline std::size_t FindUnit(std::u16string_view text, char16_t c)
{
    const char* bytes = reinterpret_cast<const char*>(text.data());
    const std::size_t size = text.size() * sizeof(char16_t);
    std::size_t from = 0;
    while (from < size) {
        const void* hit = std::memchr(bytes + from, static_cast<unsigned char>(c), size - from);
        if (!hit)
            return std::u16string_view::npos;
        const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(hit) - bytes);
        // The byte may be the other half of some unit; only the whole unit counts.
        if (text[at / 2] == c)
            return at / 2;
        from = at + 1;
    }
    return std::u16string_view::npos;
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

} // namespace ini_line

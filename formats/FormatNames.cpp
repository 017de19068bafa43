/*
 * Judges names by their shape alone: a path's extension selects a format, and a locale-like name
 * is cut down to a language tag. No file is opened here. LanguageTagOf passes its result through
 * IsLanguageTag, so it returns either a well-formed tag or an empty string.
 */
#include "formats/FormatNames.h"

#include <algorithm>

#include "text/Paths.h"
#include "text/Text.h"

namespace {

bool EndsWithNoCase(std::u16string_view text, std::u16string_view end)
{
    // The size test comes first because the subtraction would wrap round for a text shorter than
    // end.
    return text.size() >= end.size() && EqualsNoCase(text.substr(text.size() - end.size()), end);
}

bool IsAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool IsAsciiDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

std::optional<DictionaryFormat> FormatOfFileName(std::u16string_view path)
{
    const std::u16string name = BaseName(path);
    struct Extension {
        std::u16string_view text;
        DictionaryFormat format;
    };
    static constexpr Extension kExtensions[] = {
        {u".csv", DictionaryFormat::Csv},     {u".po", DictionaryFormat::Po},   {u".xlf", DictionaryFormat::Xliff},
        {u".xliff", DictionaryFormat::Xliff}, {u".tmx", DictionaryFormat::Tmx}, {u".tbx", DictionaryFormat::Tbx},
    };
    // The name must be longer than the extension, so a file called just ".po" has no format.
    for (const Extension& extension : kExtensions)
        if (name.size() > extension.text.size() && EndsWithNoCase(name, extension.text))
            return extension.format;
    return std::nullopt;
}

const char* FormatName(DictionaryFormat format)
{
    switch (format) {
    case DictionaryFormat::Csv:
        return "CSV";
    case DictionaryFormat::Po:
        return "PO";
    case DictionaryFormat::Xliff:
        return "XLIFF";
    case DictionaryFormat::Tmx:
        return "TMX";
    case DictionaryFormat::Tbx:
        return "TBX";
    }
    return "CSV";
}

bool IsLanguageTag(std::u16string_view tag)
{
    std::size_t start = 0;
    bool primary = true;
    while (true) {
        // Without a further '-' the subtag runs to the end of the tag. "de-" therefore leaves an
        // empty last subtag and is refused, as is an empty tag.
        const std::size_t end = std::min(tag.find(u'-', start), tag.size());
        const std::u16string_view subtag = tag.substr(start, end - start);
        if (subtag.empty() || subtag.size() > 8)
            return false;
        for (const char16_t c : subtag)
            if (!IsAsciiLetter(c) && !(IsAsciiDigit(c) && !primary))
                return false;
        if (primary && (subtag.size() < 2 || subtag.size() > 3))
            return false;
        primary = false;
        if (end == tag.size())
            return true;
        start = end + 1;
    }
}

std::u16string LanguageTagOf(std::u16string_view name)
{
    // Cuts at the first '.' or '@', whichever comes first: "sr_RS@latin" gives "sr-RS", while
    // "C.UTF-8" leaves "C", too short for a language, and so gives "".
    std::u16string tag(TrimView(name.substr(0, std::min(name.find_first_of(u".@"), name.size()))));
    for (char16_t& c : tag)
        if (c == u'_')
            c = u'-';
    return IsLanguageTag(tag) ? tag : std::u16string();
}

#pragma once
// What the name of a dictionary file asks for, and the language tags the formats carry.
#include <optional>
#include <string>
#include <string_view>

#include "formats/DictionaryFormat.h"

/// The format a file name asks for by its extension (A-Z folded): .csv, .po, .xlf or .xliff,
/// .tmx, .tbx; nothing for any other name.
std::optional<DictionaryFormat> FormatOfFileName(std::u16string_view path);
/// "CSV", "PO", "XLIFF", "TMX", "TBX": for messages.
const char* FormatName(DictionaryFormat format);
/// Every format but CSV names the language of the translations, so it needs one to be written.
constexpr bool NeedsLanguage(DictionaryFormat format)
{
    return format != DictionaryFormat::Csv;
}
/// TMX and TBX have no unit for a row without a translation (a unit needs two languages, an
/// entry two terms): such rows are left out of them.
constexpr bool HoldsRowsWithoutTranslation(DictionaryFormat format)
{
    return format != DictionaryFormat::Tmx && format != DictionaryFormat::Tbx;
}
/// A language tag of BCP 47's shape: a language of 2 or 3 letters (the longer ones are
/// reserved, "German" is a name), then subtags of 1-8 letters or digits, each after one '-'
/// ("de", "fr-CA", "zh-Hant-TW", "de-CH-1996").
bool IsLanguageTag(std::u16string_view tag);
/// The tag of a language as a file names it: a POSIX locale name's "pt_BR.UTF-8@euro" gives
/// "pt-BR"; empty when what is left is no tag.
std::u16string LanguageTagOf(std::u16string_view name);

#pragma once
// Which kind of file a dictionary is, told by its content (never by its name): the rows of
// Glossmith's own CSV, or a translation memory or glossary in one of the exchange formats.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

class InputFile;

enum class DictionaryFormat {
    Csv,   // Glossmith's own rows (every file that is none of the others)
    Po,    // gettext catalogue
    Xliff, // XLIFF 1.2 or 2.x
    Tmx,   // TMX 1.4b
    Tbx,   // TBX v2 (martif) or v3 (tbx)
};

/// The format of the open file from its first bytes: a UTF-16 or UTF-8 mark or none, then
/// the XML root element (tmx, xliff, martif, tbx), or a msgid line before any line that looks
/// like a CSV row; else Csv. Leaves the file at its first byte. Throws FileError.
DictionaryFormat DetectDictionaryFormat(InputFile& file);

/// One entry of a format file in the dictionary's columns, before the dictionary's own rules
/// (trimming, quotes) are applied: a TAB is already the two characters "\t", and no text holds
/// a line break. line is the 1-based line where the entry starts.
struct FormatRow {
    std::u16string_view english, translated, level, description;
    std::size_t line = 0;
};

using FormatRowTaker = std::function<void(const FormatRow& row)>;
using FormatWarning = std::function<void(const std::u16string& message)>;

/// Reads every entry of a file of a format other than Csv from its first byte, giving take
/// the rows in file order; warns once each for the entries with inline markup and those left
/// out for a line break. Throws FileError "<path>: line N: <reason>" for a broken file.
void ReadFormatRows(InputFile& file, DictionaryFormat format, const FormatWarning& warn, const FormatRowTaker& take);

#pragma once
// Which format a dictionary file is, told by its content (never by its name), and the rows of
// a file in one of the exchange formats.
#include <functional>
#include <string>

#include "formats/DictionaryFormat.h"
#include "formats/FormatRow.h"

class InputFile;

/// The format of the open file from its first bytes: a UTF-16 or UTF-8 mark or none, then
/// the XML root element (tmx, xliff, martif, tbx), or a msgid line before any line that looks
/// like a CSV row; else Csv. Leaves the file at its first byte. Throws FileError.
DictionaryFormat DetectDictionaryFormat(InputFile& file);

using FormatRowTaker = std::function<void(const FormatRow& row)>;
using FormatWarning = std::function<void(const std::u16string& message)>;

/// Reads every entry of a file of a format other than Csv from its first byte and gives take
/// the rows in file order, before the dictionary's own rules (trimming, quotes): a TAB is
/// already the two characters "\t", and no text holds a line break. Warns once each for the
/// entries with inline markup and for those left out for a line break. Throws FileError
/// ("<path>: line N: <reason>" for a file that breaks its format). With language, it receives
/// the language of the translations the file names (a PO catalogue's Language, XLIFF's
/// target-language or trgLang, the language TMX's and TBX's translations were taken from),
/// or "" when it names none.
void ReadFormatRows(InputFile& file, DictionaryFormat format, const FormatWarning& warn, const FormatRowTaker& take,
                    std::u16string* language = nullptr);

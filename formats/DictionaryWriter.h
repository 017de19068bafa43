#pragma once
// Writing a dictionary's rows in any of its formats: the one way every dictionary file is
// written (Save, Save As, --convert, the missing-keys file).
#include <cstddef>
#include <functional>
#include <string>

#include "formats/DictionaryFormat.h"

class AtomicOutputFile;

/// Row i of a dictionary's rows, 0 <= i < the count handed in with it. It is called on
/// several threads at once (the rows are encoded in blocks on worker threads), so it only
/// reads.
using FormatRowAt = std::function<FormatRow(std::size_t)>;

/// Writes the rows to out in the format, without Commit. CSV: UTF-16 LE with mark and CR LF
/// lines, every row. The others: UTF-8, the language (a tag, see IsLanguageTag) as the
/// translations' language, "\t" in a text as a TAB character; a row with an empty Translated
/// Text gets an empty target in PO and XLIFF and is left out of TMX and TBX. Throws
/// FileError naming out's target when such a format is given no language, or when a text
/// holds what the format cannot carry ("row <n>: U+XXXX cannot be written as <format>"): a
/// TAB character (it would come back as "\t"), U+0000 and the other controls below U+0020,
/// U+FFFE, U+FFFF and a lone surrogate.
void WriteDictionaryRows(AtomicOutputFile& out, DictionaryFormat format, std::size_t count, const FormatRowAt& rowAt,
                         std::u16string_view language);

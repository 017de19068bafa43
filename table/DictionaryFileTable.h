#pragma once
// A dictionary file read straight into a table of rows, for the grid: the rows the
// dictionary would load, without a TranslationDictionary in between, so their texts are held
// once.
#include <string>

#include "dictionary/DictionaryReader.h"

class DictionaryTable;
class InputFile;

/// Appends to table (normally empty) the rows of the file as a TranslationDictionary loads
/// them: the same rules, the same order, the first of equal English Texts (A-Z fold) kept.
/// Every failure is a FileError naming the file; table may then hold part of the rows. With
/// language, it receives the language of the translations the file names (ReadDictionaryPieces).
void ReadDictionaryTable(const std::u16string& path, const WarningCallback& warn, DictionaryTable& table,
                         std::u16string* language = nullptr);
void ReadDictionaryTable(InputFile& file, const WarningCallback& warn, DictionaryTable& table,
                         std::u16string* language = nullptr);

#pragma once
// The grid's rows as a dictionary file: which rows the file's rules take, and why the others
// are left out, so the user can be told and can find them.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "dictionary/TranslationDictionary.h"
#include "table/DictionaryTable.h"

/// How many rows went to the file, and how many were left out for each reason.
struct DictionarySaveCounts {
    int nWritten = 0;
    int nEmptyEnglish = 0;    // no English Text (blank after the trim)
    int nSameAsEnglish = 0;   // the Translated Text equals the English Text
    int nRepeatedEnglish = 0; // an earlier row holds the English Text (A-Z fold)
    int nNoTranslation = 0;   // no Translated Text, in a format without a place for such a row

    int LeftOut() const { return nEmptyEnglish + nSameAsEnglish + nRepeatedEnglish + nNoTranslation; }
    bool operator==(const DictionarySaveCounts&) const = default;
};

/// Called every few thousand rows with the rows done and the count.
using SaveProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;

/// Adds every row of table to dictionary in order, by the dictionary's rules; the table is
/// not changed. Counts the outcome for a file in format (a row without a translation is added,
/// so that it still takes its English Text, but counts as left out where the format has no
/// place for it); leftOut, when given, receives the rows (0-based) left out.
DictionarySaveCounts FillDictionary(const DictionaryTable& table, TranslationDictionary& dictionary,
                                    std::vector<int>* leftOut = nullptr, const SaveProgress& progress = {},
                                    DictionaryFormat format = DictionaryFormat::Csv);

/// Writes table as a dictionary file atomically in the format (TranslationDictionary::SaveFile;
/// FileError on failure, the old file stays).
DictionarySaveCounts SaveTableAsDictionary(const DictionaryTable& table, const std::u16string& path,
                                           const SaveProgress& progress = {},
                                           DictionaryFormat format = DictionaryFormat::Csv,
                                           std::u16string_view language = {});

/// The rows (0-based) a save of table in format would leave out.
std::vector<int> RowsLeftOut(const DictionaryTable& table, DictionaryFormat format = DictionaryFormat::Csv);

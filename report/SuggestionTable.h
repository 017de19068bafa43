#pragma once
// The keys a translation would leave without a translation, each with the dictionary rows
// whose English Text comes closest: a tab-separated UTF-8 table on a stream.
#include <cstdint>
#include <iosfwd>
#include <string>

#include "dictionary/TranslationDictionary.h"
#include "ini/InputWatcher.h"

/// What a suggestion run found.
struct SuggestionCounts {
    std::uint64_t keys = 0;            ///< untranslated and missing entries
    std::uint64_t withSuggestions = 0; ///< of those, the ones with at least one suggestion
};

/// Looks every entry of the INI file up as the translation would and writes, for each one
/// left untranslated or missing (in file order), up to 5 rows "line, key, score, english,
/// translation" after the header "line\tkey\tscore\tenglish\ttranslation", fields quoted as
/// the report table quotes them. minimum is 1-100. Both paths are cleaned up first; nothing
/// is written to disk. Throws FileError (FileError("standard output", "write error") when
/// out fails); the rows before a failure may have been written. watcher, when given, hears
/// what the inputs held (InputWatcher).
SuggestionCounts WriteSuggestionTable(const std::u16string& iniPath, const std::u16string& dictionaryPath, int minimum,
                                      std::ostream& out, const WarningCallback& warn = {},
                                      InputWatcher* watcher = nullptr);

/// "<k> keys without translation, <s> with suggestions": the run's summary after its path.
std::string FormatSuggestionSummary(const SuggestionCounts& counts);

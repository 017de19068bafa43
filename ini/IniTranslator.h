#pragma once
#include <cstdint>
#include <string>

#include "dictionary/TranslationDictionary.h"
#include "ini/InputWatcher.h"
#include "ini/TranslationObserver.h"

class InputFile;

/// "<ini less 4>_<base name of dictionary less 4>", from cleaned-up paths: what the files a
/// translation writes beside the INI file are named after. Throws FileError (see
/// CutExtensionInFolder) when the INI's cut would take a directory separator.
std::u16string TranslationOutputStem(const std::u16string& iniPath, const std::u16string& dictionaryPath);

/// "<ini less 4>_<base name of dictionary less 4>.ini", from cleaned-up paths.
std::u16string TranslatedIniPath(const std::u16string& iniPath, const std::u16string& dictionaryPath);

/// Writes the translated copy of the INI file beside it and returns its path. Both paths are
/// cleaned up first. Throws FileError; a failed run leaves no output and no damaged file.
/// observer, when given, hears of every entry line (TranslationObserver), watcher of what the
/// dictionary gave and of the INI file's entry lines (InputWatcher).
std::u16string TranslateIniFile(const std::u16string& iniPath, const std::u16string& dictionaryPath,
                                const WarningCallback& warn = {}, TranslationObserver* observer = nullptr,
                                InputWatcher* watcher = nullptr);
/// The lookups of TranslateIniFile over an open INI file, told to observer (OnEntry for each
/// entry line, then OnEnd); writes nothing and returns the number of entry lines. Throws
/// FileError.
std::uint64_t LookUpIniEntries(InputFile& iniFile, const TranslationDictionary& dictionary,
                               TranslationObserver& observer);

#pragma once
#include <string>
#include <vector>

#include "ini/InputWatcher.h"

/// The INI path less its last 4 code units, then ".txt"; throws FileError when the cut would
/// take a directory separator (CutExtensionInFolder).
std::u16string WordListPath(const std::u16string& iniPath);

/// Writes the word list file beside the INI file (path used as given) and fills words with
/// the keys, each followed by "\n", in file order. Throws FileError; words is filled only on
/// success.
void ExtractIniWords(const std::u16string& iniPath, std::vector<std::u16string>& words);
/// The same word list file without keeping the words, so memory stays bounded by the longest
/// line (batch mode); watcher, when given, hears of the entry lines. Throws FileError.
void WriteIniWordList(const std::u16string& iniPath, InputWatcher* watcher = nullptr);

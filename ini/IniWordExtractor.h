#pragma once
#include <functional>
#include <string>
#include <vector>

#include "ini/InputWatcher.h"

/// The INI path less its last 4 code units, then ".txt"; throws FileError when the cut would
/// take a directory separator (CutExtensionInFolder).
std::u16string WordListPath(const std::u16string& iniPath);

/// Called with the keys once the INI file is read, before the word list file replaces the
/// old one: what throws from it stops the work with the old word list (or none) in place.
using BeforeWordListCommit = std::function<void(std::vector<std::u16string>& words)>;

/// Writes the word list file beside the INI file (path used as given) and fills words with
/// the keys, each followed by "\n", in file order. Throws FileError; words is filled only on
/// success.
void ExtractIniWords(const std::u16string& iniPath, std::vector<std::u16string>& words,
                     const BeforeWordListCommit& beforeCommit = {});
/// The same word list file without keeping the words, so memory stays bounded by the longest
/// line (batch mode); watcher, when given, hears of the entry lines. Throws FileError.
void WriteIniWordList(const std::u16string& iniPath, InputWatcher* watcher = nullptr);

#pragma once
// The keys a translation left untranslated, as rows of a dictionary to be translated next.
#include <string>

#include "dictionary/TranslationDictionary.h"
#include "ini/InputWatcher.h"
#include "ini/TranslationObserver.h"
#include "report/ResultCounts.h"

/// Collects, in file order, one row per untranslated or missing key: English Text the key as
/// AddEntry stores it (trimmed; an empty one gives no row, and of keys equal under the A-Z
/// fold only the first stays), Translated Text and Level empty, Description
/// "<INI base name>:<line>". Counts every result as well.
class MissingKeys final : public TranslationObserver {
public:
    /// iniBaseName: the INI file's name with its extension, for the Description.
    explicit MissingKeys(std::u16string iniBaseName);

    void OnEntry(const TranslatedEntry& entry) override;

    const ResultCounts& Counts() const { return m_counts; }
    /// The rows collected, as a dictionary: SaveFile writes the missing-keys file.
    const TranslationDictionary& Rows() const { return m_rows; }

private:
    std::u16string m_iniBaseName;
    TranslationDictionary m_rows;
    ResultCounts m_counts;
    std::u16string m_english, m_translated, m_description;
};

/// "<ini less 4>_<base name of dictionary less 4>_missing.csv", from cleaned-up paths.
std::u16string MissingKeysPath(const std::u16string& iniPath, const std::u16string& dictionaryPath);

/// Looks every entry of the INI file up as the translation would, writes no translation, and
/// writes the untranslated and missing keys beside the INI file (MissingKeysPath) as a
/// dictionary file; returns its path. Both paths are cleaned up first. Throws FileError; a
/// failed run leaves no output and no damaged file. watcher, when given, hears what the inputs
/// held (InputWatcher).
std::u16string WriteMissingKeys(const std::u16string& iniPath, const std::u16string& dictionaryPath,
                                const WarningCallback& warn = {}, InputWatcher* watcher = nullptr);

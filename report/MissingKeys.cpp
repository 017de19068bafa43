/*
 * Runs a translation's lookups without writing the translation, and saves the keys that found none
 * as a dictionary file. WriteMissingKeys opens both inputs, loads the dictionary and hands a
 * MissingKeys observer to LookUpIniEntries, whose calls to OnEntry gather the rows. They are saved
 * only after the lookups return.
 */
#include "report/MissingKeys.h"

#include <utility>

#include "ini/IniTranslator.h"
#include "text/AtomicOutputFile.h"
#include "text/InputFile.h"
#include "text/Paths.h"

MissingKeys::MissingKeys(std::u16string iniBaseName) : m_iniBaseName(std::move(iniBaseName)) {}

void MissingKeys::OnEntry(const TranslatedEntry& entry)
{
    // Counted before the return below, so translated entries are in the totals although they give
    // no row.
    m_counts.Add(entry.match.result);
    if (IsTranslated(entry.match.result))
        return;
    m_english.assign(entry.key);
    m_translated.clear();
    m_description = m_iniBaseName;
    m_description += u':';
    for (const char c : std::to_string(entry.line))
        m_description += static_cast<char16_t>(c);
    // AddEntry's rules do the rest: trimmed, none empty, the first of equal keys.
    m_rows.AddEntry(m_english, m_translated, {}, m_description);
}

std::u16string MissingKeysPath(const std::u16string& iniPath, const std::u16string& dictionaryPath)
{
    return TranslationOutputStem(iniPath, dictionaryPath) + u"_missing.csv";
}

std::u16string WriteMissingKeys(const std::u16string& iniPath, const std::u16string& dictionaryPath,
                                const WarningCallback& warn, InputWatcher* watcher)
{
    // The translation's steps and refusals, with the missing-keys file as the output.
    const std::u16string ini = CleanUpPath(iniPath);
    InputFile iniFile(ini);
    const std::u16string dictionaryName = CleanUpPath(dictionaryPath);
    InputFile dictionaryFile(dictionaryName);

    const std::u16string outputPath = MissingKeysPath(ini, dictionaryName);
    // Must come before SaveFile, which could otherwise write over one of the inputs.
    RefuseIfSameFile(outputPath, {iniFile.Identity(), dictionaryFile.Identity()});

    const TranslationDictionary dictionary(dictionaryFile, warn);
    TellDictionaryLoaded(watcher, dictionaryName, dictionary);
    MissingKeys missing(BaseName(ini));
    const std::uint64_t entryLines = LookUpIniEntries(iniFile, dictionary, missing);
    if (watcher)
        watcher->OnIniRead(ini, entryLines);
    missing.Rows().SaveFile(outputPath);
    return outputPath;
}

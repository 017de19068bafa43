/*
 * Offers the table's rows to a dictionary one by one and sorts them into written and left out,
 * with a count for each reason. Saving and listing the left-out rows both go through
 * FillDictionary, so they apply the same rules for a given format. Each of them starts from a new
 * dictionary, because what TryAddEntry answers may depend on the entries already there.
 */
#include "table/DictionarySave.h"

#include "formats/FormatNames.h"

namespace {

constexpr int kProgressEvery = 4096;

} // namespace

DictionarySaveCounts FillDictionary(const DictionaryTable& table, TranslationDictionary& dictionary,
                                    std::vector<int>* leftOut, const SaveProgress& progress, DictionaryFormat format)
{
    const bool holdsUntranslated = HoldsRowsWithoutTranslation(format);
    DictionarySaveCounts counts;
    std::u16string english, translated, level, description;
    const int rows = table.RowCount();
    for (int row = 0; row < rows; ++row) {
        // Reports first at row 4095 and then every 4096 rows, so a table with fewer than 4096 rows
        // never calls progress.
        if (progress && row % kProgressEvery == kProgressEvery - 1)
            progress(std::uint64_t(row), std::uint64_t(rows));
        english = table.Text(row, Col_English);
        translated = table.Text(row, Col_Translated);
        level = table.Text(row, Col_Level);
        description = table.Text(row, Col_Description);
        using Result = TranslationDictionary::EntryResult;
        const Result result = dictionary.TryAddEntry(english, translated, level, description);
        // An added row still counts as left out when its translation is empty and the format has
        // no place for such rows. The entry itself stays in the dictionary; only the count and
        // leftOut tell the difference.
        const bool written = result == Result::Added && (holdsUntranslated || !translated.empty());
        switch (result) {
        case Result::Added:
            if (written)
                ++counts.nWritten;
            else
                ++counts.nNoTranslation;
            break;
        case Result::EmptyEnglish:
            ++counts.nEmptyEnglish;
            break;
        case Result::SameAsEnglish:
            ++counts.nSameAsEnglish;
            break;
        case Result::RepeatedEnglish:
            ++counts.nRepeatedEnglish;
            break;
        }
        // Rows are visited from the top, so leftOut receives its row numbers in ascending order,
        // after anything it already held.
        if (!written && leftOut)
            leftOut->push_back(row);
    }
    return counts;
}

DictionarySaveCounts SaveTableAsDictionary(const DictionaryTable& table, const std::u16string& path,
                                           const SaveProgress& progress, DictionaryFormat format,
                                           std::u16string_view language)
{
    TranslationDictionary dictionary;
    const DictionarySaveCounts counts = FillDictionary(table, dictionary, nullptr, progress, format);
    // The counts come from the filling, before anything is saved; if SaveFile throws, the caller
    // gets none.
    dictionary.SaveFile(path, format, language);
    return counts;
}

std::vector<int> RowsLeftOut(const DictionaryTable& table, DictionaryFormat format)
{
    // Serves only to get TryAddEntry's answers and is dropped on return; no file is saved.
    TranslationDictionary dictionary;
    std::vector<int> rows;
    FillDictionary(table, dictionary, &rows, {}, format);
    return rows;
}

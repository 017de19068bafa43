/*
 * Checks how the rows of a DictionaryTable become a TranslationDictionary or a dictionary file:
 * which rows are left out, how many for each reason, and whether the counts agree with what was
 * stored. Tables are built from literal rows and handed to FillDictionary or
 * SaveTableAsDictionary, and saved files are loaded again to compare.
 */
#include "table/DictionarySave.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/TestFiles.h"
#include "text/FileError.h"

namespace {

// Replacing no rows at position 0 of the still empty base inserts them all, which lets a test
// build a const table in one expression.
struct TableOf : DictionaryTable {
    explicit TableOf(const std::vector<DictionaryTable::Row>& rows) { ReplaceRows(0, 0, rows); }
};

TEST(DictionarySave, CountsEachReasonARowIsLeftOutAndNamesTheRows)
{
    const TableOf table({
        {u"Open", u"Auf", u"1", u""},
        {u"  ", u"Leer", u"", u""},     // blank English Text
        {u"OK", u" OK ", u"", u""},     // translated to itself once trimmed
        {u"open", u"Öffnen", u"", u""}, // repeated under the A-Z fold
        {u"", u"", u"", u""},           // the empty row a new grid has
        {u"Save", u"Speichern", u"", u"x"},
        {u" Save", u"Sichern", u"", u""}, // repeated once trimmed
    });
    TranslationDictionary dictionary;
    std::vector<int> leftOut;
    const DictionarySaveCounts counts = FillDictionary(table, dictionary, &leftOut);
    // In order: 2 written, 2 blank (rows 1 and 4), 1 equal to its translation (row 2) and 2
    // repeated (rows 3 and 6). All but the first add up to LeftOut, 5.
    EXPECT_EQ(counts, (DictionarySaveCounts{2, 2, 1, 2}));
    EXPECT_EQ(counts.LeftOut(), 5);
    EXPECT_EQ(leftOut, (std::vector<int>{1, 2, 3, 4, 6}));
    EXPECT_EQ(RowsLeftOut(table), leftOut);
    ASSERT_EQ(dictionary.GetCount(), 2);
    EXPECT_EQ(table.Text(2, 1), u" OK ") << "the table keeps its texts";
}

TEST(DictionarySave, WritesTheRowsTheRulesTakeAndKeepsTheOldFileOnFailure)
{
    TempFolder folder;
    const TableOf table({{u"Open", u"Auf", u"1", u"d"}, {u"Open", u"Zu", u"", u""}});
    const DictionarySaveCounts counts = SaveTableAsDictionary(table, U16(folder / "d.csv"));
    EXPECT_EQ(counts, (DictionarySaveCounts{1, 0, 0, 1}));
    const TranslationDictionary saved(U16(folder / "d.csv"));
    ASSERT_EQ(saved.GetCount(), 1);
    std::u16string translated;
    EXPECT_TRUE(saved.Lookup(u"Open", translated));
    // Of two rows with the same English text the first one wins, so "Zu" is not stored.
    EXPECT_EQ(translated, u"Auf");

    EXPECT_THROW(SaveTableAsDictionary(table, U16(folder / "missing/d.csv")), FileError);
}

TEST(DictionarySave, RowsWithoutATranslationAreLeftOutOfTheFormatsWithoutAPlaceForThem)
{
    TempFolder folder;
    const TableOf table({
        {u"Open", u"Auf", u"1", u""},
        {u"Close", u"  ", u"", u""}, // no translation once trimmed
        {u"", u"", u"", u""},
        {u"close", u"zu", u"", u""}, // still repeats the row left out for want of a translation
        {u"Exit", u"", u"2", u"later"},
    });
    // The fifth count is for rows without a translation. CSV, PO and XLIFF keep rows 1 and 4 and
    // write 3; TMX and TBX leave them out and write 1.
    struct Case {
        const char* name;
        DictionaryFormat format;
        DictionarySaveCounts counts;
        std::vector<int> leftOut;
    } cases[] = {
        {"d.csv", DictionaryFormat::Csv, {3, 1, 0, 1, 0}, {2, 3}},
        {"d.po", DictionaryFormat::Po, {3, 1, 0, 1, 0}, {2, 3}},
        {"d.xlf", DictionaryFormat::Xliff, {3, 1, 0, 1, 0}, {2, 3}},
        {"d.tmx", DictionaryFormat::Tmx, {1, 1, 0, 1, 2}, {1, 2, 3, 4}},
        {"d.tbx", DictionaryFormat::Tbx, {1, 1, 0, 1, 2}, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DictionarySaveCounts counts = SaveTableAsDictionary(table, U16(folder / c.name), {}, c.format, u"de");
        EXPECT_EQ(counts, c.counts);
        EXPECT_EQ(counts.LeftOut(), 5 - c.counts.nWritten);
        EXPECT_EQ(RowsLeftOut(table, c.format), c.leftOut);
        // The count is what the file holds.
        EXPECT_EQ(TranslationDictionary(U16(folder / c.name)).GetCount(), c.counts.nWritten);
    }
}

TEST(DictionarySave, ReportsProgressOnALargeTable)
{
    std::vector<DictionaryTable::Row> rows(10000);
    // Spells i + 1 in base 26, lowest digit first, so that no two rows share a text: row 0 is "b",
    // row 25 is "ab". A repeated text would be left out and spoil the count of 10000.
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t n = i + 1; n; n /= 26)
            rows[i][0].push_back(char16_t(u'a' + n % 26));
    const TableOf table(rows);
    std::vector<std::uint64_t> done;
    TranslationDictionary dictionary;
    FillDictionary(table, dictionary, nullptr, [&](std::uint64_t d, std::uint64_t total) {
        EXPECT_EQ(total, 10000u);
        done.push_back(d);
    });
    // Progress comes in steps, not per row: 10000 rows make two reports.
    EXPECT_EQ(done.size(), 2u);
    EXPECT_EQ(dictionary.GetCount(), 10000);
}

} // namespace

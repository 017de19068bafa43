// A dictionary loaded in blocks on several threads has the rows, in the order and with the
// line numbers, that one thread gives, and that AddEntry row by row gives: the first row of
// an English Text wins wherever its duplicates lie.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "dictionary/TranslationDictionary.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestProcess.h"
#include "text/InputFile.h"
#include "text/WorkerThreads.h"

namespace {

using Row = std::array<std::u16string, 4>;

std::u16string Number(std::size_t n)
{
    const std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
}

std::vector<Row> RowsOf(const TranslationDictionary& dictionary)
{
    std::vector<Row> rows(static_cast<std::size_t>(dictionary.GetCount()));
    for (int i = 0; i < dictionary.GetCount(); ++i) {
        Row& row = rows[static_cast<std::size_t>(i)];
        dictionary.GetEntry(i, row[0], row[1], row[2], row[3]);
    }
    return rows;
}

TEST(ParallelLoad, OneAndSeveralThreadsGiveTheRowsAddEntryGives)
{
    // Rows with duplicates under the fold near and far, refused rows, blank lines, quotes in
    // translations and a last row without a line feed.
    std::vector<Row> written;
    std::u16string text;
    for (std::size_t i = 0; i < 12'000; ++i) {
        const std::size_t n = i % 5 == 4 ? i / 3 : i; // every fifth repeats an earlier one
        const std::u16string english = (i % 2 ? u"Menu item " : u"MENU ITEM ") + Number(n);
        const Row row{english, u"Men\u00FCeintrag \"" + Number(i) + u"\"", Number(i % 3), i % 4 ? u"" : u"note"};
        written.push_back(row);
        text += u"\"" + row[0] + u"\",\"" + row[1] + u"\"," + row[2] + u",\"" + row[3] + u"\"\r\n";
        if (i % 1000 == 0)
            text += u"\r\n\"short\"\r\n\"same\",\"same\",1,\"\"\r\n";
    }
    text += u"\"Last\",\"Letzte\",1,\"\"";
    written.push_back(Row{u"Last", u"Letzte", u"1", u""});
    TempFolder folder;
    WriteBytes(folder / "d.csv", DictionaryBytes(text));

    TranslationDictionary expected;
    for (Row row : written)
        expected.AddEntry(row[0], row[1], row[2], row[3]);
    const std::vector<Row> expectedRows = RowsOf(expected);
    ASSERT_LT(expectedRows.size(), written.size());

    std::vector<std::size_t> oneThreadLines;
    for (const std::size_t blockUnits : {std::size_t(0), std::size_t(1), std::size_t(333)}) {
        SetLineBlockUnits(blockUnits);
        for (const char* threads : {"1", "2", "6"}) {
            SCOPED_TRACE("blocks of " + std::to_string(blockUnits) + ", " + threads + " threads");
            const ScopedEnvironment count("GLOSSMITH_THREADS", threads);
            InputFile file(U16(folder / "d.csv"));
            std::vector<std::size_t> lines;
            const TranslationDictionary loaded(file, {}, &lines);
            EXPECT_TRUE(RowsOf(loaded) == expectedRows);
            if (oneThreadLines.empty())
                oneThreadLines = lines;
            EXPECT_EQ(lines, oneThreadLines);
            std::u16string translated;
            EXPECT_TRUE(loaded.Lookup(u"menu item 5", translated));
            EXPECT_EQ(translated, u"Men\u00FCeintrag  5 ");
        }
    }
    SetLineBlockUnits(0);
    ASSERT_EQ(oneThreadLines.size(), expectedRows.size());
    EXPECT_EQ(oneThreadLines.front(), 1u);
}

} // namespace

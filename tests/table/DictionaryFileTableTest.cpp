// A dictionary file read straight into a table has the rows a TranslationDictionary loads
// from it, in the same order, with one thread or several.
#include "table/DictionaryFileTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dictionary/TranslationDictionary.h"
#include "table/DictionaryTable.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestProcess.h"
#include "text/FileError.h"
#include "text/WorkerThreads.h"

namespace {

using Rows = std::vector<DictionaryTable::Row>;

Rows RowsOf(const TranslationDictionary& dictionary)
{
    // Sized up front, so that GetEntry can write the four texts of entry i straight into row i and
    // the file's order is compared too.
    Rows rows(static_cast<std::size_t>(dictionary.GetCount()));
    for (int i = 0; i < dictionary.GetCount(); ++i) {
        DictionaryTable::Row& row = rows[static_cast<std::size_t>(i)];
        dictionary.GetEntry(i, row[0], row[1], row[2], row[3]);
    }
    return rows;
}

Rows RowsOf(const DictionaryTable& table)
{
    Rows rows;
    for (int i = 0; i < table.RowCount(); ++i)
        rows.push_back(table.GetRow(i));
    return rows;
}

std::u16string Number(std::size_t n)
{
    const std::string digits = std::to_string(n);
    // Decimal digits are ASCII, so widening each char to a char16_t keeps the number.
    return std::u16string(digits.begin(), digits.end());
}

TEST(ReadDictionaryTable, GivesTheRowsTheDictionaryLoads)
{
    std::u16string many;
    for (std::size_t i = 0; i < 5000; ++i) {
        // Appended piece by piece: GCC 12 warns wrongly about one long concatenation.
        many.append(i % 2 ? u"\"Item " : u"\"ITEM ").append(Number(i % 3 ? i : i / 7));
        many.append(u"\",\"Eintrag \"").append(Number(i)).append(u"\",1,\"d\"\r\n");
    }
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"UTF-16 LE with duplicates", DictionaryBytes(many)},
        {"refused lines", DictionaryBytes(u"\r\n\"x\"\r\n\"same\",\"same\",1,\"\"\r\n\"a\",\"b\",1,\"\"")},
        {"UTF-16 BE", "\xFE\xFF" + Utf16Be(u"\"a\",\"b\",1,\"\"\r\n\"A\",\"c\",2,\"\"\r\n")},
        {"UTF-8", "\xEF\xBB\xBF\"\xC3\xBC\",\"ue\",1,\"\"\n\"a\",\"b\",,\"\"\n"},
        {"8-bit", "\"a\",\"\xE9\",1,\"\"\r\n"},
        {"empty", ""},
        {"PO", "msgid \"a\"\nmsgstr \"b\"\n\nmsgid \"A\"\nmsgstr \"c\"\n\nmsgid \"x\"\nmsgstr \"y\"\n"},
        {"TMX",
         "<tmx><body><tu><tuv xml:lang=\"en\"><seg>a</seg></tuv><tuv xml:lang=\"de\"><seg>b</seg></tuv></tu>"
         "<tu><tuv xml:lang=\"en\"><seg>A</seg></tuv><tuv xml:lang=\"de\"><seg>c</seg></tuv></tu>"
         "<tu><tuv xml:lang=\"en\"><seg>x</seg></tuv><tuv xml:lang=\"de\"><seg>y</seg></tuv></tu></body></tmx>"},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        WriteBytes(folder / "d.csv", c.bytes);
        // The expected rows come from the dictionary itself, so a case gives only the bytes of the
        // file.
        const Rows expected = RowsOf(TranslationDictionary(U16(folder / "d.csv")));
        // Five units are fewer than one line such as "a","b",1,"" has (12), so even the small
        // files are long compared with a block.
        for (const std::size_t blockUnits : {std::size_t(0), std::size_t(5)}) {
            SetLineBlockUnits(blockUnits);
            for (const char* threads : {"1", "4"}) {
                SCOPED_TRACE(std::string(c.name) + ", blocks of " + std::to_string(blockUnits) + ", " + threads +
                             " threads");
                // Must live until the read is done; the old value comes back at the end of each
                // pass.
                const ScopedEnvironment count("GLOSSMITH_THREADS", threads);
                DictionaryTable table;
                std::vector<std::u16string> warnings;
                ReadDictionaryTable(
                    U16(folder / "d.csv"), [&](const std::u16string& w) { warnings.push_back(w); }, table);
                EXPECT_TRUE(RowsOf(table) == expected);
                // One warning is due for the 8-bit and the empty file and none for the others; the
                // || binds before the ?:, so both names share the 1.
                EXPECT_EQ(warnings.size(), std::string(c.name) == "8-bit" || std::string(c.name) == "empty" ? 1u : 0u);
            }
        }
    }
    // The block size outlives this test, so it is put back to 0 for the tests that run after it in
    // the same process.
    SetLineBlockUnits(0);
}

TEST(ReadDictionaryTable, AFailureNamesTheFile)
{
    TempFolder folder;
    DictionaryTable table;
    EXPECT_EQ(What([&] { ReadDictionaryTable(U16(folder / "missing.csv"), {}, table); }),
              (folder / "missing.csv") + ": No such file or directory");
    WriteBytes(folder / "ansi.csv", "\"a\",\"b\",1,\"\"\r\n");
    // This relies on the callback being called: a CSV file without a byte order mark gives a
    // warning even when it is plain ASCII. The bad_alloc thrown there has to come out with the
    // file's name and the system's text for lack of memory.
    EXPECT_EQ(What([&] {
                  ReadDictionaryTable(
                      U16(folder / "ansi.csv"), [](const std::u16string&) { throw std::bad_alloc(); }, table);
              }),
              (folder / "ansi.csv") + ": Cannot allocate memory");
    // Neither failed read has left rows behind.
    EXPECT_EQ(table.RowCount(), 0);
}

} // namespace

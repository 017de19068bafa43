// Dictionaries in the exchange formats, loaded as every dictionary is: their rows go through
// the rules of a CSV row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dictionary/TranslationDictionary.h"
#include "tests/dictionary/DictionaryRows.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestProcess.h"
#include "text/InputFile.h"
#include "text/Text.h"
#include "text/WorkerThreads.h"

namespace {

// The same entries in each format: white space to trim, a quote in a translation, a row whose
// translation is its English Text, and a second "open" (the first of equal English Texts wins).
const std::vector<Row> kExpected = {
    {u"&Open...\\tCtrl+O", u"Ö&ffnen...\\tStrg+O", u"2", u"menu"},
    {u"Say \"hi\"", u"Sag  hallo", u"", u""},
    {u"Empty", u"", u"", u""},
};

struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::size_t> lines;
};

const Case kCases[] = {
    {"PO",
     "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=CP1252\\n\"\n\n"
     "#. Level: 2\n#.  menu \nmsgid \" &Open...\\tCtrl+O \"\nmsgstr \"\xD6&ffnen...\\tStrg+O\"\n\n"
     "msgid \"Say \\\"hi\\\"\"\nmsgstr \"Sag \\\"hallo\"\n\n"
     "msgid \"Same\"\nmsgstr \"Same\"\n\n"
     "msgid \"Empty\"\nmsgstr \"\"\n\n"
     "msgid \"&OPEN...\\tCtrl+O\"\nmsgstr \"Zweites\"\n",
     {6, 9, 15}},
    {"XLIFF",
     "<xliff version=\"1.2\"><file><body>\n"
     "<trans-unit id=\"1\"><source> &amp;Open...\tCtrl+O</source><target>Ö&amp;ffnen...\tStrg+O</target>"
     "<note>menu</note><note from=\"level\">2</note></trans-unit>\n"
     "<trans-unit id=\"2\"><source>Say \"hi\"</source><target>Sag \"hallo</target></trans-unit>\n"
     "<trans-unit id=\"3\"><source>Same</source><target>Same</target></trans-unit>\n"
     "<trans-unit id=\"4\"><source>Empty</source></trans-unit>\n"
     "<trans-unit id=\"5\"><source>&amp;OPEN...\tCtrl+O</source><target>Zweites</target></trans-unit>\n"
     "</body></file></xliff>\n",
     {2, 3, 5}},
};

} // namespace

TEST(FormatDictionary, RowsFollowTheRulesOfACsvRow)
{
    TempFolder dir;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / "dict";
        WriteBytes(path, c.bytes);
        std::vector<std::u16string> warnings;
        const WarningCallback warn = [&](const std::u16string& message) { warnings.push_back(message); };

        const TranslationDictionary dictionary(U16(path), warn);
        EXPECT_EQ(RowsOf(dictionary), kExpected);
        // The encoding is the file's own business: no word about a missing mark.
        EXPECT_TRUE(warnings.empty());
        std::u16string found;
        EXPECT_TRUE(dictionary.LookupMenuText(u"&Open...\\tCtrl+O", found));
        EXPECT_EQ(found, u"Ö&ffnen...\\tStrg+O");

        InputFile file(U16(path));
        std::vector<std::size_t> lines;
        const TranslationDictionary withLines(file, warn, &lines);
        EXPECT_EQ(lines, c.lines);
    }
}

TEST(FormatDictionary, ABrokenFileFailsWithItsPathAndLine)
{
    TempFolder dir;
    const std::string path = dir / "dict.tmx";
    WriteBytes(path, "<tmx><body>\n<tu>\n");
    EXPECT_EQ(What([&] { TranslationDictionary dictionary(U16(path), {}); }), path + ": line 3: no element found");
}

// Each run of entries becomes its part of the dictionary on its own thread: the parts must
// join as one parser's rows do, the first of equal English Texts kept across runs, with the
// lines of the file and the warnings of all runs.
TEST(FormatDictionary, RunsLoadAsOneParserReadsThem)
{
    std::string units;
    for (int i = 0; i < 3000; ++i) {
        const std::string english = (i % 2 ? "Item " : "ITEM ") + std::to_string(i % 7 == 6 ? i / 7 : i);
        const std::string translated = i % 11 == 0   ? english
                                       : i % 13 == 0 ? "two\nlines"
                                                     : "Eintrag " + std::to_string(i);
        units += "<tu><note>n" + std::to_string(i) + "</note>\n<tuv xml:lang=\"en\"><seg>" + english + "</seg></tuv>" +
                 "<tuv xml:lang=\"de\"><seg>" + translated + (i % 17 == 0 ? "<ph>x</ph>" : "") + "</seg></tuv></tu>\n";
    }
    const auto file = [&](const char* marker) {
        return "<tmx><header srclang=\"en\"/><body>" + std::string(marker) + "\n" + units + "</body></tmx>\n";
    };
    TempFolder dir;
    struct Load {
        Rows rows;
        std::vector<std::size_t> lines;
        std::vector<std::u16string> warnings;
        std::u16string language;
        bool operator==(const Load&) const = default;
    };
    const auto load = [&](const std::string& bytes) {
        WriteBytes(dir / "d.tmx", bytes);
        Load loaded;
        InputFile in(U16(dir / "d.tmx"));
        const TranslationDictionary dictionary(
            in, [&](const std::u16string& message) { loaded.warnings.push_back(message); }, &loaded.lines);
        loaded.rows = RowsOf(dictionary);
        loaded.language = dictionary.Language();
        return loaded;
    };
    // A comment among the entries keeps the whole file on one parser.
    const Load expected = [&] {
        const ScopedEnvironment one("GLOSSMITH_THREADS", "1");
        return load(file("<!---->"));
    }();
    ASSERT_GT(expected.rows.size(), 2000u);
    ASSERT_EQ(expected.warnings.size(), 2u);
    for (const std::size_t runUnits : {std::size_t{1}, std::size_t{300}, std::size_t{0}})
        for (const char* threads : {"1", "4", "12"}) {
            SCOPED_TRACE(std::string(threads) + " threads, runs of " + std::to_string(runUnits));
            const ScopedEnvironment count("GLOSSMITH_THREADS", threads);
            SetLineBlockUnits(runUnits);
            EXPECT_TRUE(load(file("")) == expected);
            SetLineBlockUnits(0);
        }
}

// A large catalogue is parsed in pieces, in processes of their own: equal English Texts in
// different pieces keep the first, with its line, as when every piece is parsed here.
TEST(FormatDictionary, PoPiecesInProcessesKeepTheFirstOfEqualTexts)
{
    std::string bytes = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
    for (int i = 0; i < 40000; ++i) {
        // Every ninth entry repeats one far before it, in another piece: the same msgid, or
        // one in other letters.
        const bool repeat = i % 9 == 8 && i >= 3000;
        const std::string key = std::to_string(repeat ? i - 3000 : i);
        const std::string english = (repeat && i % 2 ? "ITEM " : "Item ") + key;
        bytes += "msgid \"" + english + "\"\nmsgstr \"Eintrag " + std::to_string(i) + "\"\n\n";
    }
    TempFolder dir;
    WriteBytes(dir / "d.po", bytes);
    const auto load = [&](const char* threads, std::vector<std::size_t>& lines) {
        const ScopedEnvironment count("GLOSSMITH_THREADS", threads);
        InputFile in(U16(dir / "d.po"));
        return RowsOf(TranslationDictionary(in, {}, &lines));
    };
    SetLineBlockUnits(4096);
    std::vector<std::size_t> expectedLines, lines;
    const Rows expected = load("1", expectedLines);
    const Rows rows = load("4", lines);
    SetLineBlockUnits(0);
    ASSERT_EQ(expected.size(), 40000u - (40000u - 3000u) / 9);
    // Repeated by entry 3005 in other letters, and by 3014 as it is.
    EXPECT_EQ(expected[5], (Row{u"Item 5", u"Eintrag 5", u"", u""}));
    EXPECT_EQ(expected[14], (Row{u"Item 14", u"Eintrag 14", u"", u""}));
    EXPECT_EQ(expectedLines[2999], 4u + 3 * 2999);
    EXPECT_TRUE(rows == expected);
    EXPECT_EQ(lines, expectedLines);
}

// Dictionaries in the exchange formats, loaded as every dictionary is: their rows go through
// the rules of a CSV row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dictionary/TranslationDictionary.h"
#include "tests/dictionary/DictionaryRows.h"
#include "tests/support/TestFiles.h"
#include "text/InputFile.h"
#include "text/Text.h"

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

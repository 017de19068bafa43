// The optional line numbers of the loaded rows: the line of the file each row came from,
// counted before the load rules drop lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dictionary/TranslationDictionary.h"
#include "tests/support/TestFiles.h"
#include "text/InputFile.h"

namespace {

using Lines = std::vector<std::size_t>;

Lines RowLines(const std::string& bytes)
{
    TempFolder folder;
    WriteBytes(folder / "d.csv", bytes);
    InputFile file(U16(folder / "d.csv"));
    Lines lines{99}; // what was there before is replaced
    const TranslationDictionary dictionary(file, {}, &lines);
    EXPECT_EQ(lines.size(), static_cast<std::size_t>(dictionary.GetCount()));
    return lines;
}

TEST(DictionaryRowLines, CountTheLinesTheRulesDrop)
{
    const std::u16string rows =
        u"\"a\",\"b\",1,\"\"\r\n"      // 1
        u"\r\n"                        // 2 empty
        u"\"A\",\"c\",1,\"\"\r\n"      // 3 duplicate
        u"\"x\"\r\n"                   // 4 too short
        u"\"same\",\"same\",,\"\"\r\n" // 5 translation equals English
        u"\"c\",\"\",1,\"\"\r\n"       // 6 kept, untranslated
        u"\"b\",\"b2\",1,\"\"\r";      // 7 no line feed at the end
    struct Case {
        const char* name;
        std::string bytes;
        Lines expected;
    };
    const Case cases[] = {
        {"UTF-16 LE", DictionaryBytes(rows), {1, 6, 7}},
        {"UTF-16 BE", "\xFE\xFF" + Utf16Be(rows), {1, 6, 7}},
        {"UTF-8", "\xEF\xBB\xBF\"a\",\"b\",1,\"\"\n\n\"a\",\"b\",1,\"\"\n\"\xC3\xBC\",\"u\",1,\"\"\n", {1, 4}},
        {"8-bit", "\"a\",\"b\",1,\"\"\r\n\r\"q\",\"r\",1,\"\"\n\"z\",\"y\",1,\"\"\x1A\"w\",\"v\",1,\"\"\n", {1, 2, 3}},
        {"mark only", "\xFF\xFE", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RowLines(c.bytes), c.expected);
    }
}

TEST(DictionaryRowLines, ManyDuplicatesKeepTheirOrder)
{
    std::u16string rows;
    Lines expected;
    for (std::size_t i = 0; i < 5000; ++i) {
        const std::u16string english = u"row" + std::u16string(1, char16_t(u'a' + i % 26)) +
                                       std::u16string(1, char16_t(u'a' + (i / 26) % 26)) +
                                       std::u16string(1, char16_t(u'a' + (i / 676) % 26));
        rows += u"\"" + english + u"\",\"t\",1,\"\"\r\n";
        expected.push_back(2 * i + 1);
        rows += u"\"ROW" + english.substr(3) + u"\",\"t\",1,\"\"\r\n"; // a duplicate under the fold
    }
    EXPECT_EQ(RowLines(DictionaryBytes(rows)), expected);
}

} // namespace

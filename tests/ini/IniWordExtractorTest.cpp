/*
 * Checks that the keys of a UTF-16 LE INI file come out as a word list beside it, and that a
 * failed run leaves the files and the caller's words as they were. The fixture tests write the INI
 * bytes into a temporary folder, run the extractor and compare two results: the words in memory,
 * which are UTF-16 and end in a line feed, and the file, which has one byte per character and CR
 * LF line ends.
 */
#include "ini/IniWordExtractor.h"

#include <gtest/gtest.h>

#include <fstream>

#include <set>

#include "tests/support/TestFiles.h"
#include "text/FileError.h"
#include "text/Text.h"

using namespace std::string_literals;

namespace {

using Words = std::vector<std::u16string>;

// The cut counts units and does not look for a dot: "menu.utf16" has ten units and keeps "menu.u".
// A path shorter than four units leaves nothing before ".txt". "words.txt" maps to itself, which
// the failure test below relies on.
TEST(WordListPath, CutsFourUnitsAndAddsTxt)
{
    struct Case {
        std::u16string ini;
        std::u16string expected;
    };
    const Case cases[] = {
        {u"/loc/menu.ini", u"/loc/menu.txt"}, {u"menu.utf16", u"menu.u.txt"}, {u"ab", u".txt"},
        {u"words.txt", u"words.txt"},         {u" menu.ini ", u" menu..txt"}, // used as given: no clean-up
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(EncodeUtf8Lossless(c.ini));
        EXPECT_EQ(WordListPath(c.ini), c.expected);
    }
}

class IniWordExtractorTest : public ::testing::Test {
protected:
    TempFolder m_folder;
};

// The key ends at the first equals sign and loses its quotes, but blanks stay. A line without an
// equals sign gives nothing, while one that begins with it gives an empty word. The words keep the
// exact units even where the file has '?'.
TEST_F(IniWordExtractorTest, WritesOneLineAndOneWordPerEntry)
{
    struct Case {
        const char* name;
        std::u16string ini;
        Words words;
        std::string file;
    };
    const std::u16string longKey(5000, u'k');
    // With its quote removed, D83D, quote, DE00 is a pair and gives one '?'. DC00 before D800 is
    // the wrong order for a pair, so that case gives two.
    const Case cases[] = {
        {"no equals sign at all", u"[Menu]\r\n; x\r\n", {}, ""},
        {"empty file", u"", {}, ""},
        {"quoted keys",
         u"\"&File\"=\"&File\"\r\n\"E&xit\\t Alt+F4\"=\"\"\r\n",
         {u"&File\n", u"E&xit\\t Alt+F4\n"},
         "&File\r\nE&xit\\t Alt+F4\r\n"},
        {"blank before the equals sign kept", u"\"File\" = \"x\"\r\n", {u"File \n"}, "File \r\n"},
        {"unquoted key taken whole", u"File=x\n", {u"File\n"}, "File\r\n"},
        {"line beginning with equals", u"=x\r\n", {u"\n"}, "\r\n"},
        {"duplicates kept", u"\"A\"=\"1\"\r\n\"A\"=\"2\"\r\n", {u"A\n", u"A\n"}, "A\r\nA\r\n"},
        {"cut at the first equals sign", u"\"a=b\"=\"c\"\r\n", {u"a\n"}, "a\r\n"},
        {"last line without line feed", u"[M]\r\n\"Last\"=\"x\"", {u"Last\n"}, "Last\r\n"},
        {"leading mark is not part of the key", u"\uFEFF\"File\"=\"x\"\r\n", {u"File\n"}, "File\r\n"},
        {"leading mark before a section", u"\uFEFF[M]\r\n\"File\"=\"x\"\r\n", {u"File\n"}, "File\r\n"},
        {"long line gives one entry",
         longKey + u"=" + longKey + u"=v\r\n",
         {longKey + u"\n"},
         std::string(5000, 'k') + "\r\n"},
        {"Latin-1 as one byte each", u"\"\u00E9\u00FF\u0001\"=\"\"\r\n", {u"\u00E9\u00FF\u0001\n"}, "\xE9\xFF\x01\r\n"},
        {"CR inside the key is a plain byte", u"a\rb=c\r\n", {u"a\rb\n"}, "a\rb\r\n"},
        {"U+0000 as '?'", u"a\0b=c\r\n"s, {u"a\0b\n"s}, "a?b\r\n"},
        {"above U+00FF as '?'", u"\u0100\u20AC=c\r\n", {u"\u0100\u20AC\n"}, "??\r\n"},
        {"surrogate pair as one '?'", u"x\U0001F600y=c\r\n", {u"x\U0001F600y\n"}, "x?y\r\n"},
        {"lone surrogates as '?' each", u"\xDC00\xD800=c\r\n", {u"\xDC00\xD800\n"}, "??\r\n"},
        {"pair split by a quote is one character", u"\xD83D\"\xDE00=c\r\n", {u"\U0001F600\n"}, "?\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(m_folder / "menu.ini", Utf16Le(c.ini));
        Words words;
        ExtractIniWords(U16(m_folder / "menu.ini"), words);
        EXPECT_EQ(words, c.words);
        EXPECT_EQ(ReadBytes(m_folder / "menu.txt"), c.file);
        // Batch mode writes the same file without keeping the words.
        unlink((m_folder / "menu.txt").c_str());
        WriteIniWordList(U16(m_folder / "menu.ini"));
        EXPECT_EQ(ReadBytes(m_folder / "menu.txt"), c.file);
    }
}

// A round adds 300,002 + 100,002 + 200,003 + 2 = 600,009 bytes to the list, so four rounds make
// 2,400,036 bytes, a little over nine buffers of 262,144.
TEST_F(IniWordExtractorTest, KeysLongerThanTheOutputBufferOverManyBuffers)
{
    // Keys longer than the output buffer (256 KB) and ones that straddle its end, in a word
    // list of several buffers.
    const std::u16string keys[] = {std::u16string(300'000, u'k'), std::u16string(100'000, u'h'),
                                   u"\uFEFF" + std::u16string(200'000, u'\u00E9'), u""};
    // This mark is dropped as the first unit of the file. The U+FEFF in the third key comes after
    // a quote further on, so it belongs to the key and is written as '?'.
    std::u16string ini = u"\uFEFF";
    Words expectedWords;
    std::string expectedFile;
    for (int i = 0; i < 4; ++i) {
        for (const std::u16string& key : keys) {
            ini += u"\"" + key + u"\"=\"x\"\r\n[section]\r\n";
            expectedWords.push_back(key + u"\n");
            for (const char16_t c : key)
                expectedFile += c <= 0xFF ? static_cast<char>(c) : '?';
            expectedFile += "\r\n";
        }
    }
    WriteBytes(m_folder / "menu.ini", Utf16Le(ini));
    Words words;
    ExtractIniWords(U16(m_folder / "menu.ini"), words);
    EXPECT_TRUE(words == expectedWords);
    // Compared whole but never printed: megabytes of text help nobody.
    const std::string file = ReadBytes(m_folder / "menu.txt");
    EXPECT_TRUE(file == expectedFile) << "word list of " << file.size() << " bytes";
}

// The INI is ten units, 20 bytes, and one byte more. That half unit must neither fail the run nor
// reach the results.
TEST_F(IniWordExtractorTest, IgnoresAnOddTrailingByte)
{
    WriteBytes(m_folder / "menu.ini", Utf16Le(u"\"File\"=\"x\"") + "\x41");
    Words words;
    ExtractIniWords(U16(m_folder / "menu.ini"), words);
    EXPECT_EQ(words, Words{u"File\n"});
    EXPECT_EQ(ReadBytes(m_folder / "menu.txt"), "File\r\n");
}

// The earlier list is the longer one, so a tail of it left behind the new text would show. The
// folder listing shows that no helper file remains.
TEST_F(IniWordExtractorTest, ReplacesAnEarlierWordList)
{
    WriteBytes(m_folder / "menu.txt", "an earlier list, longer than the new one\r\n");
    WriteBytes(m_folder / "menu.ini", Utf16Le(u"\"File\"=\"x\"\r\n"));
    Words words;
    ExtractIniWords(U16(m_folder / "menu.ini"), words);
    EXPECT_EQ(ReadBytes(m_folder / "menu.txt"), "File\r\n");
    EXPECT_EQ(Names(m_folder.Path()), (std::set<std::string>{"menu.ini", "menu.txt"}));
}

// words starts with one entry, so clearing or extending it before the failure would show. Names
// and contents in the folder are checked after each case, which also catches a half-written list.
TEST_F(IniWordExtractorTest, FailsWithThePathAndTheReasonAndKeepsTheWords)
{
    WriteBytes(m_folder / "words.txt", "\"A\"=\"B\"\r\n");
    WriteBytes(m_folder / "menu.txt", "earlier list\r\n");
    ASSERT_EQ(mkdir((m_folder / "folder.ini").c_str(), 0755), 0);
    // The relative target is looked up in the link's own folder. link.txt is its own word list
    // path, so writing there would overwrite words.txt, the INI being read.
    ASSERT_EQ(symlink("words.txt", (m_folder / "link.txt").c_str()), 0);
    struct Case {
        const char* name;
        std::string ini;
        std::string failedPath;
        std::string reason;
    };
    // The quotes become part of a path that does not exist. Stripping them would reach words.txt
    // and fail with the other reason.
    const std::string quoted = std::string("\"").append(m_folder / "words.txt").append("\"");
    const Case cases[] = {
        {"missing INI", m_folder / "menu.ini", m_folder / "menu.ini", "No such file or directory"},
        {"INI is a folder", m_folder / "folder.ini", m_folder / "folder.ini", "not a regular file"},
        {"word list would be the INI", m_folder / "words.txt", m_folder / "words.txt", "same file as an input"},
        {"word list would be a link to the INI", m_folder / "link.txt", m_folder / "link.txt", "same file as an input"},
        {"path not cleaned up", quoted, quoted, "No such file or directory"},
    };
    const std::set<std::string> before = Names(m_folder.Path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Words words{u"kept\n"};
        try {
            ExtractIniWords(U16(c.ini), words);
            ADD_FAILURE() << "no FileError";
        } catch (const FileError& error) {
            EXPECT_EQ(EncodeUtf8Lossless(error.Path()), c.failedPath);
            EXPECT_EQ(error.Reason(), c.reason);
        }
        EXPECT_EQ(words, Words{u"kept\n"});
        EXPECT_EQ(Names(m_folder.Path()), before);
        EXPECT_EQ(ReadBytes(m_folder / "words.txt"), "\"A\"=\"B\"\r\n");
        EXPECT_EQ(ReadBytes(m_folder / "menu.txt"), "earlier list\r\n");
    }
}

} // namespace

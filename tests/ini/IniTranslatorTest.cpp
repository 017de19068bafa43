/*
 * Runs the whole translation on small files in a temporary folder and compares the bytes of the
 * output, the names left in the folder and the errors raised. The output stands beside the INI
 * file, under a name made from both input names, so tests that use another dictionary read another
 * output. A line whose key is found is written anew as quoted key, equals sign, quoted translation
 * and CR LF; other lines must come through byte for byte. Failure tests list the folder as well,
 * so a stray file would show.
 */
#include "ini/IniTranslator.h"

#include <gtest/gtest.h>

#include <fstream>

#include <new>
#include <set>

#include <unistd.h>

#include "tests/support/TestFiles.h"
#include "text/FileError.h"
#include "text/Text.h"

using namespace std::string_literals;

namespace {

// Options has an empty translation and &Edit has an ampersand in its own key; the table below
// relies on both, so a change to these rows changes its expected results.
const std::u16string kGermanRows =
    u"\"File\",\"Datei\",1,\"\"\r\n"
    u"\"Open...\",\"\u00D6ffnen...\",1,\"\"\r\n"
    u"\"Exit\",\"Beenden\",1,\"\"\r\n"
    u"\"Find\",\"Suchen\",2,\"\"\r\n"
    u"\"Options\",\"\",2,\"not translated yet\"\r\n"
    u"\"&Edit\",\"&Bearbeiten\",1,\"\"\r\n";

class IniTranslatorTest : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture object for each test, so each one starts with a folder that
    // holds german.csv alone. The folder listings further down count on that.
    void SetUp() override { WriteBytes(m_folder / "german.csv", DictionaryBytes(kGermanRows)); }

    /// Translates menu.ini holding iniBytes with german.csv and returns the output's bytes.
    std::string Translate(const std::string& iniBytes)
    {
        // An earlier menu.ini is replaced, which lets one test call this for many cases. The
        // output is overwritten in the same way, so what is read back belongs to the latest call.
        WriteBytes(m_folder / "menu.ini", iniBytes);
        const std::u16string written = TranslateIniFile(U16(m_folder / "menu.ini"), U16(m_folder / "german.csv"));
        EXPECT_EQ(written, U16(m_folder / "menu_german.ini"));
        return ReadBytes(m_folder / "menu_german.ini");
    }

    TempFolder m_folder;
};

TEST_F(IniTranslatorTest, RewritesKnownEntriesAndCopiesTheRest)
{
    struct Case {
        const char* name;
        std::u16string ini;
        std::u16string expected;
    };
    // The value is plain ASCII, so copying it char by char into 16-bit units gives the same text.
    const std::string longValue(5000, 'x');
    const std::u16string longValue16(longValue.begin(), longValue.end());
    // The key is looked up in looser and looser forms, but the output keeps it as written. For
    // &Open...\tCtrl+O with a backslash and a t, the text is cut before the backslash and the
    // ampersand removed, which gives Open... and its translation. An unquoted File=x gives the key
    // Fil, which is unknown, so the line is copied. Whatever followed the equals sign is dropped
    // from a rewritten line, and an LF ending there turns into CR LF. The literals with U+0000
    // need the s suffix, or they would end at that unit.
    const Case cases[] = {
        {"quoted key", u"\"File\"=\"File\"\r\n", u"\"File\"=\"Datei\"\r\n"},
        {"blanks around the equals sign", u"\"File\" = \"File\"\r\n", u"\"File\"=\"Datei\"\r\n"},
        {"unquoted key loses its last unit", u"Files=x\r\n", u"\"File\"=\"Datei\"\r\n"},
        {"unquoted key without a spare unit", u"File=x\r\n", u"File=x\r\n"},
        {"key cut at the first equals sign", u"FileX=Y=Z\n", u"\"File\"=\"Datei\"\r\n"},
        {"quotes inside the key removed", u"\"Fi\"le\"=\"x\"\r\n", u"\"File\"=\"Datei\"\r\n"},
        {"no opening quote", u"File\"=\"x\"\r\n", u"\"File\"=\"Datei\"\r\n"},
        {"line beginning with equals", u"=File\r\n\"=File\"\r\n", u"=File\r\n\"=File\"\r\n"},
        {"case of A-Z ignored, key kept as written", u"\"FILE\"=\"\"\r\n", u"\"FILE\"=\"Datei\"\r\n"},
        {"ampersand fallback", u"\"&File\"=\"&File\"\r\n", u"\"&File\"=\"Datei\"\r\n"},
        {"backslash-t-Ctrl fallback", u"\"&Open...\\tCtrl+O\"=\"&Open...\\tCtrl+O\"\r\n",
         u"\"&Open...\\tCtrl+O\"=\"\u00D6ffnen...\"\r\n"},
        {"backslash-t-space fallback", u"\"E&xit\\t Alt+F4\"=\"E&xit\\t Alt+F4\"\r\n",
         u"\"E&xit\\t Alt+F4\"=\"Beenden\"\r\n"},
        {"tab character is no cutting point", u"\"Open...\tCtrl+O\"=\"x\"\r\n", u"\"Open...\tCtrl+O\"=\"x\"\r\n"},
        {"ampersand in the dictionary's key", u"\"&Edit\"=\"&Edit\"\r\n", u"\"&Edit\"=\"&Bearbeiten\"\r\n"},
        {"empty translation passes over", u"\"Options\"=\"Options\"\r\n", u"\"Options\"=\"Options\"\r\n"},
        {"unknown key and plain lines", u"[Menu]\r\n\"Unknown\"=\"Unknown\"\r\n; note\n\r\n",
         u"[Menu]\r\n\"Unknown\"=\"Unknown\"\r\n; note\n\r\n"},
        {"LF line end becomes CR LF only when rewritten", u"\"File\"=\"x\"\n\"Nope\"=\"x\"\n",
         u"\"File\"=\"Datei\"\r\n\"Nope\"=\"x\"\n"},
        {"last line without line feed, rewritten", u"[M]\r\n\"Find\"=\"Find\"", u"[M]\r\n\"Find\"=\"Suchen\"\r\n"},
        {"last line without line feed, copied", u"\"Nope\"=\"x\"", u"\"Nope\"=\"x\""},
        {"mark before a known key", u"\uFEFF\"File\"=\"File\"\r\n", u"\uFEFF\"File\"=\"Datei\"\r\n"},
        {"mark before a section", u"\uFEFF[Menu]\r\n\"File\"=\"F\"\r\n", u"\uFEFF[Menu]\r\n\"File\"=\"Datei\"\r\n"},
        {"a mark later on is part of the key", u"[M]\r\n\uFEFF\"File\"=\"F\"\r\n", u"[M]\r\n\uFEFF\"File\"=\"F\"\r\n"},
        {"long line comes whole", u"\"File\"=\"" + longValue16 + u"\"\r\n\"Exit\"=\"E\"\r\n",
         u"\"File\"=\"Datei\"\r\n\"Exit\"=\"Beenden\"\r\n"},
        {"long unknown line copied whole", u"\"Nope\"=\"" + longValue16 + u"\"\r\n",
         u"\"Nope\"=\"" + longValue16 + u"\"\r\n"},
        {"U+0000 in the value", u"\"File\"=\"a\0b\"\r\n"s, u"\"File\"=\"Datei\"\r\n"},
        {"U+0000 in the key", u"\"Fi\0le\"=\"x\"\r\n\0\r\n"s, u"\"Fi\0le\"=\"x\"\r\n\0\r\n"s},
        {"lone surrogates copied", u"\"\xD800\"=\"\xDC00\"\r\n", u"\"\xD800\"=\"\xDC00\"\r\n"},
        {"empty file", u"", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Comparing bytes rather than decoded text lets lone surrogates, line ends and the leading
        // mark count as they stand in the file.
        EXPECT_EQ(Translate(Utf16Le(c.ini)), Utf16Le(c.expected));
    }
}

TEST_F(IniTranslatorTest, KeepsAnOddTrailingByteAtTheVeryEnd)
{
    struct Case {
        const char* name;
        std::u16string ini;
        std::u16string expected;
    };
    // The odd byte belongs to no 16-bit unit, so it is no part of the last line. When that line is
    // rewritten and gains a CR LF, the byte must come after the line end, not before it.
    const Case cases[] = {
        {"copied last line", u"\"Nope\"=\"x\"", u"\"Nope\"=\"x\""},
        {"rewritten last line", u"\"File\"=\"x\"", u"\"File\"=\"Datei\"\r\n"},
        {"rewritten line with its line feed", u"\"File\"=\"x\"\r\n", u"\"File\"=\"Datei\"\r\n"},
        {"nothing but the byte", u"", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Translate(Utf16Le(c.ini) + "\x7F"), Utf16Le(c.expected) + "\x7F");
    }
}

TEST_F(IniTranslatorTest, CleansUpBothPaths)
{
    WriteBytes(m_folder / "menu.ini", Utf16Le(u"\"File\"=\"x\"\r\n"));
    // Blanks, a tab and quotes surround the paths, at different ends for each, and the returned
    // path must be free of them.
    const std::u16string written =
        TranslateIniFile(U16(" \"" + (m_folder / "menu.ini") + "\"\t"), U16("\"" + (m_folder / "german.csv") + "\" "));
    EXPECT_EQ(written, U16(m_folder / "menu_german.ini"));
    EXPECT_EQ(ReadBytes(m_folder / "menu_german.ini"), Utf16Le(u"\"File\"=\"Datei\"\r\n"));
}

TEST_F(IniTranslatorTest, WarnsOfAnAnsiDictionaryAndTranslatesWithIt)
{
    // The byte E9 must arrive as U+00E9. The escape ends before the i because i is no hex digit.
    WriteBytes(m_folder / "ansi.csv", "\"File\",\"Dat\xE9i\",1,\"\"\r\n");
    WriteBytes(m_folder / "menu.ini", Utf16Le(u"\"File\"=\"x\"\r\n"));
    std::vector<std::u16string> warnings;
    TranslateIniFile(U16(m_folder / "menu.ini"), U16(m_folder / "ansi.csv"),
                     [&](const std::u16string& message) { warnings.push_back(message); });
    // The message is the dictionary's path with the words joined straight on, no blank between,
    // and it comes exactly once.
    EXPECT_EQ(warnings, std::vector<std::u16string>{U16(m_folder / "ansi.csv") + u"Is ANSI File"});
    EXPECT_EQ(ReadBytes(m_folder / "menu_ansi.ini"), Utf16Le(u"\"File\"=\"Dat\u00E9i\"\r\n"));
}

TEST_F(IniTranslatorTest, LinesLongerThanTheOutputBufferOverManyBuffers)
{
    // The output buffer holds 256 KB: translations and keys longer than that, and ones that
    // straddle its end, in an output of several buffers, with and without a leading mark.
    const std::u16string longText(140'000, u'D'), halfText(60'000, u'H');
    const std::u16string manyAmpersands(140'000, u'&'), unknown(150'000, u'u');
    WriteBytes(m_folder / "long.csv",
               DictionaryBytes(u"\"File\",\"Datei\",1,\"\"\r\n"
                               u"\"Long\",\"" +
                               longText + u"\",1,\"\"\r\n\"Half\",\"" + halfText + u"\",1,\"\"\r\n"));
    std::u16string round, translatedRound;
    // The last key is 140,000 ampersands before File and a shortcut after it. Cut and stripped it
    // is File, so a very long key is looked up in its short form yet written out in full.
    for (const std::u16string& key : {u"Long"s, u"Half"s, u"File"s, manyAmpersands + u"File\\tCtrl+Q"}) {
        round += u"\"" + key + u"\"=\"x\"\n";
        // One arm of the conditional is a temporary, so the result is a temporary copy; the const
        // reference keeps it alive until the end of the loop body.
        const std::u16string& translation = key == u"Long" ? longText : key == u"Half" ? halfText : u"Datei"s;
        translatedRound += u"\"" + key + u"\"=\"" + translation + u"\"\r\n";
    }
    const std::u16string copied = u"\"" + unknown + u"\"=\"x\"\r\n";
    round += copied;
    translatedRound += copied;
    struct Case {
        const char* name;
        std::u16string mark;
    };
    // The mark moves everything after it by two bytes, so the same lines meet the buffer ends at
    // other places.
    const Case cases[] = {{"no mark", u""}, {"mark", u"\uFEFF"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::u16string ini = c.mark, expected = c.mark;
        // A round comes to nearly a megabyte of output, so six of them fill the buffer many times
        // over, with the lines lying differently against its end.
        for (int i = 0; i < 6; ++i) {
            ini += round;
            expected += translatedRound;
        }
        WriteBytes(m_folder / "menu.ini", Utf16Le(ini));
        TranslateIniFile(U16(m_folder / "menu.ini"), U16(m_folder / "long.csv"));
        // Compared whole but never printed: megabytes of text help nobody.
        const std::string output = ReadBytes(m_folder / "menu_long.ini");
        EXPECT_TRUE(output == Utf16Le(expected)) << "output of " << output.size() << " bytes";
    }
}

TEST_F(IniTranslatorTest, AFailureWhileTheDictionaryLoadsNamesTheDictionary)
{
    // Out of memory while the dictionary loads (here from the warning) is the dictionary's
    // failure, not the INI file's, whatever path the caller would otherwise name.
    WriteBytes(m_folder / "ansi.csv", "\"File\",\"Datei\",1,\"\"\r\n");
    WriteBytes(m_folder / "menu.ini", Utf16Le(u"\"File\"=\"x\"\r\n"));
    try {
        // The dictionary is pure ASCII and still brings the warning, which is what gives the
        // callback its chance to throw.
        TranslateIniFile(U16(m_folder / "menu.ini"), U16(m_folder / "ansi.csv"),
                         [](const std::u16string&) { throw std::bad_alloc(); });
        ADD_FAILURE() << "no exception";
    } catch (...) {
        // This has to run inside the handler, since it describes the exception being handled. It
        // is given the INI path to name, yet the text must carry the dictionary's path.
        EXPECT_EQ(std::string(DescribeCurrentException(U16(m_folder / "menu.ini")).what()),
                  (m_folder / "ansi.csv") + ": Cannot allocate memory");
    }
    EXPECT_EQ(Names(m_folder.Path()), (std::set<std::string>{"ansi.csv", "german.csv", "menu.ini"}));
}

TEST(TranslatedIniPath, CutsFourUnitsAndTakesTheBaseName)
{
    struct Case {
        std::u16string ini;
        std::u16string dictionary;
        std::u16string expected;
    };
    // Four units are cut from the end before the folder is taken off, as dir/ab shows: it becomes
    // di, not an empty name. A name shorter than four units gives an empty one. Only a slash parts
    // folders, so the path with backslashes stays whole. Extensions such as .xliff go entirely, in
    // either case of letters, while german.mo loses four units and leaves germa.
    const Case cases[] = {
        {u"/loc/menu.ini", u"/dict/german.csv", u"/loc/menu_german.ini"},
        {u"menu.ini", u"german.csv", u"menu_german.ini"},
        {u"ab", u"german.csv", u"_german.ini"},
        {u"menu.ini", u"dict.utf16", u"menu_dict.u.ini"},
        {u"menu.ini", u"de.c", u"menu_.ini"},
        {u"menu.ini", u"x/de.c", u"menu_.ini"},
        {u"menu.ini", u"dir/ab", u"menu_di.ini"},
        {u"menu.ini", u"a/b.d/german.csv", u"menu_german.ini"},
        {u"menu.ini", u"C:\\dict\\german.csv", u"menu_C:\\dict\\german.ini"},
        {u" \"menu.ini\" ", u"\"german.csv\"", u"menu_german.ini"},
        // The dictionary formats with other extensions lose all of it.
        {u"menu.ini", u"/d/german.po", u"menu_german.ini"},
        {u"menu.ini", u"german.xliff", u"menu_german.ini"},
        {u"menu.ini", u"\"german.TMX\" ", u"menu_german.ini"},
        {u"menu.ini", u"fr.tbx", u"menu_fr.ini"},
        {u"menu.ini", u"german.mo", u"menu_germa.ini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(EncodeUtf8Lossless(c.ini + u" + " + c.dictionary));
        EXPECT_EQ(TranslatedIniPath(c.ini, c.dictionary), c.expected);
    }
}

TEST_F(IniTranslatorTest, FailsWithThePathAndTheReasonAndWritesNothing)
{
    WriteBytes(m_folder / "menu.ini", Utf16Le(u"\"File\"=\"x\"\r\n"));
    // Folders with the names of input files exist and can be found, so they test the check for a
    // regular file and not the one for a missing path.
    mkdir((m_folder / "folder.ini").c_str(), 0755);
    mkdir((m_folder / "folder.csv").c_str(), 0755);
    struct Case {
        const char* name;
        std::string ini;
        std::string dictionary;
        std::string failedPath;
        std::string reason;
    };
    const Case cases[] = {
        {"missing INI", m_folder / "missing.ini", m_folder / "german.csv", m_folder / "missing.ini",
         "No such file or directory"},
        {"missing dictionary", m_folder / "menu.ini", m_folder / "missing.csv", m_folder / "missing.csv",
         "No such file or directory"},
        {"INI is a folder", m_folder / "folder.ini", m_folder / "german.csv", m_folder / "folder.ini",
         "not a regular file"},
        {"dictionary is a folder", m_folder / "menu.ini", m_folder / "folder.csv", m_folder / "folder.csv",
         "not a regular file"},
        {"path empty after the clean-up", "\"", m_folder / "german.csv", "", "No such file or directory"},
    };
    // Taken once all inputs are in place, so that after each case a difference can only come from
    // the failed run.
    const std::set<std::string> before = Names(m_folder.Path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            TranslateIniFile(U16(c.ini), U16(c.dictionary));
            ADD_FAILURE() << "no FileError";
        } catch (const FileError& error) {
            EXPECT_EQ(EncodeUtf8Lossless(error.Path()), c.failedPath);
            EXPECT_EQ(error.Reason(), c.reason);
        }
        EXPECT_EQ(Names(m_folder.Path()), before);
    }
}

TEST_F(IniTranslatorTest, RefusesAnOutputThatIsAnInput)
{
    const std::string ini = Utf16Le(u"\"File\"=\"x\"\r\n");
    WriteBytes(m_folder / "menu.ini", ini);
    struct Case {
        const char* name;
        std::string linkTarget;
    };
    const Case cases[] = {{"link to the INI", "menu.ini"}, {"link to the dictionary", "german.csv"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The link of the case before has to go first, because symlink fails when the name exists.
        // In the first case there is nothing to remove and the result of unlink does not matter.
        unlink((m_folder / "menu_german.ini").c_str());
        // A relative link target is resolved from the folder of the link, so the bare name reaches
        // the input beside it.
        ASSERT_EQ(symlink(c.linkTarget.c_str(), (m_folder / "menu_german.ini").c_str()), 0);
        try {
            TranslateIniFile(U16(m_folder / "menu.ini"), U16(m_folder / "german.csv"));
            ADD_FAILURE() << "no FileError";
        } catch (const FileError& error) {
            EXPECT_EQ(EncodeUtf8Lossless(error.Path()), m_folder / "menu_german.ini");
            EXPECT_EQ(error.Reason(), "same file as an input");
        }
        // Writing through the link would change an input, so both are compared in both cases. The
        // error names the output path, not the file the link leads to.
        EXPECT_EQ(ReadBytes(m_folder / "menu.ini"), ini);
        EXPECT_EQ(ReadBytes(m_folder / "german.csv"), DictionaryBytes(kGermanRows));
        EXPECT_EQ(Names(m_folder.Path()), (std::set<std::string>{"german.csv", "menu.ini", "menu_german.ini"}));
    }
}

TEST_F(IniTranslatorTest, RefusesTheOutputBeforeTheDictionaryIsLoaded)
{
    WriteBytes(m_folder / "menu.ini", Utf16Le(u"\"File\"=\"x\"\r\n"));
    WriteBytes(m_folder / "ansi.csv", "\"File\",\"Datei\",1,\"\"\r\n");
    ASSERT_EQ(symlink("menu.ini", (m_folder / "menu_ansi.ini").c_str()), 0);
    std::vector<std::u16string> warnings;
    EXPECT_THROW(TranslateIniFile(U16(m_folder / "menu.ini"), U16(m_folder / "ansi.csv"),
                                  [&](const std::u16string& message) { warnings.push_back(message); }),
                 FileError);
    // Loading this dictionary would give the ANSI warning, so no warning means the refusal came
    // before the load.
    EXPECT_TRUE(warnings.empty());
}

TEST_F(IniTranslatorTest, AFailedRunKeepsTheEarlierOutput)
{
    WriteBytes(m_folder / "menu.ini", Utf16Le(u"\"File\"=\"x\"\r\n"));
    WriteBytes(m_folder / "menu_german.ini", "earlier output");
    mkdir((m_folder / "sub").c_str(), 0755);
    // The dictionary is a folder, which makes the run fail, but its base name is still german, so
    // the output path is that of the earlier output.
    mkdir((m_folder / "sub/german.csv").c_str(), 0755);
    EXPECT_THROW(TranslateIniFile(U16(m_folder / "menu.ini"), U16(m_folder / "sub/german.csv")), FileError);
    EXPECT_EQ(ReadBytes(m_folder / "menu_german.ini"), "earlier output");
    EXPECT_EQ(Names(m_folder.Path()), (std::set<std::string>{"german.csv", "menu.ini", "menu_german.ini", "sub"}));
}

TEST_F(IniTranslatorTest, ReplacesAnEarlierOutput)
{
    // The old text has 39 bytes and the new output 16 units, which is 32 bytes. Writing over the
    // old file without shortening it would leave 7 bytes at the end.
    WriteBytes(m_folder / "menu_german.ini", "earlier output, longer than the new one");
    EXPECT_EQ(Translate(Utf16Le(u"\"File\"=\"x\"\r\n")), Utf16Le(u"\"File\"=\"Datei\"\r\n"));
    EXPECT_EQ(Names(m_folder.Path()), (std::set<std::string>{"german.csv", "menu.ini", "menu_german.ini"}));
}

} // namespace

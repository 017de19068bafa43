// --convert run by the real binary: the formats its output names ask for, and its refusals.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/support/TestFiles.h"
#include "tests/support/TestProcess.h"

namespace {

// The first row holds what the formats write differently: a backslash and "t" for a tab, an
// umlaut, and the characters "<", ">", "&" and "'" that matter in XML. The second has an empty
// translation, which not every format takes over.
const std::u16string kRows =
    u"\"&Open...\\tCtrl+O\",\"\u00D6&ffnen...\\tStrg+O\",1,\"File <menu> & 'more'\"\r\n"
    u"\"Exit\",\"\",,\"\"\r\n";

class ConvertBinaryTest : public ::testing::Test {
protected:
    void SetUp() override { WriteBytes(Dir("german.csv"), DictionaryBytes(kRows)); }
    std::string Dir(std::string_view name) const { return m_folder / name; }
    TempFolder m_folder;
};

TEST_F(ConvertBinaryTest, WritesTheFormatOfTheOutputsName)
{
    // start must be the beginning of the written file, inside may be anywhere in it.
    // "german.XLIFF" shows that the case of the extension does not matter. PO keeps the tab as \t,
    // while the XML formats write it as the character reference &#9; and "&" as &amp;.
    struct Case {
        std::string output;
        std::string start;
        std::string inside;
    } cases[] = {
        {"german.po", "msgid \"\"\nmsgstr \"\"\n",
         "msgid \"&Open...\\tCtrl+O\"\nmsgstr \"\xC3\x96&ffnen...\\tStrg+O\"\n"},
        {"german.xlf", "<?xml", "<source>&amp;Open...&#9;Ctrl+O</source>"},
        {"german.XLIFF", "<?xml", "target-language=\"de-CH\""},
        {"german.tmx", "<?xml", "<tuv xml:lang=\"de-CH\"><seg>\xC3\x96&amp;ffnen...&#9;Strg+O</seg></tuv>"},
        {"german.tbx", "<?xml", "<termEntry id=\"c1\">"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        // The output path goes in with a blank and quotes around it, yet the file is read back
        // below under the bare name: the program has to strip both.
        const ProcessResult run = RunGlossmith({"--convert", Dir("german.csv"), " \"" + Dir(c.output) + "\"", "de-CH"});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, "");
        const std::string written = ReadBytes(Dir(c.output));
        // substr shortens itself to what is there, so a file that is too short fails the
        // comparison and does not throw.
        EXPECT_EQ(written.substr(0, c.start.size()), c.start);
        EXPECT_NE(written.find(c.inside), std::string::npos);
    }
    // CSV to CSV copies the rows as the dictionary holds them, and needs no language.
    const ProcessResult run = RunGlossmith({"--convert", Dir("german.csv"), Dir("copy.csv")});
    EXPECT_EQ(run.status, 0);
    // Byte for byte the same, with the untranslated "Exit" row included.
    EXPECT_EQ(ReadBytes(Dir("copy.csv")), DictionaryBytes(kRows));
}

TEST_F(ConvertBinaryTest, WithoutALanguageTheInputsOwnIsTaken)
{
    // Each step takes the language the step before wrote, and the rows come back whole.
    struct Step {
        const char *from, *to;
        std::string inside;
    } steps[] = {
        {"german.po", "german.tmx", "<tuv xml:lang=\"pt-BR\">"},
        {"german.tmx", "german.xlf", "target-language=\"pt-BR\""},
        {"german.xlf", "german.tbx", "<langSet xml:lang=\"pt-BR\">"},
        {"german.tbx", "back.po", "\"Language: pt-BR\\n\""},
    };
    // An ASSERT, because each later step reads a file that starts from this one. It is the only
    // run in this test that is given a language.
    ASSERT_EQ(RunGlossmith({"--convert", Dir("german.csv"), Dir("german.po"), "pt-BR"}).status, 0);
    // The order of the steps is fixed: the output of one is the input of the next, german.po to
    // german.tmx to german.xlf and so on to back.po.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.to);
        const ProcessResult run = RunGlossmith({"--convert", Dir(step.from), Dir(step.to)});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_NE(ReadBytes(Dir(step.to)).find(step.inside), std::string::npos);
    }
    // A PO catalogue's POSIX name of the language is taken as its tag.
    WriteBytes(Dir("posix.po"),
               "msgid \"\"\nmsgstr \"Language: pt_BR\\nContent-Type: text/plain; charset=UTF-8\\n\"\n\n"
               "msgid \"Exit\"\nmsgstr \"Sair\"\n");
    EXPECT_EQ(RunGlossmith({"--convert", Dir("posix.po"), Dir("posix.tmx")}).status, 0);
    EXPECT_NE(ReadBytes(Dir("posix.tmx")).find("<tuv xml:lang=\"pt-BR\"><seg>Sair</seg></tuv>"), std::string::npos);
    // The rows that went all the way (the untranslated one was left out of TMX).
    EXPECT_EQ(RunGlossmith({"--convert", Dir("back.po"), Dir("back.csv")}).status, 0);
    // Only the first row of kRows is expected, with its 1 and its comment intact after five
    // conversions and the one back to CSV.
    EXPECT_EQ(ReadBytes(Dir("back.csv")),
              DictionaryBytes(u"\"&Open...\\tCtrl+O\",\"\u00D6&ffnen...\\tStrg+O\",1,\"File <menu> & 'more'\"\r\n"));
}

TEST_F(ConvertBinaryTest, RefusalsSayWhyAndLeaveTheOldOutput)
{
    // old.tmx and old.txt exist beforehand so that a refusal can be seen to spare them; old.tmx
    // also serves as both input and output of one case.
    WriteBytes(Dir("old.tmx"), "old");
    WriteBytes(Dir("old.txt"), "old");
    WriteBytes(Dir("nul.csv"), DictionaryBytes(std::u16string(u"\"a\0b\",\"x\",,\"\"\r\n", 16)));
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int status;
        std::string err;
    };
    // Status 2 answers a request that cannot be met as worded: the output's name, the language or
    // a missing argument. Status 1 answers a problem with the files: an absent input, an output
    // that is the input, or a row the format cannot hold.
    const Case cases[] = {
        {"no format of that name",
         {"--convert", Dir("german.csv"), Dir("old.txt"), "de"},
         2,
         "glossmith: " + Dir("old.txt") +
             ": not the name of a dictionary format (.csv, .po, .xlf, .xliff, .tmx, .tbx)\n"},
        {"no language tag",
         {"--convert", Dir("german.csv"), Dir("old.tmx"), "German"},
         2,
         "glossmith: " + Dir("old.tmx") + ": German: not a language tag such as de or fr-CA\n"},
        {"a language with a control character",
         {"--convert", Dir("german.csv"), Dir("old.tmx"), "de\n"},
         2,
         "glossmith: " + Dir("old.tmx") + ": de\\n: not a language tag such as de or fr-CA\n"},
        {"no language from the CSV input",
         {"--convert", Dir("german.csv"), Dir("old.tmx")},
         2,
         "glossmith: " + Dir("old.tmx") +
             ": TMX needs the language of the translations, and the input names none: give LANGUAGE\n"},
        {"missing input",
         {"--convert", Dir("missing.csv"), Dir("old.tmx"), "de"},
         1,
         "glossmith: " + Dir("missing.csv") + ": No such file or directory\n"},
        {"the input itself",
         {"--convert", Dir("old.tmx"), Dir("old.tmx"), "de"},
         1,
         "glossmith: " + Dir("old.tmx") + ": same file as an input\n"},
        {"a character the format cannot hold",
         {"--convert", Dir("nul.csv"), Dir("old.tmx"), "de"},
         1,
         "glossmith: " + Dir("old.tmx") + ": row 1: U+0000 cannot be written as TMX\n"},
        {"usage", {"--convert", Dir("german.csv")}, 2, "glossmith: missing OUTPUT\nTry 'glossmith --help'.\n"},
    };
    const std::set<std::string> before = Names(m_folder.Path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProcessResult run = RunGlossmith(c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, c.err);
        // A temporary file left behind by a refused run would show up as an additional name.
        EXPECT_EQ(Names(m_folder.Path()), before);
        EXPECT_EQ(ReadBytes(Dir("old.tmx")), "old");
    }
}

TEST_F(ConvertBinaryTest, AFormatsExtensionIsCutWholeFromTheOutputNames)
{
    // Whatever the file holds, its name decides the names of the outputs.
    WriteBytes(Dir("menu.ini"), Utf16Le(u"\"Exit\"=\"Exit\"\r\n\"Quit\"=\"Quit\"\r\n"));
    // The name says PO but the bytes are CSV rows, and the translation below still works: the
    // content decides how a dictionary is read. The name only yields "german" for menu_german.ini.
    WriteBytes(Dir("german.po"), DictionaryBytes(u"\"Exit\",\"Beenden\",,\"\"\r\n"));
    EXPECT_EQ(RunGlossmith({Dir("menu.ini"), Dir("german.po")}).status, 0);
    // "Quit" has no row in the dictionary and keeps its value.
    EXPECT_EQ(ReadBytes(Dir("menu_german.ini")), Utf16Le(u"\"Exit\"=\"Beenden\"\r\n\"Quit\"=\"Quit\"\r\n"));
    EXPECT_EQ(RunGlossmith({"--missing", Dir("menu.ini"), Dir("german.po")}).status, 0);
    EXPECT_TRUE(Exists(Dir("menu_german_missing.csv")));
}

} // namespace

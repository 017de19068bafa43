// Runs the real glossmith binary: exit status, the exact stderr line, and what is left on disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/BatchMode.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestProcess.h"
#include "text/Text.h"

namespace {

// The menu shared by the tests. Its `\\t` is a backslash and a t in the file, not a tab character,
// and the harvest tests expect those two characters back. The keys carry an ampersand, a Ctrl
// suffix or another suffix, and the last one is in no dictionary here, so one run covers a hit by
// each kind of loosened match and a miss.
const std::u16string kMenu =
    u"[Menu]\r\n"
    u"\"&File\"=\"&File\"\r\n"
    u"\"&Open...\\tCtrl+O\"=\"&Open...\\tCtrl+O\"\r\n"
    u"\"E&xit\\t Alt+F4\"=\"E&xit\\t Alt+F4\"\r\n"
    u"\"Unknown\"=\"Unknown\"\r\n";
// What kMenu becomes with kGerman. Only the value after the equals sign changes; the key stays as
// it was. "&Open...\\tCtrl+O" is found as "Open..." and takes that row's text alone, so the
// shortcut is gone from the value. "Unknown" has no row and keeps its value.
const std::u16string kMenuGerman =
    u"[Menu]\r\n"
    u"\"&File\"=\"&Datei\"\r\n"
    u"\"&Open...\\tCtrl+O\"=\"\u00D6ffnen...\"\r\n"
    u"\"E&xit\\t Alt+F4\"=\"Beenden\"\r\n"
    u"\"Unknown\"=\"Unknown\"\r\n";
// The keys are bare words without ampersand or shortcut, so none equals a key of kMenu exactly:
// "E&xit\\t Alt+F4" has to lose both its ampersand and its suffix before it meets "Exit".
const std::u16string kGerman =
    u"\"File\",\"&Datei\",1,\"\"\r\n"
    u"\"Open...\",\"\u00D6ffnen...\",1,\"\"\r\n"
    u"\"Exit\",\"Beenden\",1,\"\"\r\n";

using Names_ = std::set<std::string>;

// Gives a test a folder holding one INI and one dictionary; googletest builds a new fixture object
// for each test, so SetUp runs again every time. A test adds what it needs, runs the binary as a
// separate process, compares status and streams exactly, and then looks at the folder, since a
// file left behind or overwritten shows in neither the status nor stderr.
class BatchBinaryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteBytes(m_folder / "menu.ini", Utf16Le(kMenu));
        // The dictionary goes through DictionaryBytes, not Utf16Le as the INI does. A non-XML,
        // non-PO dictionary without a byte order mark draws the "Is ANSI File" line, and the tests
        // using german.csv expect that line to be absent.
        WriteBytes(m_folder / "german.csv", DictionaryBytes(kGerman));
    }

    // Builds the full path of a name in the test's folder. The same string serves as argument, as
    // file to inspect and as part of the expected message, so messages can be compared whole
    // although the folder differs from run to run.
    std::string Dir(std::string_view name) const { return m_folder / name; }

    TempFolder m_folder;
};

TEST_F(BatchBinaryTest, TranslatesAndExitsZero)
{
    // Arguments after the two paths are dropped without a word when they do not start with a dash,
    // hence the empty stderr expected below.
    const ProcessResult run = RunGlossmith({Dir("menu.ini"), Dir("german.csv"), "ignored", "also ignored"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "");
    // The output name is the INI path without its last 4 characters, an underscore, the
    // dictionary's stem and ".ini": menu.ini with german.csv gives menu_german.ini.
    EXPECT_EQ(ReadBytes(Dir("menu_german.ini")), Utf16Le(kMenuGerman));
    EXPECT_EQ(Names(m_folder.Path()), (Names_{"german.csv", "menu.ini", "menu_german.ini"}));
}

TEST(BatchExamples, MenuWithGermanGivesTheDocumentedOutput)
{
    TempFolder folder;
    // The example files are copied first because the output lands beside the INI; run in place,
    // the test would write into the examples folder.
    WriteBytes(folder / "menu.ini", ReadBytes(GLOSSMITH_EXAMPLES_DIR "/menu.ini"));
    WriteBytes(folder / "german.csv", ReadBytes(GLOSSMITH_EXAMPLES_DIR "/german.csv"));
    const ProcessResult run = RunGlossmith({folder / "menu.ini", folder / "german.csv"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    // The expected text starts with the byte order mark, unlike kMenuGerman, because the
    // translation passes the mark through. The comment line, the blank line and the section heads
    // have to come out unchanged too, so the whole file is compared and not just the entries.
    const std::u16string expected =
        u"\uFEFF[Menu]\r\n"
        u"\"&File\"=\"Datei\"\r\n"
        u"\"&Open...\\tCtrl+O\"=\"\u00D6&ffnen...\"\r\n"
        u"\"Save &As...\"=\"Speichern &unter...\"\r\n"
        u"\"&Print...\\tCtrl+P\"=\"&Drucken...\"\r\n"
        u"\"E&xit\\t Alt+F4\"=\"&Beenden\"\r\n"
        u"\"&Edit\"=\"&Bearbeiten\"\r\n"
        u"\"&Undo\\tCtrl+Z\"=\"&R\u00FCckg\u00E4ngig\"\r\n"
        u"\"&Find\\t Ctrl+F\"=\"&Suchen\"\r\n"
        u"\"&Options\"=\"&Options\"\r\n"
        u"\"Recent &Files\"=\"Recent &Files\"\r\n"
        u"; keys the dictionary does not know, lines without an equals sign and "
        u"sections pass unchanged\r\n"
        u"\r\n"
        u"[Buttons]\r\n"
        u"\"OK\"=\"OK\"\r\n"
        u"\"Cancel\"=\"Abbrechen\"\r\n"
        u"\"Close\"=\"Schlie\u00DFen\"\r\n";
    EXPECT_EQ(ReadBytes(folder / "menu_german.ini"), Utf16Le(expected));
}

TEST_F(BatchBinaryTest, CleansUpQuotedPathsAndKeepsEveryName)
{
    WriteBytes(Dir("my menu.ini"), Utf16Le(kMenu));
    // A lone 0xFF byte is not valid UTF-8 but is legal in a file name on Linux. A round trip
    // through decoded text that replaced the byte would look for another file or write the output
    // under another name.
    WriteBytes(Dir("m\xFF.ini"), Utf16Le(kMenu));
    struct Case {
        std::string ini;
        std::string output;
    };
    // The first argument has a blank and a quote at both ends, which are stripped before the file
    // is opened and before the output is named. The blank inside "my menu.ini" stays, so only the
    // ends may be trimmed.
    const Case cases[] = {
        {" \"" + Dir("my menu.ini") + "\" ", Dir("my menu_german.ini")},
        {Dir("m\xFF.ini"), Dir("m\xFF_german.ini")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        const ProcessResult run = RunGlossmith({c.ini, Dir("german.csv")});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(ReadBytes(c.output), Utf16Le(kMenuGerman));
    }
}

TEST_F(BatchBinaryTest, WarnsOfAnAnsiDictionaryOnOneLineWithoutWaiting)
{
    // Plain bytes without a mark make the dictionary count as 8-bit text. That is a warning and no
    // failure: the run still exits with 0 and writes its output.
    WriteBytes(Dir("ansi.csv"), "\"File\",\"Datei\",1,\"\"\r\n");
    const ProcessResult run = RunGlossmith({Dir("menu.ini"), Dir("ansi.csv")});
    EXPECT_EQ(run.status, 0);
    // The text follows the path with no separator, as in "ansi.csvIs ANSI File". The comparison is
    // exact, so a blank or colon put between them would fail here and in the other tests that
    // expect this line.
    EXPECT_EQ(run.err, "glossmith: " + Dir("ansi.csv") + "Is ANSI File\n");
    EXPECT_TRUE(Exists(Dir("menu_ansi.ini")));
}

// kGerman's rows in each exchange format, as the tools of the translation world keep them.
struct FormatDictionary {
    // Also the file name the bytes are written to. The stem stays "german" in all four, so the
    // outputs get the same names as in the CSV run and can be compared with its results.
    const char* name;
    std::string bytes;
};

// The PO text declares ISO-8859-1, so its Ö is the single byte 0xD6. The two f's after it are
// written as \x66 because a hex escape in C++ takes as many hex digits as follow: "\xD6ff" would
// be read as one oversized escape. The three XML formats hold Ö as UTF-8 and need `&amp;` for the
// ampersand in "&Datei".
const FormatDictionary kGermanInFormats[] = {
    {"german.po",
     "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n\n"
     "#. Level: 1\nmsgid \"File\"\nmsgstr \"&Datei\"\n\n"
     "#. Level: 1\nmsgid \"Open...\"\nmsgstr \"\xD6\x66\x66nen...\"\n\n"
     "#. Level: 1\nmsgid \"Exit\"\nmsgstr \"Beenden\"\n"},
    {"german.xlf",
     "<?xml version=\"1.0\"?>\n<xliff version=\"1.2\"><file source-language=\"en\" target-language=\"de\"><body>\n"
     "<trans-unit id=\"1\"><source>File</source><target>&amp;Datei</target><note from=\"level\">1</note></trans-unit>\n"
     "<trans-unit id=\"2\"><source>Open...</source><target>Öffnen...</target><note from=\"level\">1</note>"
     "</trans-unit>\n"
     "<trans-unit id=\"3\"><source>Exit</source><target>Beenden</target><note from=\"level\">1</note></trans-unit>\n"
     "</body></file></xliff>\n"},
    {"german.tmx",
     "<tmx version=\"1.4\"><header srclang=\"en\"/><body>\n"
     "<tu><prop type=\"x-level\">1</prop><tuv xml:lang=\"en\"><seg>File</seg></tuv>"
     "<tuv xml:lang=\"de\"><seg>&amp;Datei</seg></tuv></tu>\n"
     "<tu><prop type=\"x-level\">1</prop><tuv xml:lang=\"en\"><seg>Open...</seg></tuv>"
     "<tuv xml:lang=\"de\"><seg>Öffnen...</seg></tuv></tu>\n"
     "<tu><prop type=\"x-level\">1</prop><tuv xml:lang=\"en\"><seg>Exit</seg></tuv>"
     "<tuv xml:lang=\"de\"><seg>Beenden</seg></tuv></tu>\n"
     "</body></tmx>\n"},
    {"german.tbx",
     "<martif type=\"TBX-Basic\" xml:lang=\"en\"><text><body>\n"
     "<termEntry id=\"c1\"><descrip type=\"subjectField\">1</descrip><langSet xml:lang=\"en\"><tig><term>File</term>"
     "</tig></langSet><langSet xml:lang=\"de\"><tig><term>&amp;Datei</term></tig></langSet></termEntry>\n"
     "<termEntry id=\"c2\"><descrip type=\"subjectField\">1</descrip><langSet xml:lang=\"en\"><tig><term>Open...</term>"
     "</tig></langSet><langSet xml:lang=\"de\"><tig><term>Öffnen...</term></tig></langSet></termEntry>\n"
     "<termEntry id=\"c3\"><descrip type=\"subjectField\">1</descrip><langSet xml:lang=\"en\"><tig><term>Exit</term>"
     "</tig></langSet><langSet xml:lang=\"de\"><tig><term>Beenden</term></tig></langSet></termEntry>\n"
     "</body></text></martif>\n"},
};

// Every command that reads a dictionary reads one in any format, with the CSV's results.
TEST_F(BatchBinaryTest, DictionariesInTheExchangeFormatsWorkAsTheCsv)
{
    // The CSV runs come first and serve as the reference for the loop. Their status is asserted,
    // not just expected, because a failed reference would make the comparisons below meaningless.
    const ProcessResult csvReport = RunGlossmith({"--report", Dir("menu.ini"), Dir("german.csv")});
    ASSERT_EQ(csvReport.status, 0);
    const ProcessResult csvMissing = RunGlossmith({"--missing", Dir("menu.ini"), Dir("german.csv")});
    ASSERT_EQ(csvMissing.status, 0);
    // Read once here, since --missing puts its result in a file beside the INI and not on stdout.
    const std::string missing = ReadBytes(Dir("menu_german_missing.csv"));
    // The status is not pinned to a value. What --check finds in these rows does not matter here,
    // only that the other formats lead to the same result.
    const ProcessResult csvCheck = RunGlossmith({"--check", Dir("german.csv"), Dir("menu.ini")});
    for (const FormatDictionary& d : kGermanInFormats) {
        SCOPED_TRACE(d.name);
        // A new folder per format: the outputs have the same names for all of them, so in a shared
        // folder a format that wrote nothing could pass on the file of the one before.
        TempFolder folder;
        WriteBytes(folder / "menu.ini", Utf16Le(kMenu));
        WriteBytes(folder / d.name, d.bytes);

        const ProcessResult run = RunGlossmith({folder / "menu.ini", folder / d.name});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, ""); // the format names its encoding: no word about a mark
        // Has to be read before the --report run below, which also writes the translated INI under
        // this name.
        EXPECT_EQ(ReadBytes(folder / "menu_german.ini"), Utf16Le(kMenuGerman));

        const ProcessResult report = RunGlossmith({"--report", folder / "menu.ini", folder / d.name});
        EXPECT_EQ(report.status, 0);
        // The tables can be equal although the two runs used different folders, because stdout
        // carries no path. The summary on stderr does name the INI, so it is left out of the
        // comparison.
        EXPECT_EQ(report.out, csvReport.out);

        EXPECT_EQ(RunGlossmith({"--missing", folder / "menu.ini", folder / d.name}).status, 0);
        EXPECT_EQ(ReadBytes(folder / "menu_german_missing.csv"), missing);

        const ProcessResult check = RunGlossmith({"--check", folder / d.name, folder / "menu.ini"});
        EXPECT_EQ(check.status, csvCheck.status);
        // Counts the lines and does not compare their text, so the formats must yield equally many
        // findings while the wording of a line is free to differ.
        EXPECT_EQ(std::count(check.out.begin(), check.out.end(), '\n'),
                  std::count(csvCheck.out.begin(), csvCheck.out.end(), '\n'));
    }
}

TEST_F(BatchBinaryTest, ABrokenDictionaryInAnExchangeFormatNamesItsLineAndLeavesNothing)
{
    struct Case {
        const char* name;
        std::string bytes, reason;
    } cases[] = {
        {"broken.po", "msgid \"File\"\nmsgstr \"Datei\"\n\nmsgid \"Exit\"\n", "line 4: missing 'msgstr' section"},
        {"broken.tmx", "<tmx><body>\n<tu><tuv xml:lang=\"en\"><seg>File</seg></tuv>\n", "line 3: no element found"},
    };
    // Taken before the broken file is written. That file therefore has to be removed again before
    // the lists are compared, and whatever is then left over was made by one of the runs.
    const Names_ before = Names(m_folder.Path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(Dir(c.name), c.bytes);
        // Only the first element spells out its type: the element type of the list is deduced from
        // it, and the bare braces after it convert to that type. The four runs cover translation,
        // --report, --missing and --check, which are expected to fail with the same line.
        for (const std::vector<std::string>& args : {std::vector<std::string>{Dir("menu.ini"), Dir(c.name)},
                                                     {"--report", Dir("menu.ini"), Dir(c.name)},
                                                     {"--missing", Dir("menu.ini"), Dir(c.name)},
                                                     {"--check", Dir(c.name)}}) {
            SCOPED_TRACE(args[0]);
            const ProcessResult run = RunGlossmith(args);
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.err, "glossmith: " + Dir(c.name) + ": " + c.reason + "\n");
            // The report's table has begun with its header when the dictionary fails.
            EXPECT_EQ(run.out, args[0] == "--report" ? "line\tresult\tkey\tfound as\ttranslation\n" : "");
        }
        std::remove(Dir(c.name).c_str());
        EXPECT_EQ(Names(m_folder.Path()), before);
    }
}

TEST_F(BatchBinaryTest, ControlCharactersInNamesAreEscapedOnStderr)
{
    // One failure is one line, and no name sends a sequence to the terminal.
    WriteBytes(Dir("tab\there\\.csv"), "\"File\",\"Datei\",1,\"\"\r\n");
    WriteBytes(Dir("a\rb.ini"), Utf16Le(kMenu));
    // A folder with the name of the word list, so that --harvest fails on its output and not on
    // its input; this brings an output path with a control character into the message.
    mkdir(Dir("a\rb.txt").c_str(), 0755);
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int status;
        std::string err;
    };
    // A line feed becomes `\n`, ESC becomes `\x1B`, and a byte that cannot be decoded is shown by
    // its value. The C1 control is stored as the two bytes C2 9B but is shown as the one code
    // point, `\x9B`. A backslash is doubled, otherwise a name containing a real backslash and an n
    // would look like one containing a line feed.
    const Case cases[] = {
        {"line feed and escape sequence in a missing INI",
         {Dir("new\nline\x1B[2J.ini"), Dir("german.csv")},
         1,
         "glossmith: " + Dir("new\\nline\\x1B[2J.ini") + ": No such file or directory\n"},
        {"an undecodable byte is escaped in the same case",
         {Dir("bad\xFF\x1B.ini"), Dir("german.csv")},
         1,
         "glossmith: " + Dir("bad\\xFF\\x1B.ini") + ": No such file or directory\n"},
        {"C1 control and DEL in a missing dictionary",
         {Dir("menu.ini"), Dir("c1\xC2\x9B\x7F.csv")},
         1,
         "glossmith: " + Dir("c1\\x9B\\x7F.csv") + ": No such file or directory\n"},
        {"tab and backslash in the Is-ANSI-File line",
         {Dir("menu.ini"), Dir("tab\there\\.csv")},
         0,
         "glossmith: " + Dir("tab\\there\\\\.csv") + "Is ANSI File\n"},
        {"carriage return in the word list that cannot be written",
         {"--harvest", Dir("a\rb.ini")},
         1,
         "glossmith: " + Dir("a\\rb.txt") + ": Is a directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProcessResult run = RunGlossmith(c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, c.err);
    }
    // Escaping is for the message only: on disk the output name keeps the raw tab and the single
    // backslash.
    EXPECT_TRUE(Exists(Dir("menu_tab\there\\.ini")));
}

TEST_F(BatchBinaryTest, HarvestsTheKeys)
{
    // The keys are written in file order, one to a line, as 8-bit text and without the section
    // head. Ampersands and shortcuts stay, in contrast to the loosened look-up of a translation.
    const ProcessResult run = RunGlossmith({"--harvest", Dir("menu.ini"), "ignored"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadBytes(Dir("menu.txt")), "&File\r\n&Open...\\tCtrl+O\r\nE&xit\\t Alt+F4\r\nUnknown\r\n");
}

TEST_F(BatchBinaryTest, AThreadCountThatCannotBeUsedGivesOneWarningLineAndTheRunGoesOn)
{
    struct Case {
        const char* value;
        std::string errStart; // the line up to the count it uses instead
        std::string errEnd;
    };
    // For a value that is no positive whole number the replacement count is not fixed by the test,
    // so the line is checked from both ends around it. Above the maximum the count is known to be
    // 64, so errStart holds the complete line and errEnd is empty, which ends_with accepts for any
    // string. " 4\x1B" shows that a leading blank is not skipped and that the value is escaped
    // like a name.
    const Case cases[] = {
        {"0", "glossmith: warning: GLOSSMITH_THREADS=0 is not a positive whole number; using ", " threads\n"},
        {" 4\x1B", "glossmith: warning: GLOSSMITH_THREADS= 4\\x1B is not a positive whole number; using ",
         " threads\n"},
        {"65", "glossmith: warning: GLOSSMITH_THREADS=65 is more than 64; using 64 threads\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Without this the output of the previous case could satisfy the comparison at the end of
        // the loop.
        unlink(Dir("menu_german.ini").c_str());
        ProcessOptions options;
        options.setEnvironment = {{"GLOSSMITH_THREADS", c.value}};
        const ProcessResult run = RunGlossmith({Dir("menu.ini"), Dir("german.csv")}, options);
        EXPECT_EQ(run.status, 0);
        // rfind with start position 0 can match only at the very beginning, so this tests for a
        // prefix.
        EXPECT_EQ(run.err.rfind(c.errStart, 0), 0u) << run.err;
        EXPECT_TRUE(run.err.ends_with(c.errEnd)) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(ReadBytes(Dir("menu_german.ini")), Utf16Le(kMenuGerman));
    }
}

TEST_F(BatchBinaryTest, OutputsWhosePathIsAsLongAsAPathMayBe)
{
    // The word list's path is the INI's, as long as a path may be (4095 bytes and the NUL).
    for (const std::size_t length : {std::size_t(4088), std::size_t(4095)}) {
        SCOPED_TRACE(length);
        // The 8 is the length of "menu.ini". "menu.txt" is just as long, so the input path and the
        // output path both reach the wanted length.
        const std::string folder = FoldersForPathOfLength(m_folder.Path(), length, 8);
        WriteBytes(folder + "/menu.ini", Utf16Le(kMenu));
        const ProcessResult harvest = RunGlossmith({"--harvest", folder + "/menu.ini"});
        EXPECT_EQ(harvest.status, 0);
        EXPECT_EQ(harvest.err, "");
        EXPECT_EQ(ReadBytes(folder + "/menu.txt"), "&File\r\n&Open...\\tCtrl+O\r\nE&xit\\t Alt+F4\r\nUnknown\r\n");
        // With the path already at the limit there is no room for a longer name in this folder;
        // the list shows that both files exist and nothing else was left beside them.
        EXPECT_EQ(Names(folder), (Names_{"menu.ini", "menu.txt"}));
    }
}

TEST_F(BatchBinaryTest, AStandardOutputThatIsAnInputIsRefusedBeforeAnythingIsPrinted)
{
    // `glossmith --report m.ini d.csv >> m.ini` would read its own table back as the INI.
    ASSERT_EQ(symlink(Dir("menu.ini").c_str(), Dir("link.ini").c_str()), 0);
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string stdoutFile; // opened for appending as the program's stdout
    };
    const Case cases[] = {
        {"--report into its INI", {"--report", Dir("menu.ini"), Dir("german.csv")}, Dir("menu.ini")},
        {"--report into its dictionary", {"--report", Dir("menu.ini"), Dir("german.csv")}, Dir("german.csv")},
        {"--report into a link to its INI", {"--report", Dir("menu.ini"), Dir("german.csv")}, Dir("link.ini")},
        {"--report of a quoted INI", {"--report", "\"" + Dir("menu.ini") + "\"", Dir("german.csv")}, Dir("menu.ini")},
        {"--check into its INI", {"--check", Dir("german.csv"), Dir("menu.ini")}, Dir("menu.ini")},
        {"--check into its dictionary", {"--check", Dir("german.csv")}, Dir("german.csv")},
        {"--suggest into its INI", {"--suggest", Dir("menu.ini"), Dir("german.csv")}, Dir("menu.ini")},
    };
    const std::string menu = ReadBytes(Dir("menu.ini"));
    const std::string german = ReadBytes(Dir("german.csv"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The word after the script becomes $0 and the file becomes $1; shift drops it, so "$@" is
        // the command line of the program. Appending matters: with a single > the shell would
        // empty the input before the program started. Through exec the program replaces the shell,
        // so status and stderr are its own.
        std::vector<std::string> argv{"/bin/sh", "-c", "out=$1; shift; exec \"$@\" >>\"$out\"", "sh", c.stdoutFile};
        for (const std::string& arg : GlossmithArgv(c.args))
            argv.push_back(arg);
        const ProcessResult run = RunProgram(argv);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "glossmith: standard output: same file as an input\n");
        EXPECT_EQ(ReadBytes(Dir("menu.ini")), menu);
        EXPECT_EQ(ReadBytes(Dir("german.csv")), german);
        // --report normally writes a translated INI as well, so this also shows that the refusal
        // comes before that output is made.
        EXPECT_EQ(Names(m_folder.Path()), (Names_{"german.csv", "link.ini", "menu.ini"}));
    }
    // Any other file takes the table, also when it is appended to.
    WriteBytes(Dir("table.txt"), "earlier\n");
    std::vector<std::string> argv{"/bin/sh", "-c", "out=$1; shift; exec \"$@\" >>\"$out\"", "sh", Dir("table.txt")};
    for (const std::string& arg : GlossmithArgv({"--report", Dir("menu.ini"), Dir("german.csv")}))
        argv.push_back(arg);
    EXPECT_EQ(RunProgram(argv).status, 0);
    EXPECT_EQ(ReadBytes(Dir("table.txt")).rfind("earlier\nline\tresult\t", 0), 0u);
}

TEST_F(BatchBinaryTest, BadInputGivesOneLineAndExitOneAndLeavesNothing)
{
    mkdir(Dir("folder.ini").c_str(), 0755);
    mkdir(Dir("sub").c_str(), 0755);
    // A folder with the name of a dictionary: it exists and can be opened for reading, so the
    // expected message is about its kind and not about a missing file.
    mkdir(Dir("sub/german.csv").c_str(), 0755);
    // A valid INI whose name has just two characters. Cutting 4 characters from "sub/ab" takes
    // "b/ab" and leaves "su", so a word list would become su.txt next to the folder. The three
    // commands that name an output this way must refuse the file.
    WriteBytes(Dir("sub/ab"), Utf16Le(kMenu));
    // --harvest replaces the last 4 characters with ".txt", so for words.txt the output is the
    // input itself.
    WriteBytes(Dir("words.txt"), Utf16Le(u"\"A\"=\"B\"\r\n"));
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string err;
    };
    // A lone quote is an argument that was given and becomes empty only in the clean-up, so it
    // fails as a file with status 1; an argument empty from the start is a usage error with status
    // 2. Likewise "--foo" followed by a dictionary is taken as the name of an INI.
    const Case cases[] = {
        {"missing INI",
         {Dir("missing.ini"), Dir("german.csv")},
         "glossmith: " + Dir("missing.ini") + ": No such file or directory\n"},
        {"missing INI, named after the clean-up",
         {"\"" + Dir("missing.ini") + "\"", Dir("german.csv")},
         "glossmith: " + Dir("missing.ini") + ": No such file or directory\n"},
        {"missing dictionary",
         {Dir("menu.ini"), Dir("missing.csv")},
         "glossmith: " + Dir("missing.csv") + ": No such file or directory\n"},
        {"folder as INI",
         {Dir("folder.ini"), Dir("german.csv")},
         "glossmith: " + Dir("folder.ini") + ": not a regular file\n"},
        {"folder as dictionary",
         {Dir("menu.ini"), Dir("sub/german.csv")},
         "glossmith: " + Dir("sub/german.csv") + ": not a regular file\n"},
        {"path empty after the clean-up", {"\"", Dir("german.csv")}, "glossmith: : No such file or directory\n"},
        {"file named like an option", {"--foo", Dir("german.csv")}, "glossmith: --foo: No such file or directory\n"},
        {"harvest of a missing INI",
         {"--harvest", Dir("missing.ini")},
         "glossmith: " + Dir("missing.ini") + ": No such file or directory\n"},
        {"harvest onto the INI itself",
         {"--harvest", Dir("words.txt")},
         "glossmith: " + Dir("words.txt") + ": same file as an input\n"},
        // The cut of 4 would take the separator: the output would land beside sub, not in it.
        {"harvest of a name shorter than the cut",
         {"--harvest", Dir("sub/ab")},
         "glossmith: " + Dir("sub/ab") + ": file name too short to name the output\n"},
        {"translation of a name shorter than the cut",
         {Dir("sub/ab"), Dir("german.csv")},
         "glossmith: " + Dir("sub/ab") + ": file name too short to name the output\n"},
        {"missing keys of a name shorter than the cut",
         {"--missing", Dir("sub/ab"), Dir("german.csv")},
         "glossmith: " + Dir("sub/ab") + ": file name too short to name the output\n"},
    };
    const Names_ before = Names(m_folder.Path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProcessResult run = RunGlossmith(c.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(Names(m_folder.Path()), before);
    }
    // The lists of names cannot show an overwritten file, so the content of the input that was
    // nearly its own output is checked separately.
    EXPECT_EQ(ReadBytes(Dir("words.txt")), Utf16Le(u"\"A\"=\"B\"\r\n"));
}

TEST(UnprivilegedRun, ReachesAProgramInAPrivateFolder)
{
    // A checkout under a folder of mode 0700 (mktemp -d, /root): the unprivileged user cannot
    // enter it, so the run must not depend on reaching the program where it was built.
    TempFolder hidden;
    ASSERT_EQ(mkdir((hidden / "private").c_str(), 0700), 0);
    const std::string program = hidden / "private/glossmith";
    WriteBytes(program, ReadBytes(GLOSSMITH_BINARY));
    // Everyone may execute the copy itself, so what keeps the unprivileged user from it is only
    // the 0700 folder around it.
    ASSERT_EQ(chmod(program.c_str(), 0755), 0);
    const ProcessResult run = RunProgram({program, "--version"}, {.unprivileged = true});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "glossmith " GLOSSMITH_VERSION "\n");
    EXPECT_EQ(run.err, "");
}

TEST_F(BatchBinaryTest, UnreadableInputsFailAsAnUnprivilegedUser)
{
    WriteBytes(Dir("secret.ini"), Utf16Le(kMenu));
    WriteBytes(Dir("secret.csv"), DictionaryBytes(kGerman));
    // Mode 0 does not stop root, who may read any file regardless of its mode. The runs below
    // therefore drop their privileges; otherwise the test would depend on who started it.
    chmod(Dir("secret.ini").c_str(), 0);
    chmod(Dir("secret.csv").c_str(), 0);
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string err;
    };
    const Case cases[] = {
        {"unreadable INI",
         {Dir("secret.ini"), Dir("german.csv")},
         "glossmith: " + Dir("secret.ini") + ": Permission denied\n"},
        {"unreadable dictionary",
         {Dir("menu.ini"), Dir("secret.csv")},
         "glossmith: " + Dir("secret.csv") + ": Permission denied\n"},
        {"harvest of an unreadable INI",
         {"--harvest", Dir("secret.ini")},
         "glossmith: " + Dir("secret.ini") + ": Permission denied\n"},
    };
    const Names_ before = Names(m_folder.Path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProcessResult run = RunGlossmith(c.args, {.unprivileged = true});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(Names(m_folder.Path()), before);
    }
}

TEST_F(BatchBinaryTest, AFolderThatCannotBeWrittenFailsAndKeepsTheEarlierOutput)
{
    mkdir(Dir("ro").c_str(), 0755);
    WriteBytes(Dir("ro/menu.ini"), Utf16Le(kMenu));
    WriteBytes(Dir("ro/menu_german.ini"), "earlier output");
    // The old output is writable by everyone, so writing straight into it would succeed. The
    // expected "Permission denied" therefore has to come from the folder, in which no new file can
    // be created.
    chmod(Dir("ro/menu_german.ini").c_str(), 0666);
    WriteBytes(Dir("ansi.csv"), "\"File\",\"Datei\",1,\"\"\r\n");
    // Done last, because after this the files above could no longer be created by an ordinary
    // user.
    chmod(Dir("ro").c_str(), 0555);
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string err;
    };
    // The second case fixes the order of the two lines: the dictionary is loaded, and its warning
    // printed, before the output is attempted.
    const Case cases[] = {
        {"translated INI",
         {Dir("ro/menu.ini"), Dir("german.csv")},
         "glossmith: " + Dir("ro/menu_german.ini") + ": Permission denied\n"},
        {"warning comes before the error",
         {Dir("ro/menu.ini"), Dir("ansi.csv")},
         "glossmith: " + Dir("ansi.csv") + "Is ANSI File\nglossmith: " + Dir("ro/menu_ansi.ini") +
             ": Permission denied\n"},
        {"word list", {"--harvest", Dir("ro/menu.ini")}, "glossmith: " + Dir("ro/menu.txt") + ": Permission denied\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProcessResult run = RunGlossmith(c.args, {.unprivileged = true});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(Names(Dir("ro")), (Names_{"menu.ini", "menu_german.ini"}));
        EXPECT_EQ(ReadBytes(Dir("ro/menu_german.ini")), "earlier output");
    }
}

TEST_F(BatchBinaryTest, AnOutputThatCannotBeReplacedIsRefused)
{
    // A folder everyone may write to, holding outputs that are a folder or read-only.
    mkdir(Dir("open").c_str(), 0777);
    // mkdir applies the umask to its mode, which usually takes away the write permission of
    // others; chmod sets the mode as given. The unprivileged user needs it, or both cases would
    // fail because of the folder and not because of the output.
    chmod(Dir("open").c_str(), 0777);
    WriteBytes(Dir("open/menu.ini"), Utf16Le(kMenu));
    mkdir(Dir("open/menu_german.ini").c_str(), 0755);
    WriteBytes(Dir("open/menu.txt"), "read-only list");
    // In a folder one may write to, a rename would replace even a read-only file. The refusal
    // expected below must therefore rest on the mode of the file itself.
    chmod(Dir("open/menu.txt").c_str(), 0444);
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string err;
    };
    const Case cases[] = {
        {"output is a folder",
         {Dir("open/menu.ini"), Dir("german.csv")},
         "glossmith: " + Dir("open/menu_german.ini") + ": Is a directory\n"},
        {"output is read-only",
         {"--harvest", Dir("open/menu.ini")},
         "glossmith: " + Dir("open/menu.txt") + ": Permission denied\n"},
    };
    const Names_ before = Names(Dir("open"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProcessResult run = RunGlossmith(c.args, {.unprivileged = true});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(Names(Dir("open")), before);
        EXPECT_EQ(ReadBytes(Dir("open/menu.txt")), "read-only list");
    }
}

TEST_F(BatchBinaryTest, AWriteThatFailsHalfWayLeavesNoPartialFile)
{
    // Far more than the limit, so the output fails after some of it was written.
    std::u16string big = u"[Menu]\r\n";
    // A line has 32 characters, 64 bytes in UTF-16, so 20000 of them make about 1.28 million bytes
    // against a limit of 64 * 512 = 32768. The 26 letters repeat, and the word list exceeds the
    // limit only because repeated keys are written again: 26 distinct lines of 22 bytes would come
    // to 572.
    for (int i = 0; i < 20000; ++i)
        big += u"\"Unknown key number " + std::u16string(1, char16_t(u'A' + i % 26)) + u"\"=\"value\"\r\n";
    WriteBytes(Dir("big.ini"), Utf16Le(big));
    WriteBytes(Dir("big_german.ini"), "earlier output");
    WriteBytes(Dir("big.txt"), "earlier list");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string err;
    };
    const Case cases[] = {
        {"translated INI",
         {Dir("big.ini"), Dir("german.csv")},
         "glossmith: " + Dir("big_german.ini") + ": File too large\n"},
        {"word list", {"--harvest", Dir("big.ini")}, "glossmith: " + Dir("big.txt") + ": File too large\n"},
    };
    const Names_ before = Names(m_folder.Path());
    for (const Case& c : cases) {
        // One thread and several must fail alike, with a single error line and no leftovers,
        // however the work is divided.
        for (const char* threads : {"1", "4"}) {
            SCOPED_TRACE(std::string(c.name) + ", " + threads + " threads");
            const ProcessResult run =
                RunGlossmith(c.args, {.fileSizeLimit = 64 * 512, .setEnvironment = {{"GLOSSMITH_THREADS", threads}}});
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.err, c.err);
            EXPECT_EQ(Names(m_folder.Path()), before);
            // The old content survives a write that had already begun, so the existing file must
            // not be truncated or written to before the new content is complete.
            EXPECT_EQ(ReadBytes(Dir("big_german.ini")), "earlier output");
            EXPECT_EQ(ReadBytes(Dir("big.txt")), "earlier list");
        }
    }
}

TEST_F(BatchBinaryTest, UsageHelpAndVersion)
{
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string err;
    };
    const std::string usage = UsageText();
    // A usage error says what was wrong in its first line, then where to look.
    const auto wrong = [](const std::string& what) { return "glossmith: " + what + "\nTry 'glossmith --help'.\n"; };
    // "-", an empty argument and a blank one count as not given but keep their place: with ""
    // first and two paths after it, only the INI is missing. Options are case-sensitive, and an
    // unknown one is reported as such when no dictionary follows it. Usage errors exit with 2,
    // failed runs with 1. The cases without a real argument apply only to a build without a
    // window.
    const Case cases[] = {
        {{"--help"}, 0, usage, ""},
        {{"-h"}, 0, usage, ""},
        {{"--version"}, 0, "glossmith " GLOSSMITH_VERSION "\n", ""},
        {{"--help", "x"}, 2, "", wrong("--help takes no argument")},
        {{"-h", "-"}, 2, "", wrong("-h takes no argument")},
        {{"--version", "x"}, 2, "", wrong("--version takes no argument")},
        {{"-"}, 2, "", wrong("missing INI and DICTIONARY")},
        {{Dir("menu.ini")}, 2, "", wrong("missing DICTIONARY")},
        {{Dir("menu.ini"), "-"}, 2, "", wrong("missing DICTIONARY")},
        {{"", Dir("menu.ini"), Dir("german.csv")}, 2, "", wrong("missing INI")},
        {{"--report", Dir("menu.ini")}, 2, "", wrong("missing DICTIONARY")},
        {{"--missing"}, 2, "", wrong("missing INI and DICTIONARY")},
        {{"--harvest"}, 2, "", wrong("missing INI")},
        {{"--harvest", "-"}, 2, "", wrong("missing INI")},
        {{"--check", " "}, 2, "", wrong("missing DICTIONARY")},
        {{"--hlep"}, 2, "", wrong("unknown option --hlep")},
        {{"--HELP", "-"}, 2, "", wrong("unknown option --HELP")},
        {{"-x\x1B"}, 2, "", wrong("unknown option -x\\x1B")},
#ifndef GLOSSMITH_TEST_WITH_GUI
        {{}, 2, "", wrong("this build has no window: missing INI and DICTIONARY")},
        {{" ", ""}, 2, "", wrong("this build has no window: missing INI and DICTIONARY")},
#endif
    };
    for (const Case& c : cases) {
        // The cases without arguments have an empty list, on which args[0] would be undefined
        // behaviour.
        SCOPED_TRACE(c.args.empty() ? std::string("no argument") : c.args[0]);
        const ProcessResult run = RunGlossmith(c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
    }
    // Neither help nor a usage error may create a file, even where a valid INI was named.
    EXPECT_EQ(Names(m_folder.Path()), (Names_{"german.csv", "menu.ini"}));
}

TEST_F(BatchBinaryTest, WarnsOfArgumentsThatLookMistakenAndStillDoWhatWasAsked)
{
    // The traps of a shell user: two INI files from *.ini, the arguments swapped, an option
    // after the paths. Each run keeps its status and outputs and says what looks wrong.
    WriteBytes(Dir("other.ini"), Utf16Le(kMenu));
    // No bytes at all: this counts as a dictionary without a mark and gets the 8-bit line, but no
    // warning about missing rows. With the mark alone, as in mark.csv, neither appears.
    WriteBytes(Dir("empty.csv"), "");
    WriteBytes(Dir("mark.csv"), "\xFF\xFE");
    // Two rows that are both turned down, one because key and translation are equal and one
    // because its key is empty. The warning thus depends on the rows accepted, not on whether the
    // file has content.
    WriteBytes(Dir("refused.csv"), DictionaryBytes(u"\"Same\",\"Same\",,\"\"\r\n\"\",\"x\",,\"\"\r\n"));
    // Unlike an empty dictionary, an empty INI does draw a warning, the same one as notes.ini with
    // its section and comment but no entry.
    WriteBytes(Dir("empty.ini"), "");
    WriteBytes(Dir("notes.ini"), Utf16Le(u"[Menu]\r\n; no entry\r\n"));
    const auto warning = [](const std::string& subject, const std::string& what) {
        return "glossmith: warning: " + subject + ": " + what + "\n";
    };
    // The INI files here have no mark, so read as a dictionary they get the 8-bit warning too.
    const auto ansi = [](const std::string& path) { return "glossmith: " + path + "Is ANSI File\n"; };
    const std::string noRow = "no row read (is it a dictionary file?)";
    const std::string noEntry = "no entry line (is it an INI file?)";
    const std::string ignored = "argument ignored (an option counts only as the first argument)";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int status;
        std::string err;
        std::string written; // the output, removed after the case
    };
    // The expected text also fixes the order: ignored arguments first, then the 8-bit line, the
    // missing rows, the missing entries and last the summary. Only surplus arguments with a dash
    // and something after it are mentioned, so "-" and "x" pass silently while "-\n" is reported,
    // escaped. In the last case the missing INI stops the run before other.ini is loaded, so no
    // warning about that dictionary appears.
    const Case cases[] = {
        {"an INI file as the dictionary",
         {Dir("menu.ini"), Dir("other.ini"), Dir("german.csv")},
         0,
         ansi(Dir("other.ini")) + warning(Dir("other.ini"), noRow),
         Dir("menu_other.ini")},
        {"swapped",
         {Dir("german.csv"), Dir("menu.ini")},
         0,
         ansi(Dir("menu.ini")) + warning(Dir("menu.ini"), noRow) + warning(Dir("german.csv"), noEntry),
         Dir("german_menu.ini")},
        {"an option after the paths",
         {Dir("menu.ini"), Dir("german.csv"), "--report", "-", "x", "-\n"},
         0,
         warning("--report", ignored) + warning("-\\n", ignored),
         Dir("menu_german.ini")},
        {"every row refused",
         {Dir("menu.ini"), Dir("refused.csv")},
         0,
         warning(Dir("refused.csv"), noRow),
         Dir("menu_refused.ini")},
        {"an empty dictionary is one",
         {Dir("menu.ini"), Dir("empty.csv")},
         0,
         ansi(Dir("empty.csv")),
         Dir("menu_empty.ini")},
        {"so is a mark alone", {Dir("menu.ini"), Dir("mark.csv")}, 0, "", Dir("menu_mark.ini")},
        {"an INI file without entries",
         {Dir("notes.ini"), Dir("german.csv")},
         0,
         warning(Dir("notes.ini"), noEntry),
         Dir("notes_german.ini")},
        {"an empty INI file",
         {"--missing", Dir("empty.ini"), Dir("german.csv"), "--check"},
         0,
         warning("--check", ignored) + warning(Dir("empty.ini"), noEntry),
         Dir("empty_german_missing.csv")},
        {"--report: the warnings before the summary",
         {"--report", Dir("german.csv"), Dir("other.ini")},
         0,
         ansi(Dir("other.ini")) + warning(Dir("other.ini"), noRow) + warning(Dir("german.csv"), noEntry) +
             "glossmith: " + Dir("german.csv") +
             ": 0 entries: 0 translated (0 exact, 0 no-ampersand, 0 no-ctrl-suffix, 0 no-tab-suffix), 0 "
             "untranslated, 0 missing\n",
         Dir("german_other.ini")},
        {"--suggest",
         {"--suggest", Dir("german.csv"), Dir("other.ini"), "90", "-v"},
         0,
         warning("-v", ignored) + ansi(Dir("other.ini")) + warning(Dir("other.ini"), noRow) +
             warning(Dir("german.csv"), noEntry) + "glossmith: " + Dir("german.csv") +
             ": 0 keys without translation, 0 with suggestions\n",
         ""},
        {"--harvest",
         {"--harvest", Dir("notes.ini"), "-v"},
         0,
         warning("-v", ignored) + warning(Dir("notes.ini"), noEntry),
         Dir("notes.txt")},
        {"--check of a dictionary",
         {"--check", Dir("menu.ini")},
         0,
         ansi(Dir("menu.ini")) + warning(Dir("menu.ini"), noRow),
         ""},
        {"--check with an INI file",
         {"--check", Dir("german.csv"), Dir("notes.ini"), "--x"},
         0,
         warning("--x", ignored) + warning(Dir("notes.ini"), noEntry),
         ""},
        {"a run that fails before the load warns of the arguments only",
         {Dir("none.ini"), Dir("other.ini"), "-q"},
         1,
         warning("-q", ignored) + "glossmith: " + Dir("none.ini") + ": No such file or directory\n",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProcessResult run = RunGlossmith(c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, c.err);
        // An empty string marks a case without an output to look for. The others must still
        // produce their file in spite of the warnings, and it is removed so that the next case
        // starts from the same folder.
        if (!c.written.empty()) {
            EXPECT_TRUE(Exists(c.written));
            std::remove(c.written.c_str());
        }
    }
}

} // namespace

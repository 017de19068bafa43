/*
 * Runs the --suggest command on small files in a temporary folder and checks exit status, standard
 * output and standard error. The fixture writes german.csv and menu.ini before every test; a test
 * may replace them or add files before it calls RunCommand. A table starts with kHeader, and its
 * lines give the INI line number, the key, the score and the two texts of the matching row.
 * Summary builds the closing count expected on standard error.
 */
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/BatchMode.h"
#include "app/CommandLine.h"
#include "tests/report/InProcessRun.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestProcess.h"

namespace {

const std::string kHeader = "line\tkey\tscore\tenglish\ttranslation\n";

// "\\t" is a backslash and a t, as QUORL files write menu suffixes.
const std::u16string kRows =
    u"\"Save &As...\\tCtrl+Shift+S\",\"Speichern &unter...\",1,\"\"\r\n"
    u"\"Save All...\",\"Alle speichern...\",1,\"\"\r\n"
    u"\"&Open...\",\"\u00D6&ffnen...\",1,\"\"\r\n"
    u"\"Options\",\"\",2,\"not translated yet\"\r\n"
    u"\"A\tB\",\"a\tb\",,\"\"\r\n";

class SuggestionTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteBytes(Path("german.csv"), DictionaryBytes(kRows));
        WriteBytes(Path("menu.ini"), Utf16Le(u"[Menu]\r\n"
                                             u"\"Save As...\"=\"x\"\r\n"
                                             u"\"&File\"=\"x\"\r\n"
                                             u"\"&Open...\"=\"x\"\r\n"
                                             u"\"Options\"=\"x\"\r\n"
                                             u"\"A\tC\"=\"x\"\r\n"));
    }
    std::string Path(const char* name) const { return m_folder / name; }
    // withSuggestions counts keys, not table lines: Save As... adds one to it even when two rows
    // are listed for it.
    std::string Summary(int keys, int withSuggestions) const
    {
        return "glossmith: " + Path("menu.ini") + ": " + std::to_string(keys) + " keys without translation, " +
               std::to_string(withSuggestions) + " with suggestions\n";
    }

    TempFolder m_folder;
};

} // namespace

TEST_F(SuggestionTableTest, ListsTheClosestRowsOfTheKeysLeftWithoutTranslation)
{
    struct Case {
        // Arguments after the two paths. With none the default minimum applies, which has to lie
        // above 66 and no higher than 81 for the first case to hold.
        std::vector<std::string> minimum;
        std::string table; // after the header
        int withSuggestions;
    };
    // Scores are floor(100 * (L - d) / L) on the normalised texts, d being the edit distance and L
    // the longer length. "a c" against "a b" has d 1 and L 3, so 66, which shows up only once the
    // minimum drops to 60. Cells that contain a tab come out in quotes.
    const Case cases[] = {
        {{},
         "2\tSave As...\t100\tSave &As...\\tCtrl+Shift+S\tSpeichern &unter...\n"
         "2\tSave As...\t81\tSave All...\tAlle speichern...\n",
         1},
        {{"100"}, "2\tSave As...\t100\tSave &As...\\tCtrl+Shift+S\tSpeichern &unter...\n", 1},
        {{"60", "ignored"},
         "2\tSave As...\t100\tSave &As...\\tCtrl+Shift+S\tSpeichern &unter...\n"
         "2\tSave As...\t81\tSave All...\tAlle speichern...\n"
         "6\t\"A\tC\"\t66\t\"A\tB\"\t\"a\tb\"\n",
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minimum.empty() ? "default" : c.minimum[0]);
        std::vector<std::string> args = {"--suggest", Path("menu.ini"), Path("german.csv")};
        args.insert(args.end(), c.minimum.begin(), c.minimum.end());
        const BatchRun run = RunCommand(args);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, kHeader + c.table);
        // &File and Options (a row without translation is no suggestion), Save As..., A\tC.
        EXPECT_EQ(run.err, Summary(4, c.withSuggestions));
        // The folder still holds just the two inputs, so the command left no file beside them.
        EXPECT_EQ(Names(m_folder.Path()), (std::set<std::string>{"german.csv", "menu.ini"}));
    }
}

TEST_F(SuggestionTableTest, AtMostFiveEqualScoresInRowOrder)
{
    std::u16string rows;
    for (int i = 1; i <= 7; ++i)
        rows += u"\"Item " + std::u16string(1, char16_t(u'0' + i)) + u"\",\"x\",,\"\"\r\n";
    WriteBytes(Path("items.csv"), DictionaryBytes(rows));
    WriteBytes(Path("menu.ini"), Utf16Le(u"\"Item 0\"=\"\"\r\n\"Item 9\"=\"\"\r\n\"\\tCtrl+X\"=\"\"\r\n"));
    const BatchRun run = RunCommand({"--suggest", Path("menu.ini"), Path("items.csv")});
    EXPECT_EQ(run.status, 0);
    std::string expected = kHeader;
    // All seven rows tie, one substitution in six characters giving floor(500 / 6) = 83, and the
    // first five are kept. key[5] is the digit that tells the two keys apart.
    for (const char* key : {"Item 0", "Item 9"})
        for (int i = 1; i <= 5; ++i)
            expected += std::string("") + (key[5] == '0' ? "1" : "2") + "\t" + key + "\t83\tItem " + std::to_string(i) +
                        "\tx\n";
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(run.err, Summary(3, 2));
}

TEST_F(SuggestionTableTest, SameBytesOnOneThreadAndOnSeveral)
{
    // More keys than one batch of the threads, all near the rows.
    std::u16string rows, ini;
    // The rows have 1000 different texts, each written three times. Row a k! is one substitution
    // away from Row a ku, d 1 and L 8, so it scores 87.
    for (int i = 0; i < 3000; ++i) {
        const std::u16string number(u"abcdefghij"[i % 10], 1);
        rows += u"\"Row " + number + u" " + std::u16string(u"klmnopqrst"[i / 10 % 10], 1) +
                std::u16string(u"uvwxyzABCD"[i / 100 % 10], 1) + u"\",\"x\",,\"\"\r\n";
        ini += u"\"Row " + number + u" " + std::u16string(u"klmnopqrst"[i / 10 % 10], 1) + u"!\"=\"\"\r\n";
    }
    WriteBytes(Path("rows.csv"), DictionaryBytes(rows));
    WriteBytes(Path("keys.ini"), Utf16Le(ini));
    std::vector<BatchRun> runs;
    for (const char* threads : {"1", "4"}) {
        const ScopedEnvironment setting("GLOSSMITH_THREADS", threads);
        runs.push_back(RunCommand({"--suggest", Path("keys.ini"), Path("rows.csv"), "50"}));
    }
    EXPECT_EQ(runs[0].status, 0);
    // Equal outputs would prove little if both were nearly empty, so more than 60000 bytes are
    // required.
    EXPECT_GT(runs[0].out.size(), 3000 * 20u);
    EXPECT_EQ(runs[0].out, runs[1].out);
    EXPECT_EQ(runs[0].err, runs[1].err);
}

TEST_F(SuggestionTableTest, FailuresAndWarningsAreThoseOfTheReport)
{
    WriteBytes(Path("ansi.csv"), "\"Save As..\",\"Speichern unter...\",1,\"\"\r\n");
    // The ANSI notice is only a warning: the status stays 0 and the row is used, with d 1 and L 10
    // giving 90. This dictionary has no row for &Open..., hence 5 keys instead of 4.
    const BatchRun ansi = RunCommand({"--suggest", Path("menu.ini"), Path("ansi.csv")});
    EXPECT_EQ(ansi.status, 0);
    EXPECT_EQ(ansi.out, kHeader + "2\tSave As...\t90\tSave As..\tSpeichern unter...\n");
    EXPECT_EQ(ansi.err, "glossmith: " + Path("ansi.csv") + "Is ANSI File\n" + Summary(5, 1));

    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string err;
    };
    const Case cases[] = {
        {"INI missing",
         {"--suggest", Path("none.ini"), Path("german.csv")},
         "glossmith: " + Path("none.ini") + ": No such file or directory\n"},
        {"dictionary missing",
         {"--suggest", Path("menu.ini"), Path("none.csv")},
         "glossmith: " + Path("none.csv") + ": No such file or directory\n"},
        {"INI a folder",
         {"--suggest", m_folder.Path(), Path("german.csv")},
         "glossmith: " + m_folder.Path() + ": not a regular file\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BatchRun run = RunCommand(c.args);
        EXPECT_EQ(run.status, 1);
        // An unreadable input still yields the header, with status 1; a bad MINIMUM, below, yields
        // status 2 and nothing on standard output.
        EXPECT_EQ(run.out, kHeader);
        EXPECT_EQ(run.err, c.err);
    }
    // Just outside both ends of the range, no number, a number with a trailing letter, and an
    // argument that is present but empty, which must not pass for a missing one.
    for (const char* minimum : {"0", "101", "abc", "75x", ""}) {
        SCOPED_TRACE(minimum);
        const BatchRun usage = RunCommand({"--suggest", Path("menu.ini"), Path("german.csv"), minimum});
        EXPECT_EQ(usage.status, 2);
        EXPECT_EQ(usage.out, "");
        EXPECT_EQ(usage.err, "glossmith: MINIMUM must be a whole number from 1 to 100, not '" + std::string(minimum) +
                                 "'\nTry 'glossmith --help'.\n");
    }
    std::ostringstream out, err;
    // Every insertion into a stream with badbit set fails, so the error has to be found from the
    // stream's state. The summary is then not printed.
    out.setstate(std::ios::badbit);
    EXPECT_EQ(RunBatch(ParseCommandLine({"--suggest", Path("menu.ini"), Path("german.csv")}), out, err), 1);
    EXPECT_EQ(err.str(), "glossmith: standard output: write error\n");
    EXPECT_EQ(Names(m_folder.Path()), (std::set<std::string>{"ansi.csv", "german.csv", "menu.ini"}));
}

TEST_F(SuggestionTableTest, AnEmptyDictionaryAndHugeTextsGiveAClearResult)
{
    WriteBytes(Path("empty.csv"), DictionaryBytes(u""));
    const BatchRun empty = RunCommand({"--suggest", Path("menu.ini"), Path("empty.csv")});
    EXPECT_EQ(empty.status, 0);
    EXPECT_EQ(empty.out, kHeader);
    EXPECT_EQ(empty.err, Summary(5, 0));

    // A key and rows of half a million characters take no part in matching; the rest does.
    const std::u16string huge(500000, u'a');
    WriteBytes(Path("huge.csv"), DictionaryBytes(u"\"" + huge + u"\",\"x\",,\"\"\r\n\"" + huge +
                                                 u"b\",\"y\",,\"\"\r\n"
                                                 u"\"Save As\",\"z\",,\"\"\r\n"));
    WriteBytes(Path("huge.ini"), Utf16Le(u"\"" + huge + u"\"=\"\"\r\n\"Save As.\"=\"\"\r\n"));
    const BatchRun run = RunCommand({"--suggest", Path("huge.ini"), Path("huge.csv")});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, kHeader + "2\tSave As.\t87\tSave As\tz\n");
}

/*
 * Runs the command line in this process and checks what --report and --missing print and write.
 * The fixture puts one dictionary, german.csv, into a temporary folder; a test adds its INI, calls
 * RunCommand and compares the status, stdout, stderr and the files beside the INI. --report prints
 * a table on stdout and counts on stderr while the translation is written as usual, whereas
 * --missing writes a CSV file instead of a translation. Tests without the fixture call the counts,
 * the UTF-8 encoder and the quoting rule directly.
 */
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "app/BatchMode.h"
#include "app/CommandLine.h"
#include "ini/IniTranslator.h"
#include "report/MissingKeys.h"
#include "report/ReportTable.h"
#include "report/ResultCounts.h"
#include "table/ClipboardText.h"
#include "tests/report/InProcessRun.h"
#include "tests/support/TestFiles.h"
#include "text/FileError.h"
#include "text/Text.h"

namespace {

const std::string kHeader = "line\tresult\tkey\tfound as\ttranslation\n";

// In the rows, "\\t" is a backslash and a t, as QUORL files write menu suffixes.
const std::u16string kGermanRows =
    u"\"File\",\"Datei\",1,\"\"\r\n"
    u"\"Open...\",\"\u00D6ffnen...\",1,\"\"\r\n"
    u"\"Exit\",\"Beenden\",1,\"\"\r\n"
    u"\"Find\",\"Suchen\",2,\"\"\r\n"
    u"\"Options\",\"\",2,\"not translated yet\"\r\n"
    u"\"&Edit\",\"\",1,\"\"\r\n"
    u"\"Edit\",\"Bearbeiten\",1,\"\"\r\n"
    u"\"A\tB\",\"a\tb\",,\"\"\r\n"
    u"\"C\rD\",\"c, d\",,\"\"\r\n";

// The dictionary rows are chosen for the results they lead to: "&Edit" has no translation while
// "Edit" has one, "Options" has none under either form, and the keys with a real tab or CR make
// the table quote its fields.
class ReportTest : public ::testing::Test {
protected:
    void SetUp() override { WriteBytes(m_folder / "german.csv", DictionaryBytes(kGermanRows)); }

    std::string Path(const char* name) const { return m_folder / name; }

    TempFolder m_folder;
};

// Each INI is translated twice, plainly and then with --report. The result column tells which
// attempt found the key: as written, without the ampersand, cut at "\tCtrl", or cut at a "\t"
// followed by a blank.
TEST_F(ReportTest, TableRowsForEveryResult)
{
    struct Case {
        const char* name;
        std::u16string ini;
        std::string table; // after the header
    };
    // "Find\t Ctrl+F" has a blank after the "\t", so it counts as a tab suffix and not as a Ctrl
    // suffix. For "&edit" the row "&Edit" is empty, so the search goes on to "Edit". "&Options"
    // finds just an empty row and is reported as untranslated, with that row's key.
    const Case cases[] = {
        {"exact, key kept as written, found as the dictionary has it", u"\"FILE\"=\"x\"\r\n",
         "1\texact\tFILE\tFile\tDatei\n"},
        {"the four attempts",
         u"\"&File\"=\"\"\r\n\"&Open...\\tCtrl+O\"=\"\"\r\n\"E&xit\\t Alt+F4\"=\"\"\r\n\"Find\\t Ctrl+F\"=\"\"\r\n",
         "1\tno-ampersand\t&File\tFile\tDatei\n"
         "2\tno-ctrl-suffix\t&Open...\\tCtrl+O\tOpen...\t\xC3\x96"
         "ffnen...\n"
         "3\tno-tab-suffix\tE&xit\\t Alt+F4\tExit\tBeenden\n"
         "4\tno-tab-suffix\tFind\\t Ctrl+F\tFind\tSuchen\n"},
        {"an empty translation on attempt 1, a translation on attempt 2", u"\"&edit\"=\"\"\r\n",
         "1\tno-ampersand\t&edit\tEdit\tBearbeiten\n"},
        {"untranslated and missing", u"\"&Options\"=\"\"\r\n\"Nope\"=\"\"\r\n",
         "1\tuntranslated\t&Options\tOptions\t\n2\tmissing\tNope\t\t\n"},
        {"only lines with '=' count; numbers are the file's lines",
         u"[Menu]\r\n; c\n\r\n\"File\"=\"\"\n\"Open \\tCtrl+O\"=\"\"",
         "4\texact\tFile\tFile\tDatei\n5\tmissing\tOpen \\tCtrl+O\t\t\n"},
        {"a line beginning with '=' is an entry with an empty key", u"=x\r\n\"=y\r\n",
         "1\tmissing\t\t\t\n2\tmissing\t\t\t\n"},
        {"the mark is not part of the key", u"\uFEFF\"File\"=\"\"\r\n", "1\texact\tFile\tFile\tDatei\n"},
        {"quotes inside the key are removed", u"\"Fi\"le\"=\"\"\r\n", "1\texact\tFile\tFile\tDatei\n"},
        {"a tab and a CR quote the field", u"\"a\tb\"=\"\"\r\n\"c\rd\"=\"\"\r\n",
         "1\texact\t\"a\tb\"\t\"A\tB\"\t\"a\tb\"\n2\texact\t\"c\rd\"\t\"C\rD\"\tc, d\n"},
        {"a lone surrogate is written as U+FFFD", u"\"x\xD800y\"=\"\"\r\n", "1\tmissing\tx\xEF\xBF\xBDy\t\t\n"},
        {"a pair stays one character", u"\"\U0001F600\"=\"\"\r\n", "1\tmissing\t\xF0\x9F\x98\x80\t\t\n"},
        {"no entries", u"[Menu]\r\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(Path("menu.ini"), Utf16Le(c.ini));
        // The plain translation first: the report must not change a byte of it.
        ASSERT_EQ(RunCommand({Path("menu.ini"), Path("german.csv")}).status, 0);
        const std::string plain = ReadBytes(Path("menu_german.ini"));
        // Removed so that the file compared below has to come from the second run.
        unlink(Path("menu_german.ini").c_str());

        const BatchRun run = RunCommand({"--report", Path("menu.ini"), Path("german.csv")});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, kHeader + c.table);
        EXPECT_EQ(ReadBytes(Path("menu_german.ini")), plain);
    }
}

// File is exact, &File loses its ampersand, &Open... its Ctrl suffix and Exit its tab suffix,
// which makes 4 translated. Options has an empty translation; No and the empty key of the bare
// equals sign are the 2 missing. The extra argument changes nothing.
TEST_F(ReportTest, SummaryLineAfterSuccess)
{
    WriteBytes(Path("menu.ini"), Utf16Le(u"\"File\"=\"\"\r\n\"&File\"=\"\"\r\n\"&Open...\\tCtrl+O\"=\"\"\r\n"
                                         u"\"Exit\\t x\"=\"\"\r\n\"Options\"=\"\"\r\n\"No\"=\"\"\r\n=\r\n"));
    const BatchRun run = RunCommand({"--report", Path("menu.ini"), Path("german.csv"), "ignored"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "glossmith: " + Path("menu.ini") +
                           ": 7 entries: 4 translated (1 exact, 1 no-ampersand, 1 no-ctrl-suffix, 1 no-tab-suffix), "
                           "1 untranslated, 2 missing\n");
}

// The path goes in with a leading blank and quotes and is printed without them. Its line feed
// appears as a backslash and an n, which keeps the message on one line; the file on disk keeps the
// real one.
TEST_F(ReportTest, SummaryNamesTheCleanedUpPathWithControlCharactersEscaped)
{
    const std::string name = Path("me\nnu.ini");
    WriteBytes(name, Utf16Le(u"\"File\"=\"\"\r\n"));
    const BatchRun run = RunCommand({"--report", " \"" + name + "\"", Path("german.csv")});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "glossmith: " + Path("me\\nnu.ini") +
                           ": 1 entries: 1 translated (1 exact, 0 no-ampersand, 0 no-ctrl-suffix, 0 no-tab-suffix), "
                           "0 untranslated, 0 missing\n");
    EXPECT_TRUE(Exists(Path("me\nnu_german.ini")));
}

// Each failing run leaves the header as its whole stdout, even where the INI has an entry, and one
// error line in place of the counts.
TEST_F(ReportTest, AFailedRunStopsTheTableAndHasNoSummary)
{
    WriteBytes(Path("menu.ini"), Utf16Le(u"\"File\"=\"\"\r\n"));
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string err;
    };
    // A folder that already has the output's name makes the run fail although both inputs can be
    // read.
    ASSERT_EQ(mkdir(Path("blocked_german.ini").c_str(), 0700), 0);
    WriteBytes(Path("blocked.ini"), Utf16Le(u"\"File\"=\"\"\r\n"));
    const Case cases[] = {
        {"INI missing",
         {"--report", Path("none.ini"), Path("german.csv")},
         "glossmith: " + Path("none.ini") + ": No such file or directory\n"},
        {"dictionary missing",
         {"--report", Path("menu.ini"), Path("none.csv")},
         "glossmith: " + Path("none.csv") + ": No such file or directory\n"},
        {"output is a folder",
         {"--report", Path("blocked.ini"), Path("german.csv")},
         "glossmith: " + Path("blocked_german.ini") + ": Is a directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BatchRun run = RunCommand(c.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, kHeader);
        EXPECT_EQ(run.err, c.err);
    }
    EXPECT_FALSE(Exists(Path("menu_none.ini")));
    // A wrong command line is found before the header is printed, and its status is 2 instead of
    // 1.
    const BatchRun usage = RunCommand({"--report", Path("menu.ini")});
    EXPECT_EQ(usage.status, 2);
    EXPECT_EQ(usage.out, "");
    EXPECT_EQ(usage.err, "glossmith: missing DICTIONARY\nTry 'glossmith --help'.\n");
}

// RunBatch is called directly because RunCommand makes its own streams, and here stdout has to be
// broken from the start. With the table lost, the translation must not replace the old file, nor
// may a temporary file stay behind.
TEST_F(ReportTest, AStdoutThatFailsFailsTheRunAndKeepsTheOldFile)
{
    WriteBytes(Path("menu.ini"), Utf16Le(u"\"File\"=\"\"\r\n"));
    WriteBytes(Path("menu_german.ini"), "old");
    std::ostringstream out, err;
    out.setstate(std::ios::badbit);
    EXPECT_EQ(RunBatch(ParseCommandLine({"--report", Path("menu.ini"), Path("german.csv")}), out, err), 1);
    EXPECT_EQ(err.str(), "glossmith: standard output: write error\n");
    EXPECT_EQ(ReadBytes(Path("menu_german.ini")), "old");
    EXPECT_EQ(Names(m_folder.Path()), (std::set<std::string>{"german.csv", "menu.ini", "menu_german.ini"}));
}

TEST_F(ReportTest, ALargeFileIsStreamedInOrder)
{
    // More lines than one group of lookups, one block of the threads and one piece of output.
    std::u16string ini;
    std::string expected = kHeader;
    for (int i = 1; i <= 60000; ++i) {
        // Every third line is an entry, which gives 20,000 rows numbered 3, 6 and so on up to
        // 60000. Section lines give no row but still count, so a lost or swapped block would show
        // in the numbers.
        const bool known = i % 3 == 0;
        ini += known ? u"\"&File\"=\"x\"\r\n" : u"[S]\r\n";
        if (known)
            expected += std::to_string(i) + "\tno-ampersand\t&File\tFile\tDatei\n";
    }
    WriteBytes(Path("menu.ini"), Utf16Le(ini));
    const BatchRun run = RunCommand({"--report", Path("menu.ini"), Path("german.csv")});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, expected);
}

// The missing keys use the layout of a dictionary: key, empty translation, empty third field, then
// the INI's name and line. Without rows the mark alone remains.
std::string MissingRows(std::u16string_view rows)
{
    return DictionaryBytes(rows);
}

// Keys keep their ampersand and suffix but lose blanks at the ends. Nope, NOPE and nope count as
// one key, and the first line keeps the row; the key with an umlaut is a different one.
TEST_F(ReportTest, MissingKeysFile)
{
    struct Case {
        const char* name;
        std::u16string ini;
        std::u16string rows;
    };
    // The stderr check takes an empty INI for one without an entry line. A new case with section
    // lines alone would need that condition widened.
    const Case cases[] = {
        {"untranslated and missing in INI order, translated left out",
         u"\"Nope\"=\"\"\r\n\"File\"=\"\"\r\n\"&Options\"=\"\"\r\n[S]\r\n\"Open \\tCtrl+O\"=\"\"\r\n",
         u"\"Nope\",\"\",,\"menu.ini:1\"\r\n\"&Options\",\"\",,\"menu.ini:3\"\r\n"
         u"\"Open \\tCtrl+O\",\"\",,\"menu.ini:5\"\r\n"},
        {"keys trimmed; the first of keys equal under the fold stays",
         u"\" Nope \"=\"\"\r\n\"NOPE\"=\"\"\r\n\"nope\"=\"\"\r\n\"N\u00D6pe\"=\"\"\r\n",
         u"\"Nope\",\"\",,\"menu.ini:1\"\r\n\"N\u00D6pe\",\"\",,\"menu.ini:4\"\r\n"},
        {"a key that is empty once trimmed gives no row", u"=x\r\n\" \t\"=\"\"\r\n\"Nope\"=\"\"\r\n",
         u"\"Nope\",\"\",,\"menu.ini:3\"\r\n"},
        {"nothing missing: only the mark", u"\"File\"=\"\"\r\n[S]\r\n", u""},
        {"empty INI", u"", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(Path("menu.ini"), Utf16Le(c.ini));
        const BatchRun run = RunCommand({"--missing", Path("menu.ini"), Path("german.csv")});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, "");
        // An INI file without an entry line is written as asked, after a warning.
        EXPECT_EQ(run.err, c.ini.empty()
                               ? "glossmith: warning: " + Path("menu.ini") + ": no entry line (is it an INI file?)\n"
                               : "");
        EXPECT_EQ(ReadBytes(Path("menu_german_missing.csv")), MissingRows(c.rows));
        // No translation is written.
        EXPECT_FALSE(Exists(Path("menu_german.ini")));
    }
}

TEST_F(ReportTest, MissingKeysFileNameAndFailures)
{
    // The INI's folder is kept and the dictionary's is dropped. A two-unit INI name leaves nothing
    // before the underscore. german.po shows that the dictionary's name does not lose a fixed four
    // units, which would leave "germa".
    EXPECT_EQ(MissingKeysPath(u" \"dir/menu.ini\" ", u"dicts/german.csv"), u"dir/menu_german_missing.csv");
    EXPECT_EQ(MissingKeysPath(u"ab", u"x.csv"), u"_x_missing.csv");
    EXPECT_EQ(MissingKeysPath(u"menu.ini", u"german.po"), u"menu_german_missing.csv");
    EXPECT_EQ(MissingKeysPath(u"menu.ini", u"german.xlf"), u"menu_german_missing.csv");

    // An 8-bit dictionary gets its warning line, and nothing else is printed.
    WriteBytes(Path("menu.ini"), Utf16Le(u"\"File\"=\"\"\r\n\"Nope\"=\"\"\r\n"));
    WriteBytes(Path("ansi.csv"), "\"File\",\"Datei\",,\"\"\r\n");
    BatchRun run = RunCommand({"--missing", Path("menu.ini"), Path("ansi.csv")});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "glossmith: " + Path("ansi.csv") + "Is ANSI File\n");
    EXPECT_EQ(ReadBytes(Path("menu_ansi_missing.csv")), MissingRows(u"\"Nope\",\"\",,\"menu.ini:2\"\r\n"));

    // A failure leaves the file that was there.
    WriteBytes(Path("menu_german_missing.csv"), "old");
    run = RunCommand({"--missing", Path("menu.ini"), Path("none.csv")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "glossmith: " + Path("none.csv") + ": No such file or directory\n");
    EXPECT_EQ(ReadBytes(Path("menu_german_missing.csv")), "old");

    // The output may not be one of the inputs: here the dictionary is a link to it.
    WriteBytes(Path("menu_linked_missing.csv"), DictionaryBytes(kGermanRows));
    // menu.ini and linked.csv give menu_linked_missing.csv, the very file the link points to.
    // Comparing the path texts would not notice that, and writing would destroy the dictionary
    // being read.
    ASSERT_EQ(symlink("menu_linked_missing.csv", Path("linked.csv").c_str()), 0);
    run = RunCommand({"--missing", Path("menu.ini"), Path("linked.csv")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "glossmith: " + Path("menu_linked_missing.csv") + ": same file as an input\n");
    EXPECT_EQ(ReadBytes(Path("menu_linked_missing.csv")), DictionaryBytes(kGermanRows));

    // A lone dash counts as no INI at all, so this is a usage error and not a file that cannot be
    // opened.
    run = RunCommand({"--missing", "-", Path("german.csv")});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "glossmith: missing INI\nTry 'glossmith --help'.\n");
}

// 2 + 1 + 1 + 3 make 7 translated, 1 untranslated and 2 missing make 3 not translated, together
// 10. The window text describes the attempts in words and ends with a full stop; the batch text
// uses the names from the table.
TEST(ResultCounts, SummaryFormats)
{
    ResultCounts counts;
    const MenuTextResult results[] = {MenuTextResult::Exact,       MenuTextResult::Exact,
                                      MenuTextResult::NoAmpersand, MenuTextResult::NoCtrlSuffix,
                                      MenuTextResult::NoTabSuffix, MenuTextResult::NoTabSuffix,
                                      MenuTextResult::NoTabSuffix, MenuTextResult::Untranslated,
                                      MenuTextResult::Missing,     MenuTextResult::Missing};
    for (const MenuTextResult result : results)
        counts.Add(result);
    EXPECT_EQ(counts.Entries(), 10u);
    EXPECT_EQ(counts.Translated(), 7u);
    EXPECT_EQ(counts.NotTranslated(), 3u);
    EXPECT_EQ(FormatBatchSummary(counts),
              "10 entries: 7 translated (2 exact, 1 no-ampersand, 1 no-ctrl-suffix, 3 no-tab-suffix), 1 untranslated, "
              "2 missing");
    EXPECT_EQ(FormatWindowSummary(counts),
              "10 entries: 7 translated (2 exact, 1 without \"&\", 1 without the "
              "\"\\tCtrl\" shortcut, 3 without the \"\\t \" suffix), 1 untranslated, 2 "
              "missing.");
    EXPECT_EQ(FormatBatchSummary(ResultCounts()),
              "0 entries: 0 translated (0 exact, 0 no-ampersand, 0 no-ctrl-suffix, 0 no-tab-suffix), 0 untranslated, "
              "0 missing");
}

// The texts sit at the limits of the byte counts: U+07FF is the last with two bytes, U+0800 the
// first with three, U+10000 the first with four. In DBFF D800 DC00 the first unit alone becomes
// U+FFFD, and the second must still be free to pair with the third.
TEST(AppendUtf8, EveryKindOfUnit)
{
    struct Case {
        std::u16string text;
        std::string utf8;
    };
    const Case cases[] = {
        {u"", ""},
        {u"abc\t\n", "abc\t\n"},
        {u"\u00FC\u07FF", "\xC3\xBC\xDF\xBF"},
        {u"\u0800\uFFFF", "\xE0\xA0\x80\xEF\xBF\xBF"},
        {u"\U00010000\U0010FFFF", "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"},
        {u"a\xD800", "a\xEF\xBF\xBD"},
        {u"\xDC00z", "\xEF\xBF\xBDz"},
        {u"\xDBFF\xD800\xDC00", "\xEF\xBF\xBD\xF0\x90\x80\x80"},
        {std::u16string(1, u'\0'), std::string(1, '\0')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        std::string out = "x";
        AppendUtf8(out, c.text);
        EXPECT_EQ(out, "x" + c.utf8);
    }
}

// The encoder below goes unit by unit and is the measure for the wide paths. 630 combinations of
// length and place times nine units make 5670 texts; ASSERT stops at the first difference.
TEST(AppendUtf8, AgreesWithAPlainEncoderAtEveryLengthAndPlace)
{
    // The wide paths take eight and four units at once; every length and every place of a
    // non-ASCII unit goes through them and through the ends.
    const auto plain = [](std::u16string_view text) {
        std::string out;
        for (std::size_t i = 0; i < text.size(); ++i) {
            char32_t c = text[i];
            // Pairs come first, since the next branch turns the remaining surrogates into U+FFFD.
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. ++i uses up the second
            // unit, and the check of i + 1 keeps the last unit from reading past the end.
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
                c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00u);
            else if (c >= 0xD800 && c <= 0xDFFF)
                c = 0xFFFD;
            if (c < 0x80) {
                out += char(c);
            } else if (c < 0x800) {
                out += char(0xC0 | (c >> 6));
                out += char(0x80 | (c & 0x3F));
            } else if (c < 0x10000) {
                out += char(0xE0 | (c >> 12));
                out += char(0x80 | ((c >> 6) & 0x3F));
                out += char(0x80 | (c & 0x3F));
            } else {
                out += char(0xF0 | (c >> 18));
                out += char(0x80 | ((c >> 12) & 0x3F));
                out += char(0x80 | ((c >> 6) & 0x3F));
                out += char(0x80 | (c & 0x3F));
            }
        }
        return out;
    };
    // Units at the limits between one, two and three bytes, and two surrogates that stay alone
    // because a text holds at most one of these units.
    const char16_t others[] = {u'\x7F',   u'\x80',   u'\xFF',   u'\u0100', u'\u07FF',
                               u'\u0800', u'\uFFFF', u'\xD800', u'\xDFFF'};
    for (std::size_t length = 0; length <= 34; ++length) {
        // With place == length no such unit is put in, and the text stays plain ASCII.
        for (std::size_t place = 0; place <= length; ++place) {
            for (const char16_t other : others) {
                std::u16string text(length, u'a');
                // The values lie between '!' and 'z' and do not repeat within 34 units, because 7
                // and 90 share no factor. A lost or swapped unit therefore shows.
                for (std::size_t i = 0; i < length; ++i)
                    text[i] = char16_t(u'!' + (i * 7) % 90);
                if (place < length)
                    text[place] = other;
                std::string out = "x";
                AppendUtf8(out, text);
                std::string expected = "x";
                expected += plain(text);
                ASSERT_EQ(out, expected) << "length " << length << ", place " << place;
            }
        }
    }
    // A pair across the wide loads' edges.
    for (std::size_t place = 0; place + 1 < 20; ++place) {
        std::u16string text(20, u'b');
        // At place 7 the pair is units 7 and 8, on either side of the first eight; at place 3 it
        // straddles the first four. Encoding such a group on its own would split the pair.
        text[place] = u'\xD83D';
        text[place + 1] = u'\xDE00';
        std::string out;
        AppendUtf8(out, text);
        ASSERT_EQ(out, plain(text)) << place;
    }
}

TEST(NeedsClipboardQuotes, AgreesWithTheRuleAtEveryLengthAndPlace)
{
    for (std::size_t length = 0; length <= 34; ++length) {
        for (std::size_t place = 0; place <= length; ++place) {
            // U+000B lies between line feed and CR, and '!' is one below the quote, so too wide a
            // range test would show. U+0922 and U+0D0A consist of the bytes 09 22 and 0D 0A, which
            // a comparison by bytes instead of units would take for special characters.
            for (const char16_t c : {u'\t', u'\r', u'\n', u'"', u'\x0B', u'!', u'\u0922', u'\u0D0A'}) {
                std::u16string text(length, u'a');
                if (place < length)
                    text[place] = c;
                const bool expected = text.find_first_of(u"\t\r\n\"") != std::u16string::npos;
                ASSERT_EQ(NeedsClipboardQuotes(text), expected) << "length " << length << ", place " << place;
            }
        }
    }
}

TEST_F(ReportTest, FieldsLongerThanThePieceOfOutput)
{
    // A key far longer than the writer's buffer, with a tab in every other unit.
    std::u16string key;
    std::string quoted = "\"";
    for (int i = 0; i < 100000; ++i) {
        // The tabs force quotes around the field, so the opening and closing quote end up 100,000
        // bytes apart and have to frame the whole key, not a piece of it.
        key += (i % 2) ? u'\t' : u'x';
        quoted += (i % 2) ? '\t' : 'x';
    }
    quoted += '"';
    std::u16string ini = u"[S]\r\n\"";
    ini += key;
    ini += u"\"=\"\"\r\n";
    WriteBytes(Path("menu.ini"), Utf16Le(ini));
    const BatchRun run = RunCommand({"--report", Path("menu.ini"), Path("german.csv")});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, kHeader + "2\tmissing\t" + quoted + "\t\t\n");
}

} // namespace

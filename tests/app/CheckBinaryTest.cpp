// glossmith --check on the real binary: the exact lines on stdout, the exit status, and that
// nothing is written.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/BatchMode.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestProcess.h"

namespace {

using Names_ = std::set<std::string>;

// Googletest builds a new fixture object for each test, so each starts with its own folder and the
// same three inputs. The expected output quotes line numbers of these files: a row or line put
// above another moves them.
class CheckBinaryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Row 1 lacks the accelerator in its translation and is the one finding of this dictionary
        // alone. Row 2 differs from row 1 only in the "&" and the case, and the expected lines
        // quote "Datei", not "x". Rows 3 and 4 both use "D", which is reported only when an INI
        // brings them together.
        WriteBytes(Dir("d.csv"), DictionaryBytes(u"\"&File\",\"Datei\",1,\"\"\r\n"
                                                 u"\"file\",\"x\",1,\"dropped\"\r\n"
                                                 u"\"Print...\",\"&Drucken...\",1,\"\"\r\n"
                                                 u"\"Exit\",\"&Dienst beenden\",1,\"\"\r\n"));
        WriteBytes(Dir("clean.csv"), DictionaryBytes(u"\"&File\",\"&Datei\",1,\"\"\r\n"));
        WriteBytes(Dir("m.ini"), Utf16Le(u"[Menu]\r\n"
                                         u"\"&File\"=\"&File\"\r\n"
                                         u"\"&Print...\"=\"x\"\r\n"
                                         u"\"E&xit\"=\"x\"\r\n"
                                         u"\"Unknown\"=\"x\"\r\n"));
    }
    std::string Dir(std::string_view name) const { return m_folder / name; }
    Names_ Files() const { return Names(m_folder.Path()); }

    TempFolder m_folder;
};

TEST_F(CheckBinaryTest, PrintsOneLinePerFindingAndExitsThree)
{
    const Names_ before = Files();
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
    };
    const std::string dictionaryLine =
        Dir("d.csv") + ":1: accelerator-missing: \"&File\" has an accelerator, its translation \"Datei\" has none\n";
    const std::string iniLines =
        Dir("m.ini") + ":2: accelerator-missing: \"&File\" has an accelerator, its translation \"Datei\" has none\n" +
        Dir("m.ini") +
        ":4: accelerator-clash: \"&Dienst beenden\" has the accelerator \"D\" like line 3 \"&Drucken...\"\n";
    // With an INI, only findings of its lines are printed, not those of the dictionary's rows.
    // "-", a blank and an empty argument all count as no INI. clean.csv knows only "&File", so the
    // other keys of m.ini give nothing and the status is 0.
    const Case cases[] = {
        {{"--check", Dir("d.csv")}, 3, dictionaryLine},
        {{"--check", Dir("d.csv"), "-"}, 3, dictionaryLine},
        {{"--check", Dir("d.csv"), " "}, 3, dictionaryLine},
        {{"--check", Dir("d.csv"), ""}, 3, dictionaryLine},
        {{"--check", " \"" + Dir("d.csv") + "\"\t"}, 3, dictionaryLine}, // cleaned up as the translation does
        {{"--check", Dir("d.csv"), Dir("m.ini")}, 3, iniLines},
        {{"--check", Dir("d.csv"), Dir("m.ini"), "ignored", "also"}, 3, iniLines},
        {{"--check", Dir("clean.csv")}, 0, ""},
        {{"--check", Dir("clean.csv"), Dir("m.ini")}, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.size() > 2 ? c.args[2] : c.args[1]);
        const ProcessResult run = RunGlossmith(c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, "");
    }
    // The comparison is by name: a file that one of the runs created or removed would show here.
    EXPECT_EQ(Files(), before);
}

TEST_F(CheckBinaryTest, FailuresAndUsage)
{
    const Names_ before = Files();
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
    };
    const std::string usage = "glossmith: missing DICTIONARY\nTry 'glossmith --help'.\n";
    // Status 2 stands for arguments that cannot be used, status 1 for a file that cannot be read.
    // An empty DICTIONARY is a usage error even with an INI after it; the INI does not move up
    // into its place.
    const Case cases[] = {
        {{"--check"}, 2, usage},
        {{"--check", "-"}, 2, usage},
        {{"--check", " "}, 2, usage},
        {{"--check", "", Dir("m.ini")}, 2, usage},
        // The dictionary is opened first.
        {{"--check", Dir("no.csv")}, 1, "glossmith: " + Dir("no.csv") + ": No such file or directory\n"},
        {{"--check", Dir("no.csv"), Dir("no.ini")}, 1, "glossmith: " + Dir("no.csv") + ": No such file or directory\n"},
        {{"--check", Dir("d.csv"), Dir("no.ini")}, 1, "glossmith: " + Dir("no.ini") + ": No such file or directory\n"},
        {{"--check", m_folder.Path()}, 1, "glossmith: " + m_folder.Path() + ": not a regular file\n"},
    };
    for (const Case& c : cases) {
        // The first case consists of "--check" alone and has no args[1] to show.
        SCOPED_TRACE(c.args.size() > 1 ? c.args[1] : "alone");
        const ProcessResult run = RunGlossmith(c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
    }
    EXPECT_EQ(Files(), before);
}

TEST_F(CheckBinaryTest, EightBitDictionaryWarnsOnStderrAndEscapedPaths)
{
    // The name holds one control byte; the escape ends at the dot, which is no hexadecimal digit.
    // The messages show that byte as the four characters \x01, hence the doubled backslash in the
    // expected text. The content has no byte order mark, which brings the warning.
    WriteBytes(Dir("ansi\x01.csv"), "\"Name:\",\"Name\",1,\"\"\r\n");
    const ProcessResult run = RunGlossmith({"--check", Dir("ansi\x01.csv")});
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.err, "glossmith: " + Dir("ansi\\x01.csv") + "Is ANSI File\n");
    EXPECT_EQ(run.out,
              Dir("ansi\\x01.csv") + ":1: colon: \"Name:\" ends in a colon, its translation \"Name\" does not\n");
}

TEST(CheckExamples, TheDocumentedFindings)
{
    TempFolder folder;
    // The runs work on copies in a folder of their own, so the list of names at the end would show
    // an extra file.
    WriteBytes(folder / "checks.csv", ReadBytes(GLOSSMITH_EXAMPLES_DIR "/checks.csv"));
    WriteBytes(folder / "checks.ini", ReadBytes(GLOSSMITH_EXAMPLES_DIR "/checks.ini"));
    const std::string csv = folder / "checks.csv:";
    const std::string ini = folder / "checks.ini:";
    const ProcessResult dictionary = RunGlossmith({"--check", folder / "checks.csv"});
    EXPECT_EQ(dictionary.status, 3);
    EXPECT_EQ(dictionary.err, "");
    EXPECT_EQ(dictionary.out,
              csv + "1: accelerator-missing: \"&File\" has an accelerator, its translation \"Datei\" has none\n" + csv +
                  "2: accelerator-several: \"&Edit\" has one accelerator, its translation \"&Be&arbeiten\" has 2: &B "
                  "&a\n" +
                  csv +
                  "3: shortcut-missing: \"&Open...\\tCtrl+O\" has the shortcut suffix \"Ctrl+O\", its translation "
                  "\"\xC3\x96&ffnen...\" has none\n" +
                  csv +
                  "4: ellipsis: \"Save As...\" ends in an ellipsis, its translation \"Speichern &unter\" does not\n" +
                  csv + "5: colon: \"File name:\" ends in a colon, its translation \"Datei&name\" does not\n" + csv +
                  "6: placeholders: \"%d files selected\" has %d, its translation \"%s Dateien ausgew\xC3\xA4hlt\" "
                  "has %s\n");
    const ProcessResult withIni = RunGlossmith({"--check", folder / "checks.csv", folder / "checks.ini"});
    EXPECT_EQ(withIni.status, 3);
    EXPECT_EQ(withIni.err, "");
    EXPECT_EQ(
        withIni.out,
        ini + "2: accelerator-missing: \"&File\" has an accelerator, its translation \"Datei\" has none\n" + ini +
            "3: shortcut-missing: \"&Open...\\tCtrl+O\" has the shortcut suffix \"Ctrl+O\", its translation "
            "\"\xC3\x96&ffnen...\" has none\n" +
            ini + "4: accelerator-extra: \"Print...\" has no accelerator, its translation \"&Drucken...\" has one\n" +
            ini +
            "5: shortcut-missing: \"E&xit\\t Alt+F4\" has the shortcut suffix \" Alt+F4\", its translation "
            "\"&Beenden\" has none\n" +
            ini +
            "6: accelerator-several: \"&Edit\" has one accelerator, its translation \"&Be&arbeiten\" has 2: &B &a\n" +
            ini + "6: accelerator-clash: \"&Be&arbeiten\" has the accelerator \"B\" like line 5 \"&Beenden\"\n");
    EXPECT_EQ(Names(folder.Path()), (std::set<std::string>{"checks.csv", "checks.ini"}));
}

} // namespace

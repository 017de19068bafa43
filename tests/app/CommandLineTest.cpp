/*
 * Feeds argument lists to ParseCommandLine and compares the fields of the CommandLine it returns,
 * without starting the binary or opening a file. Each test is a table whose rows hold the
 * arguments after the program's name and the expected fields; a loop parses a row and checks it,
 * with the arguments in the trace. The first table covers the choice of the mode and the paths,
 * the next two the extra arguments of --convert and --suggest, and the last the wording of usage
 * errors and the list of ignored options.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include "text/Text.h"

namespace {

using Mode = CommandLine::Mode;

// Turns a mode into text so that a failed comparison prints a word instead of a number. There is
// no default label, which lets a compiler warn about an enumerator without a case. Two modes
// without a case would both give "?" and compare equal, so a new mode needs its own line here.
const char* ModeName(Mode mode)
{
    switch (mode) {
    case Mode::Interactive:
        return "Interactive";
    case Mode::Translate:
        return "Translate";
    case Mode::Report:
        return "Report";
    case Mode::Missing:
        return "Missing";
    case Mode::Suggest:
        return "Suggest";
    case Mode::Harvest:
        return "Harvest";
    case Mode::Check:
        return "Check";
    case Mode::Convert:
        return "Convert";
    case Mode::Help:
        return "Help";
    case Mode::Version:
        return "Version";
    case Mode::UsageError:
        return "UsageError";
    }
    return "?";
}

// The arguments of a case, each in brackets, so blanks and empty ones show.
std::string Bracketed(const std::vector<std::string>& args)
{
    // {" ", ""} becomes "[ ] [] ", and an empty list gives an empty trace.
    std::string trace;
    for (const std::string& arg : args)
        trace += "[" + arg + "] ";
    return trace;
}

TEST(ParseCommandLine, FollowsTheArgumentRules)
{
    struct Case {
        std::vector<std::string> args;
        Mode mode;
        std::u16string ini;
        std::u16string dictionary;
    };
    // A usage error leaves both paths empty, even when one was given, as for {"menu.ini"}. Only
    // the exact "-" counts as missing: " -" is a path. Quotes and blanks around a path stay in the
    // result. A byte that is not valid UTF-8 becomes the code unit 0xDC00 plus the byte, so FC
    // gives DCFC, while the valid pair C3 BC gives U+00FC. --check takes the dictionary first, so
    // its second path lands in iniPath.
    const Case cases[] = {
        // No non-blank argument: the dialog.
        {{}, Mode::Interactive, u"", u""},
        {{""}, Mode::Interactive, u"", u""},
        {{" ", "\t", ""}, Mode::Interactive, u"", u""},
        {{"\xC2\xA0\xE3\x80\x80"}, Mode::Interactive, u"", u""}, // U+00A0, U+3000
        // Translation: positional, the third and later ignored, paths kept for the clean-up.
        {{"menu.ini", "german.csv"}, Mode::Translate, u"menu.ini", u"german.csv"},
        {{"menu.ini", "german.csv", "x", "y"}, Mode::Translate, u"menu.ini", u"german.csv"},
        {{" \"menu.ini\" ", "german.csv"}, Mode::Translate, u" \"menu.ini\" ", u"german.csv"},
        {{"my menu.ini", "german.csv"}, Mode::Translate, u"my menu.ini", u"german.csv"},
        {{"menu.ini\tgerman.csv"}, Mode::UsageError, u"", u""},
        {{"\"", "german.csv"}, Mode::Translate, u"\"", u"german.csv"},
        {{"--foo", "german.csv"}, Mode::Translate, u"--foo", u"german.csv"},
        {{"menu.ini", "--help"}, Mode::Translate, u"menu.ini", u"--help"},
        {{"menu.ini", "--harvest"}, Mode::Translate, u"menu.ini", u"--harvest"},
        {{" -", "german.csv"}, Mode::Translate, u" -", u"german.csv"},
        {{"men\xFC.ini", "g.csv"}, Mode::Translate, u"men\xDCFC.ini", u"g.csv"},
        {{"men\xC3\xBC.ini", "g.csv"}, Mode::Translate, u"men\u00FC.ini", u"g.csv"},
        // Missing, "-" or blank INI or dictionary: usage.
        {{"menu.ini"}, Mode::UsageError, u"", u""},
        {{"-"}, Mode::UsageError, u"", u""},
        {{"-", "german.csv"}, Mode::UsageError, u"", u""},
        {{"menu.ini", "-"}, Mode::UsageError, u"", u""},
        {{"", "german.csv"}, Mode::UsageError, u"", u""},
        {{" ", "german.csv"}, Mode::UsageError, u"", u""},
        {{"", "menu.ini", "german.csv"}, Mode::UsageError, u"", u""},
        {{"menu.ini", "", "german.csv"}, Mode::UsageError, u"", u""},
        {{"menu.ini", "\t"}, Mode::UsageError, u"", u""},
        // Options only as the exact first argument, and standing alone.
        {{"--help"}, Mode::Help, u"", u""},
        {{"-h"}, Mode::Help, u"", u""},
        {{"--version"}, Mode::Version, u"", u""},
        {{"--help", ""}, Mode::Help, u"", u""},
        {{"--help", "x"}, Mode::UsageError, u"", u""},
        {{"-h", "-"}, Mode::UsageError, u"", u""},
        {{"--version", "--help"}, Mode::UsageError, u"", u""},
        {{"--HELP"}, Mode::UsageError, u"", u""},
        {{" --help"}, Mode::UsageError, u"", u""},
        {{"--help=1"}, Mode::UsageError, u"", u""},
        // --check DICTIONARY [INI] [IGNORED]: INI missing, "-" or blank is none.
        {{"--check", "german.csv"}, Mode::Check, u"", u"german.csv"},
        {{"--check", "german.csv", "menu.ini"}, Mode::Check, u"menu.ini", u"german.csv"},
        {{"--check", "german.csv", "menu.ini", "x", "y"}, Mode::Check, u"menu.ini", u"german.csv"},
        {{"--check", "german.csv", "-", "menu.ini"}, Mode::Check, u"", u"german.csv"},
        {{"--check", "german.csv", " "}, Mode::Check, u"", u"german.csv"},
        {{"--check", " \"german.csv\" ", "\"menu.ini\""}, Mode::Check, u"\"menu.ini\"", u" \"german.csv\" "},
        {{"--check"}, Mode::UsageError, u"", u""},
        {{"--check", "-", "menu.ini"}, Mode::UsageError, u"", u""},
        {{"--check", "", "menu.ini"}, Mode::UsageError, u"", u""},
        {{"menu.ini", "--check"}, Mode::Translate, u"menu.ini", u"--check"},
        {{"--CHECK", "german.csv"}, Mode::Translate, u"--CHECK", u"german.csv"},
        // --harvest INI: the path as given, later arguments ignored.
        {{"--harvest", "menu.ini"}, Mode::Harvest, u"menu.ini", u""},
        {{"--harvest", "menu.ini", "x", "y"}, Mode::Harvest, u"menu.ini", u""},
        {{"--harvest", " \"menu.ini\" "}, Mode::Harvest, u" \"menu.ini\" ", u""},
        {{"--harvest", "--help"}, Mode::Harvest, u"--help", u""},
        {{"--harvest"}, Mode::UsageError, u"", u""},
        {{"--harvest", ""}, Mode::UsageError, u"", u""},
        {{"--harvest", "-"}, Mode::UsageError, u"", u""},
        {{"--harvest", " \t"}, Mode::UsageError, u"", u""},
        {{"--harvest", "", "menu.ini"}, Mode::UsageError, u"", u""},
        // --report and --missing INI DICTIONARY: the translation's arguments after the option.
        {{"--report", "menu.ini", "german.csv"}, Mode::Report, u"menu.ini", u"german.csv"},
        {{"--report", "menu.ini", "german.csv", "x", "y"}, Mode::Report, u"menu.ini", u"german.csv"},
        {{"--report", " \"menu.ini\" ", "german.csv"}, Mode::Report, u" \"menu.ini\" ", u"german.csv"},
        {{"--missing", "menu.ini", "german.csv"}, Mode::Missing, u"menu.ini", u"german.csv"},
        {{"--missing", "menu.ini", "german.csv", "x"}, Mode::Missing, u"menu.ini", u"german.csv"},
        {{"--report", "--missing", "german.csv"}, Mode::Report, u"--missing", u"german.csv"},
        {{"--report"}, Mode::UsageError, u"", u""},
        {{"--report", "menu.ini"}, Mode::UsageError, u"", u""},
        {{"--report", "-", "german.csv"}, Mode::UsageError, u"", u""},
        {{"--missing", "menu.ini", " "}, Mode::UsageError, u"", u""},
        {{"--missing", "", "menu.ini", "german.csv"}, Mode::UsageError, u"", u""},
        {{"menu.ini", "--report"}, Mode::Translate, u"menu.ini", u"--report"},
        {{"--REPORT", "german.csv"}, Mode::Translate, u"--REPORT", u"german.csv"},
        {{" --missing", "german.csv"}, Mode::Translate, u" --missing", u"german.csv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Bracketed(c.args));
        const CommandLine result = ParseCommandLine(c.args);
        // EXPECT_STREQ compares the characters; EXPECT_EQ on two char pointers would compare
        // addresses.
        EXPECT_STREQ(ModeName(result.mode), ModeName(c.mode));
        EXPECT_EQ(result.iniPath, c.ini);
        EXPECT_EQ(result.dictionaryPath, c.dictionary);
    }
}

TEST(ParseCommandLine, ConvertTakesInputOutputAndALanguage)
{
    // The columns input and output are checked against dictionaryPath and outputPath: --convert
    // has no INI, and its input is held where other modes hold their dictionary.
    struct Case {
        std::vector<std::string> args;
        Mode mode;
        std::u16string input, output, language;
    };
    // Unlike the other modes with paths, --convert refuses a further argument instead of ignoring
    // it, so "de", "x" is a usage error. Blank ones do not count: " ", "" after the output is
    // accepted and means no language, as does "-".
    const Case cases[] = {
        {{"--convert", "german.csv", "german.po", "de"}, Mode::Convert, u"german.csv", u"german.po", u"de"},
        {{"--convert", "german.po", "german.tmx"}, Mode::Convert, u"german.po", u"german.tmx", u""},
        {{"--convert", "german.po", "german.tmx", "-"}, Mode::Convert, u"german.po", u"german.tmx", u""},
        {{"--convert", "german.po", "german.tmx", " ", ""}, Mode::Convert, u"german.po", u"german.tmx", u""},
        // The language is checked when the output's format is known, not here.
        {{"--convert", "a.csv", "b.xlf", "not a tag"}, Mode::Convert, u"a.csv", u"b.xlf", u"not a tag"},
        {{"--convert", "a.csv", "b.xlf", "de", "x"}, Mode::UsageError, u"", u"", u""},
        {{"--convert", "a.csv"}, Mode::UsageError, u"", u"", u""},
        {{"--convert", "-", "b.po"}, Mode::UsageError, u"", u"", u""},
        {{"--convert", "a.csv", " "}, Mode::UsageError, u"", u"", u""},
        {{"--convert"}, Mode::UsageError, u"", u"", u""},
        {{"a.ini", "--convert"}, Mode::Translate, u"", u"", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Bracketed(c.args));
        const CommandLine result = ParseCommandLine(c.args);
        EXPECT_STREQ(ModeName(result.mode), ModeName(c.mode));
        // The row {"a.ini", "--convert"} shows that the option counts only as the first argument.
        // It parses as a translation, whose paths this table has no columns for.
        if (result.mode == Mode::Translate)
            continue;
        EXPECT_EQ(result.dictionaryPath, c.input);
        EXPECT_EQ(result.outputPath, c.output);
        EXPECT_EQ(result.language, c.language);
    }
}

TEST(ParseCommandLine, SuggestTakesAMinimumOfOneToAHundred)
{
    struct Case {
        std::vector<std::string> args;
        Mode mode;
        int minimum;
    };
    // 75 is the value without a MINIMUM, and it also stays in place after a usage error. Digits
    // are read as decimal, so "060" is 60, but the seven characters of "0000075" are refused
    // although their value would fit. A sign, a blank or a trailing letter is refused too. An
    // empty argument or "-" does not stand for the default here, unlike the LANGUAGE of --convert.
    const Case cases[] = {
        {{"--suggest", "menu.ini", "german.csv"}, Mode::Suggest, 75},
        {{"--suggest", "menu.ini", "german.csv", "1"}, Mode::Suggest, 1},
        {{"--suggest", "menu.ini", "german.csv", "100"}, Mode::Suggest, 100},
        {{"--suggest", "menu.ini", "german.csv", "060"}, Mode::Suggest, 60},
        {{"--suggest", "menu.ini", "german.csv", "90", "ignored"}, Mode::Suggest, 90},
        {{"--suggest", "menu.ini", "german.csv", "0"}, Mode::UsageError, 75},
        {{"--suggest", "menu.ini", "german.csv", "101"}, Mode::UsageError, 75},
        {{"--suggest", "menu.ini", "german.csv", "abc"}, Mode::UsageError, 75},
        {{"--suggest", "menu.ini", "german.csv", "75x"}, Mode::UsageError, 75},
        {{"--suggest", "menu.ini", "german.csv", "-5"}, Mode::UsageError, 75},
        {{"--suggest", "menu.ini", "german.csv", "+5"}, Mode::UsageError, 75},
        {{"--suggest", "menu.ini", "german.csv", " 75"}, Mode::UsageError, 75},
        {{"--suggest", "menu.ini", "german.csv", ""}, Mode::UsageError, 75},
        {{"--suggest", "menu.ini", "german.csv", "-"}, Mode::UsageError, 75},
        {{"--suggest", "menu.ini", "german.csv", "0000075"}, Mode::UsageError, 75},
        {{"--suggest", "menu.ini"}, Mode::UsageError, 75},
        {{"--suggest", "-", "german.csv"}, Mode::UsageError, 75},
        {{"--suggest"}, Mode::UsageError, 75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Bracketed(c.args));
        const CommandLine result = ParseCommandLine(c.args);
        EXPECT_STREQ(ModeName(result.mode), ModeName(c.mode));
        EXPECT_EQ(result.minimum, c.minimum);
        // Tests the expected mode, not the parsed one: a row that should succeed has its paths
        // checked even if the parser chose another mode.
        if (c.mode == Mode::Suggest) {
            EXPECT_EQ(result.iniPath, u"menu.ini");
            EXPECT_EQ(result.dictionaryPath, u"german.csv");
        }
    }
}

TEST(ParseCommandLine, SaysWhatIsWrongAndWhichOptionsAreIgnored)
{
    struct Case {
        std::vector<std::string> args;
        std::string usageError;
        std::vector<std::u16string> ignored;
    };
    // The message names the option as it was typed, "-h" and not "--help". A control byte is
    // spelled out, so 1B appears as \x1B and reaches no terminal raw. {"--HELP"} alone is called
    // an unknown option, while {"--report", "--x"} takes "--x" as the INI and misses only the
    // dictionary. An ignored " -x" is not listed because it starts with a blank.
    const Case cases[] = {
        {{"--help", "x"}, "--help takes no argument", {}},
        {{"-h", "-"}, "-h takes no argument", {}},
        {{"--version", "--help"}, "--version takes no argument", {}},
        {{"menu.ini"}, "missing DICTIONARY", {}},
        {{"menu.ini", " "}, "missing DICTIONARY", {}},
        {{"-", "german.csv"}, "missing INI", {}},
        {{"-"}, "missing INI and DICTIONARY", {}},
        {{"--report"}, "missing INI and DICTIONARY", {}},
        {{"--missing", "menu.ini"}, "missing DICTIONARY", {}},
        {{"--harvest", ""}, "missing INI", {}},
        {{"--check", "-", "menu.ini"}, "missing DICTIONARY", {}},
        {{"--convert"}, "missing INPUT and OUTPUT", {}},
        {{"--convert", "-", "b.po"}, "missing INPUT", {}},
        {{"--convert", "a.csv", " "}, "missing OUTPUT", {}},
        {{"--convert", "a.csv", "b.po", "de", "--x"}, "--convert takes INPUT, OUTPUT and LANGUAGE only", {}},
        {{"--suggest", "menu.ini"}, "missing DICTIONARY", {}},
        {{"--suggest", "menu.ini", "german.csv", "0"}, "MINIMUM must be a whole number from 1 to 100, not '0'", {}},
        {{"--suggest", "menu.ini", "german.csv", ""}, "MINIMUM must be a whole number from 1 to 100, not ''", {}},
        {{"--suggest", "menu.ini", "german.csv", "90", "-v"}, "", {u"-v"}},
        // A lone first argument that looks like an option is most likely a mistyped one.
        {{"--HELP"}, "unknown option --HELP", {}},
        {{"-v", ""}, "unknown option -v", {}},
        {{"-\x1B[2J"}, "unknown option -\\x1B[2J", {}},
        {{"--report", "--x"}, "missing DICTIONARY", {}},
        {{"-", "-v"}, "missing INI", {}},
        // Past the arguments a mode uses, whatever starts with '-' (but "-" alone) did nothing.
        {{"menu.ini", "german.csv"}, "", {}},
        {{"menu.ini", "german.csv", "--report", "-", "x", "-v", "--"}, "", {u"--report", u"-v", u"--"}},
        {{"--report", "menu.ini", "german.csv", "--missing"}, "", {u"--missing"}},
        {{"--missing", "menu.ini", "german.csv", "x", "-k"}, "", {u"-k"}},
        {{"--check", "german.csv", "-", "--x"}, "", {u"--x"}},
        {{"--check", "german.csv", "menu.ini", " -x"}, "", {}},
        {{"--harvest", "menu.ini", "-\xFF"}, "", {u"-\xDCFF"}},
        // Used as paths, they are no options.
        {{"--foo", "-german.csv"}, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Bracketed(c.args));
        const CommandLine result = ParseCommandLine(c.args);
        // Holds in both directions: a row with a message must be a usage error, and a row with an
        // empty message must not be one.
        EXPECT_EQ(result.mode == Mode::UsageError, !c.usageError.empty());
        EXPECT_EQ(result.usageError, c.usageError);
        // The vectors are compared with their order. From "--report", "-", "x", "-v", "--" after
        // the two paths, "-" and "x" drop out and the other three stay in the order given.
        EXPECT_EQ(result.ignoredOptions, c.ignored);
    }
}

} // namespace

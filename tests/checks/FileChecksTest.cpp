/*
 * Writes small dictionary and INI files into a temporary folder, runs the checks over them and
 * compares the findings by line, kind and order. Collect and Warn build the callbacks that record
 * what a check reports in a Collected, which the test then reads. The dictionary check looks at
 * the rows of one file; the INI check looks up its entries in a dictionary and also finds
 * accelerators that clash within a section. Further tests cover when findings go out, how a line
 * is written, which missing file is named, and that the written output equals the reported
 * findings.
 */
#include "checks/FileChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <unistd.h>

#include "tests/support/TestFiles.h"
#include "text/Text.h"

namespace {

// The findings as "<line>: <finding>" (the messages are tested with the texts' rules).
struct Collected {
    std::vector<std::string> findings;
    std::vector<std::string> warnings;
    // The same findings as AppendFindingLine writes them, under the path "f", for comparing whole
    // messages.
    std::string lines;
};

FindingCallback Collect(Collected& collected)
{
    // Holds collected by reference, so that must outlive the callback. Both records are made in
    // the same call, which keeps findings and lines in step.
    return [&collected](std::size_t line, Finding finding, std::u16string_view message) {
        collected.findings.push_back(std::to_string(line) + ": " + FindingName(finding));
        AppendFindingLine(collected.lines, "f", line, finding, message);
    };
}

WarningCallback Warn(Collected& collected)
{
    return [&collected](const std::u16string& message) { collected.warnings.push_back(EncodeUtf8Lossless(message)); };
}

using Lines = std::vector<std::string>;

TEST(FileChecks, DictionaryFindingsCarryTheLinesOfTheFile)
{
    TempFolder folder;
    const std::string path = folder / "d.csv";
    WriteBytes(path, DictionaryBytes(u"\"&File\",\"Datei\",1,\"\"\r\n"              // 1
                                     u"short\r\n"                                   // 2 dropped: too short
                                     u"\r\n"                                        // 3 dropped: empty
                                     u"\"file\",\"Akte\",1,\"\"\r\n"                // 4 dropped: duplicate
                                     u"\"OK\",\"OK\",1,\"\"\r\n"                    // 5 dropped: same text
                                     u"\"Options...\",\"\",1,\"\"\r\n"              // 6 no translation
                                     u"\"Open...\",\"\u00D6&ffnen...\",1,\"\"\r\n"  // 7 gains '&': fine
                                     u"\"Name:\",\"Name\",1,\"\"\n"                 // 8 LF alone
                                     u"\"%s files\",\"Da&tei&en\",1,\"\"\r\n"       // 9
                                     u"\"Open\\tCtrl+O\",\"\u00D6ffnen\",1,\"\"")); // 10, no line end
    Collected collected;
    CheckDictionaryFile(U16(path), Warn(collected), Collect(collected));
    EXPECT_EQ(collected.findings, (Lines{"1: accelerator-missing", "8: colon", "9: accelerator-several",
                                         "9: placeholders", "10: shortcut-missing"}));
    EXPECT_EQ(collected.warnings, Lines{});
}

TEST(FileChecks, EightBitDictionaryLinesAndTheWarning)
{
    TempFolder folder;
    const std::string path = folder / "d.csv";
    WriteBytes(path,
               "\"a\",\"b\",1,\"\"\r\n"
               "\"x\"\r\n"
               "\"&Edit\",\"Bearbeiten\",1,\"\"\n"
               "\"Save\xE2\",\"Speichern:\",1,\"\"\r\n"
               "\x1A\"&Q\",\"R\",1,\"\"\r\n");
    Collected collected;
    // The path comes with quotes and spaces around it. The file is found all the same, and the
    // warning names the bare path.
    CheckDictionaryFile(U16(" \"" + path + "\" "), Warn(collected), Collect(collected));
    EXPECT_EQ(collected.findings, (Lines{"3: accelerator-missing", "4: colon"}));
    EXPECT_EQ(collected.warnings, Lines{path + "Is ANSI File"});
}

TEST(FileChecks, IniEntriesInFileOrderWithClashesPerSection)
{
    TempFolder folder;
    const std::string dictionary = folder / "d.csv";
    const std::string ini = folder / "m.ini";
    WriteBytes(dictionary, DictionaryBytes(u"\"File\",\"&Datei\",1,\"\"\r\n"
                                           u"\"Print...\",\"&Drucken...\",1,\"\"\r\n"
                                           u"\"Open...\",\"\u00D6&ffnen\",1,\"\"\r\n"
                                           u"\"Exit\",\"&Beenden\",1,\"\"\r\n"
                                           u"\"Edit\",\"&Bearbeiten\",1,\"\"\r\n"
                                           u"\"Window\",\"Fenster\",1,\"\"\r\n"));
    // Keys are looked up without their & and without the shortcut after \t: "&Open...\tCtrl+O"
    // finds the row "Open...". The ellipsis is part of the key, so the rows need it too.
    WriteBytes(ini, Utf16Le(u"\uFEFF\"&File\"=\"x\"\r\n"              // 1, before the first section
                            u"[Menu]\r\n"                             // 2
                            u"\"&File\"=\"x\"\r\n"                    // 3 D
                            u"\"&Open...\\tCtrl+O\"=\"x\"\r\n"        // 4 f, loses the suffix and the ellipsis
                            u"; \"&Print...\"=\"x\" in a comment\r\n" // 5 still an entry: its key has "; "
                            u"\"&Print...\\tCtrl+P\"=\"x\"\n"         // 6 D again
                            u"\"Unknown\"=\"x\"\r\n"                  // 7 not translated
                            u"\"&Window\"=\"x\"\r\n"                  // 8 loses its accelerator
                            u"[Other]\r\n"                            // 9
                            u"\"E&xit\"=\"x\"\r\n"                    // 10 B
                            u"\"Edit\"=\"x\"\r\n"                     // 11 B, gains one
                            u" [not a section]\r\n"                   // 12
                            u"\"File\"=\"x\""));                      // 13 B? no: D, gains one
    Collected collected;
    CheckIniFile(U16(dictionary), U16(ini), Warn(collected), Collect(collected));
    EXPECT_EQ(collected.findings, (Lines{"4: shortcut-missing", "4: ellipsis", "6: shortcut-missing",
                                         "6: accelerator-clash", "8: accelerator-missing", "11: accelerator-extra",
                                         "11: accelerator-clash", "13: accelerator-extra"}));
    // Should the clash be absent, find gives npos and substr throws, which fails the test as well.
    // The messages quote the translations with their &, since the clash is between those and not
    // between the keys.
    EXPECT_EQ(collected.lines.substr(collected.lines.find("f:6: accelerator-clash")),
              "f:6: accelerator-clash: \"&Drucken...\" has the accelerator \"D\" like line 3 \"&Datei\"\n"
              "f:8: accelerator-missing: \"&Window\" has an accelerator, its translation \"Fenster\" has none\n"
              "f:11: accelerator-extra: \"Edit\" has no accelerator, its translation \"&Bearbeiten\" has one\n"
              "f:11: accelerator-clash: \"&Bearbeiten\" has the accelerator \"B\" like line 10 \"&Beenden\"\n"
              "f:13: accelerator-extra: \"File\" has no accelerator, its translation \"&Datei\" has one\n");
}

TEST(FileChecks, IniFindingsComeAsTheFileIsReadNotAtItsEnd)
{
    // The first finding cuts the INI short: only a check that reports while it reads sees the
    // file change under it, and has reported what came before.
    TempFolder folder;
    const std::string dictionary = folder / "d.csv";
    const std::string ini = folder / "m.ini";
    WriteBytes(dictionary, DictionaryBytes(u"\"File\",\"&Datei\",1,\"\"\r\n"
                                           u"\"Window\",\"Fenster\",1,\"\"\r\n"
                                           u"\"Print\",\"&Drucken\",1,\"\"\r\n"));
    std::u16string text =
        u"[Menu]\r\n"
        u"\"&Window\"=\"x\"\r\n" // 2 accelerator-missing: goes out at once
        u"[Clash]\r\n"
        u"\"&File\"=\"x\"\r\n"   // 4
        u"\"&Print\"=\"x\"\r\n"  // 5 clash with 4: waits for the section's end
        u"\"&Window\"=\"x\"\r\n" // 6 waits too, to come after the clash
        u"[Rest]\r\n";
    // Many times the reader's buffer, so most of the file is still unread at the first finding.
    while (text.size() < (8u << 20))
        text += u"\"Unknown entry\"=\"x\"\r\n";
    // A finding in the very last line: the run over the shortened file must not get this far, the
    // run over the whole file must.
    text += u"\"&Window\"=\"x\"\r\n";
    WriteBytes(ini, Utf16Le(text));
    Collected collected;
    const FindingCallback collect = Collect(collected);
    // The exception is caught inside What, so the findings collected before it can still be
    // compared below.
    const std::string failure = What([&] {
        CheckIniFile(U16(dictionary), U16(ini), {},
                     [&](std::size_t line, Finding finding, std::u16string_view message) {
                         // This test has to come before collect, which fills findings: it holds
                         // for the first finding alone, so the file is cut once.
                         if (collected.findings.empty()) {
                             // The text has at least 8 Mi units of two bytes, so 16 MiB or more
                             // shrink to 1 MiB. The sections [Menu] and [Clash] lie at the very
                             // start and survive the cut.
                             EXPECT_EQ(::truncate(ini.c_str(), 1 << 20), 0);
                         }
                         collect(line, finding, message);
                     });
    });
    EXPECT_EQ(failure, ini + ": file changed while reading");
    EXPECT_EQ(collected.findings, (Lines{"2: accelerator-missing", "5: accelerator-clash", "6: accelerator-missing"}));

    // Read whole, the same order: the section's waiting findings merge with its clash.
    WriteBytes(ini, Utf16Le(text));
    // A fresh record, since the first one already holds the three findings of the run that failed.
    Collected whole;
    CheckIniFile(U16(dictionary), U16(ini), {}, Collect(whole));
    // Every line of the text ends in a line feed, so their count is the number of the last line.
    EXPECT_EQ(whole.findings,
              (Lines{"2: accelerator-missing", "5: accelerator-clash", "6: accelerator-missing",
                     std::to_string(std::count(text.begin(), text.end(), u'\n')) + ": accelerator-missing"}));
}

TEST(FileChecks, TheLineFormEscapesControlCharacters)
{
    std::string out;
    // ESC and CR are single characters here, while \\t is a backslash and a t already in the text.
    // The first two are written as escapes, which keeps a finding on one line; the last goes out
    // unchanged.
    AppendFindingLine(out, "p", 7, Finding::Colon, u"\"x\x1B\r\\t\" ends");
    // Control characters as on stderr; the texts keep their backslashes.
    EXPECT_EQ(out, "p:7: colon: \"x\\x1B\\r\\t\" ends\n");
}

TEST(FileChecks, MissingFilesThrowTheDictionaryFirst)
{
    TempFolder folder;
    Collected collected;
    // Both files are missing, and the message names the dictionary. The / binds tighter than the
    // +, so the path is complete before the message is added to it.
    EXPECT_EQ(What([&] { CheckIniFile(U16(folder / "no.csv"), U16(folder / "no.ini"), {}, Collect(collected)); }),
              folder / "no.csv" + ": No such file or directory");
    // A dictionary without rows is accepted, which lets the check get as far as the missing INI.
    WriteBytes(folder / "d.csv", DictionaryBytes(u""));
    EXPECT_EQ(What([&] { CheckIniFile(U16(folder / "d.csv"), U16(folder / "no.ini"), {}, Collect(collected)); }),
              folder / "no.ini" + ": No such file or directory");
    EXPECT_EQ(What([&] { CheckDictionaryFile(U16(folder / "no.csv"), {}, Collect(collected)); }),
              folder / "no.csv" + ": No such file or directory");
    EXPECT_EQ(collected.findings, Lines{});
}

} // namespace

namespace {

TEST(FileChecks, TheWrittenLinesAreTheFindingsInFileOrder)
{
    // Enough rows for many pieces on several threads, every kind of dictionary finding among them.
    const std::u16string_view pairs[][2] = {
        {u"&File", u"Datei"},        {u"Open...", u"\u00D6ffnen"},    {u"Name:", u"Name"}, {u"%d", u"%s"},
        {u"&Edit", u"&Be&arbeiten"}, {u"Copy\\tCtrl+C", u"Kopieren"}, {u"Fine", u"Gut"},   {u"x", u""},
    };
    std::u16string rows;
    for (int i = 0; i < 40000; ++i) {
        // The i / 3 shifts the cycle, so the pairs do not simply repeat in one fixed run of eight.
        // The first rows take the pairs 0, 7, 6, 6, 5.
        const auto& pair = pairs[(i * 7 + i / 3) % 8];
        // The number also makes each key unique; without it, rows with the same pair would be
        // dropped as duplicates.
        const std::u16string number = DecodeUtf8Lossless(std::to_string(i));
        // The row's number first, so the ends of the texts stay as they are.
        rows.append(u"\"").append(number).append(u" ").append(pair[0]).append(u"\",\"");
        // An empty translation has to stay empty: with a number in it, the row would count as
        // translated.
        if (!pair[1].empty())
            rows.append(number).append(u" ").append(pair[1]);
        rows.append(u"\",1,\"\"\r\n");
        if (i % 1000 == 0)
            rows += u"\r\n"; // a dropped line
    }
    TempFolder folder;
    const std::string path = folder / "big.csv";
    WriteBytes(path, DictionaryBytes(rows));

    std::string expected;
    std::size_t count = 0;
    // The findings reported one by one are the reference for the text written in pieces below.
    CheckDictionaryFile(U16(path), {}, [&](std::size_t line, Finding finding, std::u16string_view message) {
        AppendFindingLine(expected, "big.csv", line, finding, message);
        ++count;
    });
    std::string written;
    std::size_t pieces = 0;
    EXPECT_EQ(WriteDictionaryFindings(U16(path), {}, "big.csv",
                                      [&](std::string_view lines) {
                                          written += lines;
                                          ++pieces;
                                      }),
              count);
    // Nine of every twelve rows take one of the first six pairs, whose translations have a fault,
    // so close to 30000 findings are due. The bound leaves room but rules out a nearly empty
    // comparison.
    EXPECT_GT(count, 25000u);
    // With a single piece, the order of the pieces would not be tested at all.
    EXPECT_GT(pieces, 1u);
    EXPECT_EQ(written, expected);
}

} // namespace

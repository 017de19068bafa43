// Faults injected into real runs: a disk that fills up during a large save, a process killed
// while it saves, an input truncated while it is read, a 200 MB line, random bytes, and paths
// that are not regular files. Each ends with a clear message and the documented exit status,
// and nothing that existed before is lost.
#include <gtest/gtest.h>

#include <set>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "dictionary/TranslationDictionary.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestProcess.h"
#include "text/FileError.h"
#include "text/TemporaryFiles.h"
#include "text/Text.h"

using Names_ = std::set<std::string>;

namespace {

/// Waits until the process's temporary output in folder holds data; false when the process
/// ended first.
bool WaitForTemporaryOutput(pid_t pid, const std::string& folder, const std::string& target)
{
    // The dot in front and the dot behind keep the finished file out: "big.txt" gives ".big.txt.",
    // which the name "big.txt" itself does not start with.
    const std::string prefix = "." + target + ".";
    for (;;) {
        for (const std::string& name : Names(folder)) {
            struct stat info {};
            // A name from the list can be gone by the time of stat, because the process renames or
            // removes its file meanwhile. stat then fails and the name is passed over.
            if (name.compare(0, prefix.size(), prefix) == 0 && stat((folder + "/" + name).c_str(), &info) == 0 &&
                info.st_size > 0)
                return true;
        }
        // WNOWAIT leaves the ended child waitable, so that WaitProcess can still collect its
        // status. With WNOHANG, waitid also returns 0 when the child is still running; si_pid then
        // stays 0, which is why it is compared with pid.
        siginfo_t info{};
        if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid)
            return false;
        // A short pause, since the temporary file exists only as long as the write lasts.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

/// Whether folder holds a temporary file of target (".<target>.XXXXXX").
bool HasTemporaryFile(const std::string& folder, const std::string& target)
{
    const std::string prefix = "." + target + ".";
    for (const std::string& name : Names(folder))
        if (name.compare(0, prefix.size(), prefix) == 0)
            return true;
    return false;
}

/// Waits until the process has read more than `bytes` of the file at path (its read offset,
/// from /proc); false when the process ended first.
bool WaitForReadPosition(pid_t pid, const std::string& path, long long bytes)
{
    // This needs Linux: /proc/<pid>/fd holds one link for each open descriptor, named by its
    // number.
    const std::string fdFolder = "/proc/" + std::to_string(pid) + "/fd";
    for (;;) {
        for (const std::string& fd : Names(fdFolder)) {
            char link[4096];
            // readlink adds no terminating zero, so the string is built from the returned length.
            // The kernel gives the resolved path, so the path passed in must be free of symbolic
            // links to match.
            const ssize_t n = readlink((fdFolder + "/" + fd).c_str(), link, sizeof link);
            if (n <= 0 || std::string(link, static_cast<std::size_t>(n)) != path)
                continue;
            // The first line of fdinfo is "pos:" and the offset. That offset moves with read, not
            // with pread or a memory mapping, so this helper works only for a file the process
            // reads sequentially through its descriptor.
            std::ifstream fdinfo("/proc/" + std::to_string(pid) + "/fdinfo/" + fd);
            std::string key;
            long long pos = 0;
            if (fdinfo >> key >> pos && key == "pos:" && pos > bytes)
                return true;
        }
        siginfo_t info{};
        // The same look at the child as in WaitForTemporaryOutput, again without collecting its
        // status.
        if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
}

/// A UTF-16 INI of about `bytes` bytes whose keys the test dictionary does not know, and the
/// translation the test dictionary gives it (every 10th line holds "File").
void WriteLargeIni(const std::string& path, std::size_t bytes, std::string* translated = nullptr)
{
    // A block of 1000 lines is built once and then written repeatedly, so a file of many megabytes
    // costs little time. blockTranslated follows line by line and differs only in the "&File"
    // lines.
    std::string block, blockTranslated;
    for (int i = 0; i < 1000; ++i) {
        if (i % 10 == 0) {
            block += Utf16Le(u"\"&File\"=\"&File\"\r\n");
            blockTranslated += Utf16Le(u"\"&File\"=\"Datei\"\r\n");
        } else {
            const std::u16string line =
                u"\"Unknown menu text " + std::u16string(1, char16_t(u'A' + i % 26)) + u" \u00FCber\"=\"value\"\r\n";
            block += Utf16Le(line);
            blockTranslated += Utf16Le(line);
        }
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (translated)
        translated->clear();
    // Only whole blocks are written, so the file never ends inside a line and may exceed the
    // requested size by less than one block.
    for (std::size_t written = 0; written < bytes; written += block.size()) {
        file.write(block.data(), static_cast<std::streamsize>(block.size()));
        if (translated)
            *translated += blockTranslated;
    }
    // An ASSERT leaves only this function, which has to return void for it; the calling test goes
    // on.
    ASSERT_TRUE(file.good()) << path;
}

/// A large dictionary in memory: rows * ~60 bytes when saved.
TranslationDictionary LargeDictionary(int rows)
{
    TranslationDictionary dictionary;
    for (int i = 0; i < rows; ++i) {
        // The number makes each English text different, so no row repeats the key of another.
        std::u16string english = u"Menu text number " + U16(std::to_string(i));
        std::u16string translated = u"Men\u00FCtext Nummer " + U16(std::to_string(i));
        dictionary.AddEntry(english, translated, u"1", u"generated");
    }
    return dictionary;
}

/// Runs SaveFile in a child process (so a file size limit or a kill affects only it) and
/// returns the child; what() of a FileError goes to errPath, and the status is 0 saved, 1 not.
Process StartSave(const TempFolder& capture, const TranslationDictionary& dictionary, const std::string& path,
                  const ProcessOptions& options = {})
{
    return StartChild(
        capture,
        [&] {
            // A FileError becomes status 1 with its text on stderr, so the parent can check both
            // as it does for the real program. The text has no "glossmith: " in front.
            try {
                dictionary.SaveFile(U16(path));
            } catch (const FileError& e) {
                std::fputs((std::string(e.what()) + "\n").c_str(), stderr);
                return 1;
            }
            return 0;
        },
        options);
}

// The key "&File" of the test INIs finds this row too, and since the translation has no
// accelerator, the value "&File" becomes "Datei".
const std::u16string kGermanRows = u"\"File\",\"Datei\",1,\"\"\r\n";

class FaultsTest : public ::testing::Test {
protected:
    void SetUp() override { WriteBytes(Dir("german.csv"), DictionaryBytes(kGermanRows)); }
    std::string Dir(std::string_view name) const { return m_folder / name; }

    TempFolder m_folder;
    // Output captured from the children goes to a folder of its own. In m_folder it would appear
    // in the lists of names that the tests compare.
    TempFolder m_capture;
};

TEST_F(FaultsTest, DiskFullHalfWayThroughALargeSaveKeepsTheEarlierFile)
{
    // 24 MB of output against a 4 MB limit: the save fails after several full buffers.
    WriteLargeIni(Dir("big.ini"), 24 << 20);
    // Each output exists beforehand with a short text of its own, so that a damaged or replaced
    // file is noticed at the end.
    WriteBytes(Dir("big_german.ini"), "earlier output");
    WriteBytes(Dir("big.txt"), "earlier list");
    WriteBytes(Dir("saved.csv"), "earlier dictionary");
    // Saved by the test process itself, which has no size limit; only the runs below get one.
    LargeDictionary(200000).SaveFile(U16(Dir("large.csv"))); // some 40 MB as TMX
    WriteBytes(Dir("large.tmx"), "earlier memory");
    // Taken after the last input is in place, since the runs must leave exactly this list.
    const Names_ before = Names(m_folder.Path());
    // 4 << 20 is 4194304 bytes. Each output in the table is several times that, while reading the
    // larger inputs is not limited.
    const ProcessOptions limited{.fileSizeLimit = 4 << 20};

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
        {"converted dictionary",
         {"--convert", Dir("large.csv"), Dir("large.tmx"), "de"},
         "glossmith: " + Dir("large.tmx") + ": File too large\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProcessResult run = RunGlossmith(c.args, limited);
        // A write past a file size limit raises SIGXFSZ, which by default ends the process. Status
        // 1 with the text of EFBIG shows that the run received the error and reported it.
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(Names(m_folder.Path()), before);
    }

    SCOPED_TRACE("dictionary file");
    // The dictionary is complete before the child starts, so the limit affects nothing but the
    // save.
    const TranslationDictionary dictionary = LargeDictionary(200000);
    const Process save = StartSave(m_capture, dictionary, Dir("saved.csv"), limited);
    EXPECT_EQ(WaitProcess(save), 1);
    // This text comes straight from FileError::what(), hence without the program's name.
    EXPECT_EQ(ReadBytes(save.errPath), Dir("saved.csv") + ": File too large\n");
    EXPECT_EQ(Names(m_folder.Path()), before);
    EXPECT_EQ(ReadBytes(Dir("big_german.ini")), "earlier output");
    EXPECT_EQ(ReadBytes(Dir("big.txt")), "earlier list");
    EXPECT_EQ(ReadBytes(Dir("saved.csv")), "earlier dictionary");
    EXPECT_EQ(ReadBytes(Dir("large.tmx")), "earlier memory");
}

TEST_F(FaultsTest, AProcessKilledDuringALargeSaveLeavesTheEarlierFile)
{
    std::string translated;
    // 48 MB gives a write that lasts long enough to be caught half-way. The expected translation
    // is kept for the run at the end.
    WriteLargeIni(Dir("big.ini"), 48 << 20, &translated);
    WriteBytes(Dir("big_german.ini"), "earlier output");
    {
        SCOPED_TRACE("translated INI");
        const Process run = StartProgram(m_capture, GlossmithArgv({Dir("big.ini"), Dir("german.csv")}));
        ASSERT_TRUE(WaitForTemporaryOutput(run.pid, m_folder.Path(), "big_german.ini"))
            << "the run ended before it could be killed";
        // SIGKILL cannot be caught, so the run has no chance to clean up. What is checked is that
        // the earlier output still stands under its name, which the unfinished data has not
        // reached.
        kill(run.pid, SIGKILL);
        // WaitProcess reports a death by signal as a shell does: 128 + 9 = 137.
        EXPECT_EQ(WaitProcess(run), 128 + SIGKILL);
        EXPECT_EQ(ReadBytes(Dir("big_german.ini")), "earlier output");
    }
    {
        SCOPED_TRACE("dictionary file");
        const std::string earlier = DictionaryBytes(kGermanRows);
        WriteBytes(Dir("saved.csv"), earlier);
        const TranslationDictionary dictionary = LargeDictionary(400000);
        const Process save = StartSave(m_capture, dictionary, Dir("saved.csv"));
        ASSERT_TRUE(WaitForTemporaryOutput(save.pid, m_folder.Path(), "saved.csv"))
            << "the save ended before it could be killed";
        kill(save.pid, SIGKILL);
        EXPECT_EQ(WaitProcess(save), 128 + SIGKILL);
        EXPECT_EQ(ReadBytes(Dir("saved.csv")), earlier);
        // Loading it again shows that the file is still a usable dictionary with its single row.
        EXPECT_EQ(TranslationDictionary(U16(Dir("saved.csv"))).GetCount(), 1);
    }
    // The killed runs' temporary files stay behind under their own names; the next run
    // writes a complete result of its own and takes none of them for it.
    const ProcessResult again = RunGlossmith({Dir("big.ini"), Dir("german.csv")});
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.err, "");
    // Compared inside EXPECT_TRUE, so a failure prints one sentence and not two texts of some 48
    // MB.
    EXPECT_TRUE(ReadBytes(Dir("big_german.ini")) == translated) << "the result is not the complete translation";
}

TEST_F(FaultsTest, ASignalDuringAWriteRemovesTheTemporaryFileAndEndsTheRunByThatSignal)
{
    WriteLargeIni(Dir("big.ini"), 48 << 20);
    WriteBytes(Dir("big_german.ini"), "earlier output");
    WriteBytes(Dir("big.txt"), "earlier list");
    const std::string earlierDictionary = DictionaryBytes(kGermanRows);
    WriteBytes(Dir("saved.csv"), earlierDictionary);
    // The same list must be found after each case, so here the temporary file has to be gone,
    // unlike after SIGKILL.
    const Names_ before = Names(m_folder.Path());
    const TranslationDictionary dictionary = LargeDictionary(400000);
    struct Case {
        const char* name;
        int signal;
        std::vector<std::string> args; // empty: a dictionary save in a child process
        std::string target;
    };
    // The exit status follows from the signal: SIGINT gives 128 + 2 = 130, SIGTERM 128 + 15 = 143.
    // target is the output whose temporary file the loop waits for.
    const Case cases[] = {
        {"Ctrl+C during a translation", SIGINT, {Dir("big.ini"), Dir("german.csv")}, "big_german.ini"},
        {"SIGTERM during a translation", SIGTERM, {Dir("big.ini"), Dir("german.csv")}, "big_german.ini"},
        {"SIGHUP during a translation", SIGHUP, {Dir("big.ini"), Dir("german.csv")}, "big_german.ini"},
        {"SIGPIPE during a translation", SIGPIPE, {Dir("big.ini"), Dir("german.csv")}, "big_german.ini"},
        {"SIGTERM during a harvest", SIGTERM, {"--harvest", Dir("big.ini")}, "big.txt"},
        {"Ctrl+C during a dictionary save", SIGINT, {}, "saved.csv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Process run =
            !c.args.empty() ? StartProgram(m_capture, GlossmithArgv(c.args)) : StartChild(m_capture, [&] {
                // The child runs no main of the program, so it must install the signal handling
                // itself, and before the save creates its file.
                RemoveTemporaryFilesOnSignals();
                dictionary.SaveFile(U16(Dir("saved.csv")));
                return 0;
            });
        ASSERT_TRUE(WaitForTemporaryOutput(run.pid, m_folder.Path(), c.target)) << "the run ended before the signal";
        // Stopped half-way, so the signal surely comes while the output is being written.
        kill(run.pid, SIGSTOP);
        // The write may have finished between the wait and the stop. Then the temporary file has
        // already taken its final name, and the case would prove nothing.
        ASSERT_TRUE(HasTemporaryFile(m_folder.Path(), c.target)) << "the output was complete before the signal";
        // Sent while the process is stopped, the signal stays pending and takes effect when
        // SIGCONT lets it run again. With SIGCONT first, the process could go on writing and
        // finish before the signal came.
        kill(run.pid, c.signal);
        kill(run.pid, SIGCONT);
        EXPECT_EQ(WaitProcess(run), 128 + c.signal);
        EXPECT_EQ(Names(m_folder.Path()), before);
        // The three earlier outputs are checked after each case, including those the case does not
        // write.
        EXPECT_EQ(ReadBytes(Dir("big_german.ini")), "earlier output");
        EXPECT_EQ(ReadBytes(Dir("big.txt")), "earlier list");
        EXPECT_EQ(ReadBytes(Dir("saved.csv")), earlierDictionary);
    }
}

TEST_F(FaultsTest, ASignalThatArrivesDuringTheRenameLeavesTheRunSuccessful)
{
    // strace sends the signal as the rename returns, the moment a slow rename over a large
    // file would take one: the output is in place, so the run ends 0 all the same.
    const std::string strace = "/usr/bin/strace";
    // An installed strace is not enough: a container may forbid tracing, so it is first tried on
    // /bin/true.
    if (::access(strace.c_str(), X_OK) != 0 || RunProgram({strace, "-o", "/dev/null", "/bin/true"}).status != 0)
        GTEST_SKIP() << "strace cannot trace here";
    WriteBytes(Dir("menu.ini"), Utf16Le(u"\"File\"=\"File\"\r\n"));
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string output;
    };
    const Case cases[] = {
        {"translation", {Dir("menu.ini"), Dir("german.csv")}, "menu_german.ini"},
        {"--report", {"--report", Dir("menu.ini"), Dir("german.csv")}, "menu_german.ini"},
        {"--missing", {"--missing", Dir("menu.ini"), Dir("german.csv")}, "menu_german_missing.csv"},
        {"--harvest", {"--harvest", Dir("menu.ini")}, "menu.txt"},
    };
    for (const Case& c : cases) {
        for (const char* signal : {"INT", "TERM", "HUP", "PIPE"}) {
            SCOPED_TRACE(std::string(c.name) + ", SIG" + signal);
            // Written anew in each round, because the end of the round deletes the output and the
            // check below needs old content that can be seen to change.
            WriteBytes(Dir(c.output), "earlier");
            // -f follows the program's threads, and -o /dev/null keeps the trace out of the
            // captured stderr. The pattern matches rename, renameat and renameat2, so it does not
            // matter which of them the C library calls.
            std::vector<std::string> argv{strace,      "-f", "-o",
                                          "/dev/null", "-e", std::string("inject=/^rename(at2?)?$:signal=") + signal};
            for (const std::string& arg : GlossmithArgv(c.args))
                argv.push_back(arg);
            // LeakSanitizer cannot run under ptrace; the other sanitizers still do.
            ProcessOptions options;
            if (kSanitizedBuild) {
                const char* asan = std::getenv("ASAN_OPTIONS");
                // The option is added behind the existing ones, so that it wins over an earlier
                // detect_leaks and the rest stay in force.
                options.setEnvironment = {{"ASAN_OPTIONS", std::string(asan ? asan : "") + ":detect_leaks=0"}};
            }
            const ProcessResult run = RunProgram(argv, options);
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_NE(ReadBytes(Dir(c.output)), "earlier");
            // The two inputs and the one output, with no temporary file left over. It holds for
            // the next case because the output is deleted right after.
            EXPECT_EQ(Names(m_folder.Path()), (Names_{"german.csv", "menu.ini", c.output}));
            ::unlink(Dir(c.output).c_str());
        }
    }
}

TEST_F(FaultsTest, ASignalIgnoredAtTheStartStaysIgnored)
{
    // As under nohup: the closed terminal's SIGHUP does not end the run.
    std::string translated;
    WriteLargeIni(Dir("big.ini"), 24 << 20, &translated);
    // An ignored signal stays ignored across exec. The program must look at this before it
    // installs a handler of its own, or the hangup would end the run with 128 + 1 = 129.
    const Process run =
        StartProgram(m_capture, GlossmithArgv({Dir("big.ini"), Dir("german.csv")}), {.ignoredSignals = {SIGHUP}});
    ASSERT_TRUE(WaitForTemporaryOutput(run.pid, m_folder.Path(), "big_german.ini"))
        << "the run ended before the signal";
    kill(run.pid, SIGSTOP);
    // As above: without the temporary file the signal would come too late to prove anything.
    ASSERT_TRUE(HasTemporaryFile(m_folder.Path(), "big_german.ini")) << "the output was complete before the signal";
    kill(run.pid, SIGHUP);
    kill(run.pid, SIGCONT);
    EXPECT_EQ(WaitProcess(run), 0);
    EXPECT_TRUE(ReadBytes(Dir("big_german.ini")) == translated) << "the result is not the complete translation";
    EXPECT_EQ(Names(m_folder.Path()), (Names_{"big.ini", "big_german.ini", "german.csv"}));
}

TEST_F(FaultsTest, AnInputTruncatedWhileItIsReadFailsAndWritesNothing)
{
    WriteLargeIni(Dir("big.ini"), 48 << 20);
    WriteBytes(Dir("big_german.ini"), "earlier output");
    WriteBytes(Dir("big.txt"), "earlier list");
    // A dictionary large enough to be caught while it loads.
    {
        // 300000 rows make a file far larger than the 1 MB that must have been read before the
        // cut.
        std::u16string rows;
        for (int i = 0; i < 300000; ++i)
            rows += u"\"Menu text number " + U16(std::to_string(i)) + u"\",\"Men\u00FCtext\",1,\"\"\r\n";
        WriteBytes(Dir("large.csv"), DictionaryBytes(rows));
    }
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string truncated;
    };
    // The table holds only paths, so menu.ini may be written after it. In each case truncated is
    // the file that is cut, and the error must name that file.
    const Case cases[] = {
        {"INI while translated", {Dir("big.ini"), Dir("german.csv")}, Dir("big.ini")},
        {"INI while harvested", {"--harvest", Dir("big.ini")}, Dir("big.ini")},
        {"dictionary while loaded", {Dir("menu.ini"), Dir("large.csv")}, Dir("large.csv")},
    };
    WriteBytes(Dir("menu.ini"), Utf16Le(u"\"File\"=\"File\"\r\n"));
    for (const Case& c : cases) {
        // One thread and four, as the reading may be divided differently among them; the message
        // has to be the same.
        for (const char* threads : {"1", "4"}) {
            SCOPED_TRACE(std::string(c.name) + ", " + threads + " threads");
            // Kept to restore the file at the end of the round, since the next one needs it at
            // full size again.
            const std::string original = ReadBytes(c.truncated);
            const Names_ before = Names(m_folder.Path());
            const Process run =
                StartProgram(m_capture, GlossmithArgv(c.args), {.setEnvironment = {{"GLOSSMITH_THREADS", threads}}});
            // Waits for more than 1048576 bytes read, so the cut to 4096 bytes falls well behind
            // the reader's position and the rest it expects is gone.
            ASSERT_TRUE(WaitForReadPosition(run.pid, c.truncated, 1 << 20)) << "the run ended before the truncation";
            // Stopped, so the truncation lands while the file is still being read.
            kill(run.pid, SIGSTOP);
            ASSERT_EQ(truncate(c.truncated.c_str(), 4096), 0);
            kill(run.pid, SIGCONT);
            EXPECT_EQ(WaitProcess(run), 1);
            EXPECT_EQ(ReadBytes(run.errPath), "glossmith: " + c.truncated + ": file changed while reading\n");
            // No output may appear either: for the dictionary case a new file beside menu.ini
            // would show here.
            EXPECT_EQ(Names(m_folder.Path()), before);
            EXPECT_EQ(ReadBytes(Dir("big_german.ini")), "earlier output");
            EXPECT_EQ(ReadBytes(Dir("big.txt")), "earlier list");
            WriteBytes(c.truncated, original);
        }
    }
}

TEST_F(FaultsTest, A200MegabyteLineIsHandledWhole)
{
    // One line of 100 million code units without a line feed.
    constexpr std::size_t kUnits = 100'000'000;
    // head replaces the start of the line and decides whether the key is known.
    struct Case {
        const char* name;
        std::u16string head;
        std::string expected; // empty: the output is the input
    };
    const Case cases[] = {
        {"unknown key: copied byte for byte", u"\"Unknown", {}},
        {"known key: rewritten, the rest of the line dropped", u"\"File\"=\"", Utf16Le(u"\"File\"=\"Datei\"\r\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // Two bytes for each unit, 200000000 in all. Only the even bytes are set to 'x', and
            // the zeros between them complete the UTF-16 LE units.
            std::string line(kUnits * 2, '\0');
            for (std::size_t i = 0; i < line.size(); i += 2)
                line[i] = 'x';
            const std::string head = Utf16Le(c.head), tail = Utf16Le(u"\"=\"value\"");
            // Head and tail overwrite as many bytes as they have themselves, so the line keeps its
            // length. The second case thus reads "File"="xxx, then the long run of x, and ends in
            // "="value".
            line.replace(0, head.size(), head);
            line.replace(line.size() - tail.size(), tail.size(), tail);
            WriteBytes(Dir("long.ini"), line);
        }
        const ProcessResult run = RunGlossmith({Dir("long.ini"), Dir("german.csv")});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        // Compared whole but never printed: a message of 200 MB helps nobody.
        const std::string output = ReadBytes(Dir("long_german.ini"));
        // For the known key the output has a line end although the input has none: the rewritten
        // line is "File"="Datei" and a line break.
        const std::string expected = c.expected.empty() ? ReadBytes(Dir("long.ini")) : c.expected;
        EXPECT_TRUE(output == expected) << "output of " << output.size() << " bytes, expected " << expected.size();
    }
    // long.ini still holds the last case here, so its key "File" is the one word expected.
    // Changing the order of the cases would change this result.
    const ProcessResult harvest = RunGlossmith({"--harvest", Dir("long.ini")});
    EXPECT_EQ(harvest.status, 0);
    EXPECT_EQ(ReadBytes(Dir("long.txt")), "File\r\n");
}

TEST_F(FaultsTest, DictionaryUnderAMemoryLimitNeedsRoomForItsRowsOnlyAndAFailureNamesIt)
{
    if (kSanitizedBuild)
        GTEST_SKIP() << "an address-space limit cannot hold a sanitizer's shadow memory";
    // 15 million blank lines (60 MB) and one row: little to keep, so a 200 MB address space
    // is plenty (as ulimit -v 200000).
    {
        std::string bytes = DictionaryBytes(u"");
        const std::string blank = Utf16Le(u"\r\n");
        // Reserved in one step, so the string does not have to be copied to a larger buffer again
        // and again while it grows to 60 MB.
        bytes.reserve(bytes.size() + 15'000'000 * blank.size() + 64);
        for (int i = 0; i < 15'000'000; ++i)
            bytes += blank;
        // The only row comes after all the blank lines, so it is found only if the file is read to
        // its end.
        bytes += Utf16Le(kGermanRows);
        WriteBytes(Dir("blank.csv"), bytes);
    }
    WriteBytes(Dir("menu.ini"), Utf16Le(u"\"&File\"=\"&File\"\r\n"));
    // Threads that cannot be started under the limit leave their work to the others.
    const char* const threadCounts[] = {"1", "8"};
    for (const char* threads : threadCounts) {
        SCOPED_TRACE(std::string(threads) + " threads");
        const ProcessResult run =
            RunGlossmith({Dir("menu.ini"), Dir("blank.csv")},
                         {.addressSpaceLimit = 200'000 * 1024, .setEnvironment = {{"GLOSSMITH_THREADS", threads}}});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(ReadBytes(Dir("menu_blank.ini")), Utf16Le(u"\"&File\"=\"Datei\"\r\n"));
    }

    SCOPED_TRACE("a dictionary too large for the limit: the failure names the dictionary");
    {
        // Most rows are 50 units or 100 bytes long, so the file comes close to 40 MB. Under a
        // limit of 64 MB, which also has to hold the program itself, there is no room to load it.
        std::u16string rows;
        for (int i = 0; i < 400'000; ++i)
            rows += u"\"Menu text number " + U16(std::to_string(i)) + u"\",\"Men\u00FCtext Nummer\",1,\"\"\r\n";
        WriteBytes(Dir("large.csv"), DictionaryBytes(rows));
    }
    const Names_ before = Names(m_folder.Path());
    for (const char* threads : threadCounts) {
        SCOPED_TRACE(std::string(threads) + " threads, too large");
        const ProcessResult tooLarge =
            RunGlossmith({Dir("menu.ini"), Dir("large.csv")},
                         {.addressSpaceLimit = 64 << 20, .setEnvironment = {{"GLOSSMITH_THREADS", threads}}});
        EXPECT_EQ(tooLarge.status, 1);
        // The text is that of ENOMEM, and it comes with the file's name instead of an unhandled
        // std::bad_alloc.
        EXPECT_EQ(tooLarge.err, "glossmith: " + Dir("large.csv") + ": Cannot allocate memory\n");
        EXPECT_EQ(Names(m_folder.Path()), before);
    }
}

TEST_F(FaultsTest, AnXmlEntryOfGigabytesIsRefusedWithoutBeingReadWhole)
{
    if (kSanitizedBuild)
        GTEST_SKIP() << "an address-space limit cannot hold a sanitizer's shadow memory";
    // 2.2 GB inside one entry, a hole in the file (bytes no XML text may hold): looking for the
    // entry's end through all of it would need ten times the limit.
    const std::string head = "<tmx version=\"1.4\"><header srclang=\"en\"/><body>\n<tu><tuv xml:lang=\"en\"><seg>";
    const std::string tail = "</seg></tuv></tu></body></tmx>\n";
    {
        const int fd = ::open(Dir("huge.tmx").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        // Writing the tail this far behind the head leaves a gap that reads as zero bytes and
        // takes up hardly any disk space. The offset is beyond 32 bits, hence off_t.
        const off_t end = static_cast<off_t>(head.size()) + 2'200'000'000;
        ASSERT_EQ(::pwrite(fd, head.data(), head.size(), 0), static_cast<ssize_t>(head.size()));
        ASSERT_EQ(::pwrite(fd, tail.data(), tail.size(), end), static_cast<ssize_t>(tail.size()));
        ::close(fd);
    }
    const Names_ before = Names(m_folder.Path());
    // The limit of about 205 MB is far below the size of the file. The first zero byte stands
    // directly behind <seg>, so the error can be found early.
    const ProcessResult run =
        RunGlossmith({"--convert", Dir("huge.tmx"), Dir("huge.csv")},
                     {.addressSpaceLimit = 200'000 * 1024, .setEnvironment = {{"GLOSSMITH_THREADS", "4"}}});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "glossmith: " + Dir("huge.tmx") + ": line 2: not well-formed (invalid token)\n");
    EXPECT_EQ(Names(m_folder.Path()), before);
}

TEST_F(FaultsTest, RandomBytesAreReadWithoutHarm)
{
    // A fixed seed gives the same bytes in each run of the test, so a failure can be repeated. It
    // must not be zero, because shifting and XOR would then yield only zeros.
    std::uint64_t state = 0x2545F4914F6CDD1DULL;
    // state is captured by reference, so each call continues the sequence and the files differ
    // from one another.
    const auto randomBytes = [&](std::size_t size) {
        std::string bytes(size, '\0');
        for (char& b : bytes) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            b = static_cast<char>(state >> 56);
        }
        return bytes;
    };
    const std::string menu = Utf16Le(u"[Menu]\r\n\"&File\"=\"&File\"\r\n\"Other\"=\"Other\"\r\n");
    WriteBytes(Dir("menu.ini"), menu);

    SCOPED_TRACE("random INI: no key is known, so it is copied exactly");
    // The "R" in front keeps the noise from beginning with a byte order mark by chance.
    const std::string noise = "R" + randomBytes((1 << 20) + 1); // odd size: a trailing byte too
    WriteBytes(Dir("noise.ini"), noise);
    ProcessResult run = RunGlossmith({Dir("noise.ini"), Dir("german.csv")});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(ReadBytes(Dir("noise_german.ini")) == noise);
    run = RunGlossmith({"--harvest", Dir("noise.ini")});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");

    // mark is put before the noise and decides how the dictionary is decoded. "R" is no byte order
    // mark, so that file counts as 8-bit and gets the additional message.
    struct Case {
        const char* name;
        std::string mark;
        bool warned;
    };
    const Case cases[] = {
        {"random 8-bit dictionary", "R", true},
        {"random UTF-16 LE dictionary", "\xFF\xFE", false},
        {"random UTF-16 BE dictionary", "\xFE\xFF", false},
        {"random UTF-8 dictionary", "\xEF\xBB\xBF", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(Dir("noise.csv"), c.mark + randomBytes(1 << 20));
        run = RunGlossmith({Dir("menu.ini"), Dir("noise.csv")});
        // A dictionary without rows is no error: the run goes on and writes its output.
        EXPECT_EQ(run.status, 0);
        // Noise gives no row, which is worth a warning.
        EXPECT_EQ(run.err, (c.warned ? "glossmith: " + Dir("noise.csv") + "Is ANSI File\n" : std::string()) +
                               "glossmith: warning: " + Dir("noise.csv") +
                               ": no row read (is it a dictionary file?)\n");
        // The noise knows none of the keys, so every line is copied unchanged.
        EXPECT_EQ(ReadBytes(Dir("menu_noise.ini")), menu);
    }
}

TEST_F(FaultsTest, PathsThatAreNoRegularFileAreRefusedAtOnce)
{
    WriteBytes(Dir("menu.ini"), Utf16Le(u"\"&File\"=\"&File\"\r\n"));
    mkdir(Dir("folder.ini").c_str(), 0755);
    mkdir(Dir("folder.csv").c_str(), 0755);
    // Opening a fifo for reading normally blocks until there is a writer, and here there is none.
    // A run that did so would hang instead of giving its message.
    ASSERT_EQ(mkfifo(Dir("fifo.ini").c_str(), 0644), 0);
    ASSERT_EQ(mkfifo(Dir("fifo.csv").c_str(), 0644), 0);
    MakeSocket(Dir("socket.ini"));
    MakeSocket(Dir("socket.csv"));
    // gone.ini and gone.csv are never created. The links exist, but following them finds nothing,
    // which is why those cases expect a different text.
    ASSERT_EQ(symlink(Dir("gone.ini").c_str(), Dir("dangling.ini").c_str()), 0);
    ASSERT_EQ(symlink(Dir("gone.csv").c_str(), Dir("dangling.csv").c_str()), 0);
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string err;
    };
    // Folder, fifo, socket and dangling link, each as INI, as dictionary and for --harvest. The
    // other file of a pair is a good one, so the message can only come from the path under test.
    const Case cases[] = {
        {"INI is a folder",
         {Dir("folder.ini"), Dir("german.csv")},
         "glossmith: " + Dir("folder.ini") + ": not a regular file\n"},
        {"INI is a fifo",
         {Dir("fifo.ini"), Dir("german.csv")},
         "glossmith: " + Dir("fifo.ini") + ": not a regular file\n"},
        {"INI is a socket",
         {Dir("socket.ini"), Dir("german.csv")},
         "glossmith: " + Dir("socket.ini") + ": not a regular file\n"},
        {"INI is a dangling link",
         {Dir("dangling.ini"), Dir("german.csv")},
         "glossmith: " + Dir("dangling.ini") + ": No such file or directory\n"},
        {"dictionary is a folder",
         {Dir("menu.ini"), Dir("folder.csv")},
         "glossmith: " + Dir("folder.csv") + ": not a regular file\n"},
        {"dictionary is a fifo",
         {Dir("menu.ini"), Dir("fifo.csv")},
         "glossmith: " + Dir("fifo.csv") + ": not a regular file\n"},
        {"dictionary is a socket",
         {Dir("menu.ini"), Dir("socket.csv")},
         "glossmith: " + Dir("socket.csv") + ": not a regular file\n"},
        {"dictionary is a dangling link",
         {Dir("menu.ini"), Dir("dangling.csv")},
         "glossmith: " + Dir("dangling.csv") + ": No such file or directory\n"},
        {"harvest of a folder",
         {"--harvest", Dir("folder.ini")},
         "glossmith: " + Dir("folder.ini") + ": not a regular file\n"},
        {"harvest of a fifo",
         {"--harvest", Dir("fifo.ini")},
         "glossmith: " + Dir("fifo.ini") + ": not a regular file\n"},
        {"harvest of a socket",
         {"--harvest", Dir("socket.ini")},
         "glossmith: " + Dir("socket.ini") + ": not a regular file\n"},
        {"harvest of a dangling link",
         {"--harvest", Dir("dangling.ini")},
         "glossmith: " + Dir("dangling.ini") + ": No such file or directory\n"},
    };
    // Taken after the folders, fifos, sockets and links are made, since they belong to the
    // expected list.
    const Names_ before = Names(m_folder.Path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProcessResult run = RunGlossmith(c.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(Names(m_folder.Path()), before);
    }
}

TEST_F(FaultsTest, OutputsThatAreNoRegularFileAreRefusedOrWrittenThrough)
{
    // Three INIs, because each output name can be occupied by one kind of file only: a_german.ini
    // is a folder, b_german.ini a fifo, and c_german.ini later a link.
    WriteBytes(Dir("a.ini"), Utf16Le(u"\"&File\"=\"&File\"\r\n"));
    WriteBytes(Dir("b.ini"), Utf16Le(u"\"&File\"=\"&File\"\r\n"));
    WriteBytes(Dir("c.ini"), Utf16Le(u"\"&File\"=\"&File\"\r\n"));
    mkdir(Dir("a_german.ini").c_str(), 0755);
    ASSERT_EQ(mkfifo(Dir("b_german.ini").c_str(), 0644), 0);
    ASSERT_EQ(mkfifo(Dir("a.txt").c_str(), 0644), 0);
    MakeSocket(Dir("b.txt"));
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string err;
    };
    // A folder in the place of an output is reported as "Is a directory", whereas a folder given
    // as an input is "not a regular file".
    const Case cases[] = {
        {"translated INI is a folder",
         {Dir("a.ini"), Dir("german.csv")},
         "glossmith: " + Dir("a_german.ini") + ": Is a directory\n"},
        {"translated INI is a fifo",
         {Dir("b.ini"), Dir("german.csv")},
         "glossmith: " + Dir("b_german.ini") + ": not a regular file\n"},
        {"word list is a fifo", {"--harvest", Dir("a.ini")}, "glossmith: " + Dir("a.txt") + ": not a regular file\n"},
        {"word list is a socket", {"--harvest", Dir("b.ini")}, "glossmith: " + Dir("b.txt") + ": not a regular file\n"},
    };
    const Names_ before = Names(m_folder.Path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProcessResult run = RunGlossmith(c.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, c.err);
        // The folder, fifos and socket must still be there, neither replaced by an output nor
        // accompanied by a temporary file.
        EXPECT_EQ(Names(m_folder.Path()), before);
    }

    SCOPED_TRACE("a dangling link as the output: its target is created, the link stays");
    // Created only after the loop, whose comparisons of names would otherwise fail.
    ASSERT_EQ(symlink(Dir("made.ini").c_str(), Dir("c_german.ini").c_str()), 0);
    const ProcessResult run = RunGlossmith({Dir("c.ini"), Dir("german.csv")});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    struct stat info {};
    // lstat describes the link itself; stat would follow it to made.ini and could not tell whether
    // the link had been replaced by a file.
    ASSERT_EQ(lstat(Dir("c_german.ini").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(ReadBytes(Dir("made.ini")), Utf16Le(u"\"&File\"=\"Datei\"\r\n"));
}

} // namespace

/*
 * Writes files into temporary folders and checks what comes back through the line readers and the
 * atomic output file, down to the exact error texts. The readers pull their bytes from an
 * InputFile, so the helper that reads a file in two ways opens it twice. Output goes to a
 * temporary file beside the target and takes the target's name at Commit; without Commit the
 * target stays as it was. Size limits, fatal signals and missing rights concern a whole process,
 * so those tests do that work in a child and inspect the folder from the parent.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/TestFiles.h"
#include "tests/support/TestProcess.h"
#include "text/AnsiLineReader.h"
#include "text/AtomicOutputFile.h"
#include "text/FileError.h"
#include "text/InputFile.h"
#include "text/TemporaryFiles.h"
#include "text/Text.h"
#include "text/Utf16LineReader.h"

namespace {

// Reads the file once with ReadLine and once with ReadLineView and expects the same lines and the
// same odd byte state, so each test that calls it covers both ways. The lines keep their line
// feed.
std::vector<std::u16string> Utf16Lines(const std::string& path, bool bigEndian = false, std::string* odd = nullptr)
{
    InputFile file(DecodeUtf8Lossless(path));
    Utf16LineReader reader(file, bigEndian);
    std::vector<std::u16string> lines;
    // Not empty at the start, so that the check after the loop proves that the call which returns
    // false clears the line, even for an empty file where the loop body never runs.
    std::u16string line = u"stale";
    while (reader.ReadLine(line))
        lines.push_back(line);
    EXPECT_TRUE(line.empty());
    // A string of one byte or of none: an odd byte of value zero gives "\0"s with size 1, which
    // differs from the empty string for no odd byte.
    if (odd)
        *odd = reader.HasOddTrailingByte() ? std::string(1, static_cast<char>(reader.OddTrailingByte())) : "";
    // ReadLineView gives the same lines.
    InputFile again(DecodeUtf8Lossless(path));
    Utf16LineReader viewer(again, bigEndian);
    std::vector<std::u16string> viewed;
    // The view is copied into a string before the next call, so nothing here depends on how long
    // the reader keeps its units in place.
    std::u16string_view view;
    while (viewer.ReadLineView(view))
        viewed.push_back(std::u16string(view));
    EXPECT_TRUE(viewed == lines);
    EXPECT_EQ(viewer.HasOddTrailingByte(), reader.HasOddTrailingByte());
    return lines;
}

// Unlike the UTF-16 lines, these come without their line ends, so a final line feed leaves no
// trace in the result.
std::vector<std::u16string> AnsiLines(const std::string& path)
{
    InputFile file(DecodeUtf8Lossless(path));
    AnsiLineReader reader(file);
    std::vector<std::u16string> lines;
    std::u16string line;
    while (reader.ReadLine(line))
        lines.push_back(line);
    return lines;
}

// The permission bits with setuid, setgid and sticky, without the file type. A failed stat gives
// 0, which matches none of the modes expected here. It follows links, so a link gives the mode of
// its target.
mode_t ModeOf(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

} // namespace

using Lines = std::vector<std::u16string>;
using namespace std::string_literals;

TEST(Utf16LineReader, SplitsAfterLineFeedOnly)
{
    TempFolder dir;
    const std::u16string nul(1, u'\0');
    // A final line feed ends its line and opens no empty one: "a\n" is one line, and "\n\n" is
    // two. A carriage return is ordinary text, with or without a line feed after it.
    struct Case {
        std::u16string text;
        Lines lines;
    } cases[] = {
        {u"", {}},
        {u"a", {u"a"}},
        {u"a\n", {u"a\n"}},
        {u"a\r\nb\r\n", {u"a\r\n", u"b\r\n"}},
        {u"\n\n", {u"\n", u"\n"}},
        {u"no final\nline feed", {u"no final\n", u"line feed"}},
        {u"a" + nul + u"b\n" + nul, {u"a" + nul + u"b\n", nul}},
        // Units holding a 0x0A byte that are not U+000A.
        {u"\u0A0A\u010A\u0A00x\n", {u"\u0A0A\u010A\u0A00x\n"}},
        {u"\uFEFFkey\r", {u"\uFEFFkey\r"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        WriteBytes(dir / "le", Utf16Le(c.text));
        std::string odd;
        EXPECT_EQ(Utf16Lines(dir / "le", false, &odd), c.lines);
        EXPECT_EQ(odd, "");
        // The same text with its bytes swapped. U+010A is 0A 01 in little endian and 01 0A here,
        // so a search for the byte 0A has to check the other byte of the unit as well.
        WriteBytes(dir / "be", Utf16Be(c.text));
        EXPECT_EQ(Utf16Lines(dir / "be", true), c.lines);
    }
}

TEST(Utf16LineReader, LinesLongerThanTheBufferComeWhole)
{
    TempFolder dir;
    std::u16string longLine;
    // About 2 MB in UTF-16, several times the 256 KiB buffer. The changing letters would show a
    // piece that is lost, repeated or out of order when the line is put together.
    for (int i = 0; i < 1'000'003; ++i)
        longLine += static_cast<char16_t>(u'a' + i % 26);
    const std::u16string text = u"short\n" + longLine + u"\n" + longLine;
    WriteBytes(dir / "f", Utf16Le(text));
    const Lines expected = {u"short\n", longLine + u"\n", longLine};
    // Compared inside EXPECT_TRUE, so that a failure does not print lines of a million units.
    EXPECT_TRUE(Utf16Lines(dir / "f") == expected);
    WriteBytes(dir / "f", Utf16Be(text));
    EXPECT_TRUE(Utf16Lines(dir / "f", true) == expected);
}

TEST(Utf16LineReader, OddTrailingByteIsKeptApart)
{
    TempFolder dir;
    // In the first row five bytes make the units a and line feed, and 7F is left over. It must not
    // become half of a unit or a line of its own: a file of the single byte FF has no lines at
    // all. The s suffix keeps the NULs in the literals.
    struct Case {
        std::string bytes;
        Lines lines;
        std::string odd;
    } cases[] = {
        {"a\0\n\0\x7F"s, {u"a\n"}, "\x7F"},
        {"a\0b\0\0"s, {u"ab"}, "\0"s},
        {"\xFF", {}, "\xFF"},
    };
    for (const Case& c : cases) {
        WriteBytes(dir / "f", c.bytes);
        std::string odd;
        EXPECT_EQ(Utf16Lines(dir / "f", false, &odd), c.lines);
        EXPECT_EQ(odd, c.odd);
    }
    // An odd byte exactly at a buffer boundary.
    std::string big = Utf16Le(std::u16string(256 * 1024 / 2 - 1, u'x') + u"\n") + "Z";
    // The line has 131,071 x and a line feed, 131,072 units or 262,144 bytes, which is exactly 256
    // KiB. The Z is thus alone in the next fill of the buffer, with no byte to pair with.
    WriteBytes(dir / "f", big);
    std::string odd;
    const Lines lines = Utf16Lines(dir / "f", false, &odd);
    // An ASSERT, because the next check reads lines[0], which must not happen on an empty list.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].size(), 256u * 1024 / 2);
    EXPECT_EQ(odd, "Z");
}

TEST(AnsiLineReader, WindowsTextModeRules)
{
    TempFolder dir;
    // Just the CR right before a line feed goes with it, so "a\r\r\n" keeps its first CR. The byte
    // 1A ends the text wherever it stands, and after a line feed it adds no empty line. Its
    // literal is split because the hex escape would otherwise take in the c and d that follow.
    struct Case {
        std::string bytes;
        Lines lines;
    } cases[] = {
        {"", {}},
        {"a\r\nb\nc", {u"a", u"b", u"c"}},
        {"a\r\n", {u"a"}},
        {"\n\r\n", {u"", u""}},
        {"lone\rcr\r\n", {u"lone\rcr"}},
        {"a\r\r\n", {u"a\r"}},
        {"caf\xE9 \x80\xFF\n", {u"caf\u00E9 \u20AC\u00FF"}},
        {"ab\x1A"
         "cd\nef\n",
         {u"ab"}},
        {"ab\n\x1A\n", {u"ab"}},
        {"a\0b\n"s, {u"a\0b"s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        WriteBytes(dir / "f", c.bytes);
        EXPECT_EQ(AnsiLines(dir / "f"), c.lines);
    }
    // Longer than the reader's 256 KiB buffer, so each line has to be joined from several fills,
    // once with a line end and once cut off by the end of the file.
    std::string longLine(600'000, 'q');
    WriteBytes(dir / "f", longLine + "\r\n" + longLine);
    const Lines expected = {DecodeUtf8Lossless(longLine), DecodeUtf8Lossless(longLine)};
    EXPECT_TRUE(AnsiLines(dir / "f") == expected);
}

TEST(AnsiLineReader, Utf8WhenTheWholeTextIsWellFormedElseWindows1252)
{
    TempFolder dir;
    using Encoding = AnsiLineReader::Encoding;
    // Past the reader's buffer and past one piece of the look ahead (256 KiB each).
    const std::string far(300 * 1024, 'f');
    const std::u16string farText(far.begin(), far.end());
    // Places a character across the buffer's end: the first line takes 3 bytes and this one
    // 262,139, together 262,142. The first euro sign is E2 82 AC, so two of its bytes are the last
    // in a buffer of 262,144 and AC is the first of the next.
    const std::string nearBuffer(256 * 1024 - 5, 'n');
    const std::u16string nearText(nearBuffer.begin(), nearBuffer.end());
    // The encoding is one choice for the whole text up to 1A or the end. A single stray E9 after
    // 300 KiB therefore changes the first line too: C3 A9 is then read as two Windows-1252
    // characters instead of one é. The five bytes that Windows-1252 leaves undefined, such as 81,
    // become the code points of the same number.
    struct Case {
        const char* name;
        std::string bytes;
        Lines lines;
        Encoding encoding;
    } cases[] = {
        {"ASCII", "a\r\nb", {u"a", u"b"}, Encoding::Ascii},
        {"UTF-8", "caf\xC3\xA9\r\n\xE2\x80\x99\xF0\x9F\x98\x80\n", {u"caf\u00E9", u"\u2019\U0001F600"}, Encoding::Utf8},
        {"Windows-1252",
         "caf\xE9\n\x92\x81\x8D\x8F\x90\x9D",
         {u"caf\u00E9", u"\u2019\u0081\u008D\u008F\u0090\u009D"},
         Encoding::Windows1252},
        {"UTF-8 first, a stray byte far on",
         "\xC3\xA9\n" + far + "\n\xE9\n",
         {u"\u00C3\u00A9", farText, u"\u00E9"},
         Encoding::Windows1252},
        {"a stray byte after 0x1A does not count",
         "\xC3\xA9\n" + far + "\x1A\xE9",
         {u"\u00E9", farText},
         Encoding::Utf8},
        {"a sequence cut by 0x1A", "ok\n\xC3\x1A\xA9", {u"ok", u"\u00C3"}, Encoding::Windows1252},
        {"a sequence cut by the end", "\xC3\xA9\n\xE2\x82", {u"\u00C3\u00A9", u"\u00E2\u201A"}, Encoding::Windows1252},
        {"an encoded surrogate", "\xED\xA0\x80", {u"\u00ED\u00A0\u20AC"}, Encoding::Windows1252},
        {"an overlong form", "\xC0\xAF", {u"\u00C0\u00AF"}, Encoding::Windows1252},
        {"sequences across the reader's buffer",
         "\xC3\xA9\n" + nearBuffer + "\xE2\x82\xAC\xE2\x82\xAC",
         {u"\u00E9", nearText + u"\u20AC\u20AC"},
         Encoding::Utf8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(dir / "f", c.bytes);
        InputFile file(DecodeUtf8Lossless(dir / "f"));
        AnsiLineReader reader(file);
        Lines lines;
        std::u16string line;
        while (reader.ReadLine(line))
            lines.push_back(line);
        EXPECT_TRUE(lines == c.lines);
        EXPECT_EQ(reader.TextEncoding(), c.encoding);
        // Each byte is read once: the look ahead is not counted as read.
        EXPECT_EQ(file.Consumed(), file.SizeAtOpen());
    }
}

TEST(InputFile, RefusesWhatIsNotARegularFile)
{
    TempFolder dir;
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    ::mkdir((dir / "folder").c_str(), 0700);
    // The link text is relative and is resolved from the folder that holds the link, not from the
    // working folder, so the tests run from anywhere.
    ASSERT_EQ(::symlink("folder", (dir / "link").c_str()), 0);
    MakeSocket(dir / "socket");
    ASSERT_EQ(::symlink("socket", (dir / "socket-link").c_str()), 0);
    // A link is judged by what it leads to, and the error names the path that was asked for, not
    // the target of the link.
    struct Case {
        std::string name, message;
    } cases[] = {
        {"folder", "folder: not a regular file"},
        {"link", "link: not a regular file"},
        {"fifo", "fifo: not a regular file"}, // refused without waiting for a writer
        {"socket", "socket: not a regular file"},
        {"socket-link", "socket-link: not a regular file"},
        {"missing", "missing: No such file or directory"},
        {"missing/x", "missing/x: No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The messages start with the name, so joining them to the folder gives the full path, a
        // colon and the reason. The two checks after the loop have paths outside this folder and
        // spell theirs out.
        EXPECT_EQ(What([&] { InputFile file(U16(dir / c.name)); }), dir / c.message);
    }
    EXPECT_EQ(What([&] { InputFile file(u"/dev/null"); }), "/dev/null: not a regular file");
    EXPECT_EQ(What([&] { InputFile file(u""); }), ": No such file or directory");
}

TEST(InputFile, ReadsAReadOnlyFileAndNamesWithAnyBytes)
{
    TempFolder dir;
    // The E9 is followed by a space, so it is no UTF-8 sequence. The name has to pass through
    // UTF-16 and back without losing that byte, or the open would look for another file.
    const std::string name = "caf\xC3\xA9 \xE9 x.ini"; // UTF-8 plus an invalid byte
    WriteBytes(dir / name, "content");
    ::chmod((dir / name).c_str(), 0444);
    InputFile file(U16(dir / name));
    char buffer[16];
    // ReadFull asks for 16 bytes and returns 7: a short count means the end of the file, not an
    // error. A Read after that gives 0.
    EXPECT_EQ(file.ReadFull(buffer, sizeof buffer), 7u);
    EXPECT_EQ(std::string(buffer, 7), "content");
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 0u);
    EXPECT_EQ(file.SizeAtOpen(), 7u);
    // Back to the first byte on the same open file, so the next read starts with "con" again.
    // ReadFull then stops at the three bytes asked for.
    file.Rewind();
    EXPECT_EQ(file.ReadFull(buffer, 3), 3u);
    EXPECT_EQ(std::string(buffer, 3), "con");
}

TEST(InputFile, UnreadableFileGivesTheSystemsReason)
{
    // Run as an unprivileged user when the tests run as root, who may read anything.
    TempFolder dir;
    ::chmod(dir.Path().c_str(), 0755);
    // The folder was opened to everybody before this, so the child can reach the file and the
    // denial comes from the file's own mode of 0.
    WriteBytes(dir / "secret", "x");
    ::chmod((dir / "secret").c_str(), 0);
    // The second argument asks for the unprivileged user. The message comes back from the child as
    // a string, since an exception cannot cross processes.
    const std::string result = RunInChild([&] { return What([&] { InputFile file(U16(dir / "secret")); }); }, true);
    EXPECT_EQ(result, dir / "secret: Permission denied");
}

TEST(InputFile, FileThatShrinksWhileReadIsAnError)
{
    TempFolder dir;
    WriteBytes(dir / "f", std::string(1000, 'x'));
    // The size of 1000 is taken here, before the truncation, and later reads are measured against
    // it.
    InputFile file(U16(dir / "f"));
    ASSERT_EQ(::truncate((dir / "f").c_str(), 10), 0);
    char buffer[4096];
    // The 10 bytes still there are given out first. The next read finds the end 990 bytes early
    // and throws, where a return of 0 would make a cut file look complete.
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 10u);
    EXPECT_EQ(What([&] { file.Read(buffer, sizeof buffer); }), dir / "f: file changed while reading");
}

TEST(InputFile, FileThatGrowsIsReadToItsEnd)
{
    TempFolder dir;
    WriteBytes(dir / "f", "abc");
    InputFile file(U16(dir / "f"));
    WriteBytes(dir / "f.new", "abcdef");
    {
        // Appends behind the open reader, which noted a size of 3. The read must give 6 bytes, so
        // the noted size is no upper limit.
        const int fd = ::open((dir / "f").c_str(), O_WRONLY | O_APPEND);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "def", 3), 3);
        ::close(fd);
    }
    char buffer[16];
    EXPECT_EQ(file.ReadFull(buffer, sizeof buffer), 6u);
    EXPECT_EQ(std::string(buffer, 6), "abcdef");
}

TEST(AtomicOutputFile, WritesAndReplacesOnlyOnCommit)
{
    TempFolder dir;
    // The mode of a new file depends on the umask, which belongs to the process. With 022 the
    // usual 0666 becomes 0644, whatever the caller's setting; it is put back after the block for
    // the other tests.
    const mode_t oldMask = ::umask(022);
    {
        AtomicOutputFile out(U16(dir / "new.ini"));
        // U+FEFF goes out as FF FE, so the text is little endian. The raw byte 01 after it follows
        // directly, with no padding to a full unit.
        out.WriteUtf16(u"\uFEFFab");
        out.Write("\x01", 1);
        EXPECT_FALSE(Exists(dir / "new.ini"));
        out.Commit();
        EXPECT_EQ(out.TargetPath(), U16(dir / "new.ini"));
    }
    ::umask(oldMask);
    // The literal is split after FE because a is a hex digit and would be taken into the escape.
    EXPECT_EQ(ReadBytes(dir / "new.ini"),
              "\xFF\xFE"
              "a\0b\0\x01"s);
    EXPECT_EQ(ModeOf(dir / "new.ini"), 0644u);
    EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{"new.ini"}));

    // Without Commit the target stays as it was and the temporary file goes.
    WriteBytes(dir / "old.ini", "old");
    {
        AtomicOutputFile out(U16(dir / "old.ini"));
        out.Write("new", 3);
        // Taken while the output is still open. The temporary file is in the target's own folder,
        // which keeps the rename within one file system; the end of the block removes it.
        const std::set<std::string> names = Names(dir.Path());
        EXPECT_TRUE(std::any_of(names.begin(), names.end(),
                                [](const std::string& name) { return name.find(".old.ini.") != std::string::npos; }));
    }
    EXPECT_EQ(ReadBytes(dir / "old.ini"), "old");
    EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{"new.ini", "old.ini"}));
}

TEST(AtomicOutputFile, LargeWritesPassTheBuffer)
{
    TempFolder dir;
    std::string expected;
    {
        AtomicOutputFile out(U16(dir / "big"));
        for (int i = 0; i < 50; ++i) {
            // The sizes run from 0 for the first piece through 37,001 up to several hundred
            // thousand bytes: i = 18 gives 666,018, and i = 19 wraps to 3,019. Small pieces
            // collect in the buffer, while others exceed its 256 KB, and the letter shows a piece
            // out of order.
            const std::string piece(static_cast<std::size_t>(i) * 37'001 % 700'000, static_cast<char>('a' + i % 26));
            out.Write(piece.data(), piece.size());
            expected += piece;
        }
        out.Commit();
    }
    EXPECT_TRUE(ReadBytes(dir / "big") == expected);
}

TEST(AtomicOutputFile, EmptyPartsAtAnyFillOfTheBuffer)
{
    // Empty views (whose data() may be null) beside parts that fit the room left, fill it
    // exactly, or are longer than the whole buffer (256 KB): nothing of them is written.
    TempFolder dir;
    const std::u16string_view none;
    // In bytes small is 200, large 600,000 and room 262,000. After small, 200 + 262,000 is
    // 262,200, just past the 262,144 of the buffer, so the first room no longer fits in the space
    // left.
    const std::u16string small(100, u's'), large(300'000, u'L'), room(131'000, u'r');
    std::u16string expected;
    {
        AtomicOutputFile out(U16(dir / "parts"));
        // Writes the parts in one call and adds the same parts to the expected text, so the two
        // cannot drift apart when a call is added.
        const auto write = [&](std::initializer_list<std::u16string_view> parts) {
            out.WriteUtf16(parts);
            for (const std::u16string_view part : parts)
                expected += part;
        };
        out.Write(nullptr, 0);
        write({none, small, none});
        write({none, room, none, room, none}); // past the room left: one part after the other
        write({none, large, none});
        out.WriteUtf16(none);
        write({none});
        write({small, none, large});
        out.Write(nullptr, 0);
        out.Commit();
    }
    EXPECT_TRUE(ReadBytes(dir / "parts") == Utf16Le(expected));
}

TEST(AtomicOutputFile, KeepsTheModeOfTheTarget)
{
    TempFolder dir;
    WriteBytes(dir / "f", "old");
    ::chmod((dir / "f").c_str(), 0604);
    // The mode 0604 is not what the common umask of 022 gives a new file, so finding it afterwards
    // shows that it was taken from the old target.
    AtomicOutputFile out(U16(dir / "f"));
    out.Write("new", 3);
    out.Commit();
    // The output object still exists here: Commit alone has put the content and the mode in place,
    // not the destructor.
    EXPECT_EQ(ReadBytes(dir / "f"), "new");
    EXPECT_EQ(ModeOf(dir / "f"), 0604u);
}

TEST(AtomicOutputFile, WritesThroughALink)
{
    TempFolder dir;
    ::mkdir((dir / "real").c_str(), 0700);
    WriteBytes(dir / "real/target.csv", "old");
    ASSERT_EQ(::symlink("real/target.csv", (dir / "link.csv").c_str()), 0);
    // A chain of two links, both of which must be followed before the folder for the temporary
    // file is known. The next link ends at a name that does not exist yet but whose folder does.
    ASSERT_EQ(::symlink("link.csv", (dir / "link2.csv").c_str()), 0);
    ASSERT_EQ(::symlink("real/absent.csv", (dir / "dangling.csv").c_str()), 0);
    for (const char* name : {"link.csv", "link2.csv"}) {
        AtomicOutputFile out(U16(dir / name));
        // The content is the link's own name, so the second round cannot pass on what the first
        // one left in the shared target.
        out.Write(name, std::strlen(name));
        out.Commit();
        EXPECT_EQ(ReadBytes(dir / "real/target.csv"), name);
    }
    {
        AtomicOutputFile out(U16(dir / "dangling.csv"));
        out.Write("made", 4);
        out.Commit();
    }
    EXPECT_EQ(ReadBytes(dir / "real/absent.csv"), "made");
    struct stat st {};
    for (const char* name : {"link.csv", "link2.csv", "dangling.csv"}) {
        // lstat looks at the link itself. A rename onto the link's name would have put a regular
        // file there and left the real target with its old content.
        ASSERT_EQ(::lstat((dir / name).c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << name;
    }
    EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{"dangling.csv", "link.csv", "link2.csv", "real"}));
}

TEST(AtomicOutputFile, RefusesTargetsTheOpenWouldRefuse)
{
    TempFolder dir;
    ::mkdir((dir / "folder").c_str(), 0700);
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("loop", (dir / "loop").c_str()), 0);
    // The constructor must refuse these before anything is written, as a rename would replace a
    // fifo without complaint. The names checked at the end show that a refused output leaves
    // nothing in the folder.
    struct Case {
        std::string name, message;
    } cases[] = {
        {"folder", "folder: Is a directory"},
        {"folder/", "folder/: Is a directory"},
        {"fifo", "fifo: not a regular file"},
        {"missing/x.ini", "missing/x.ini: No such file or directory"},
        {"loop", "loop: Too many levels of symbolic links"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(What([&] { AtomicOutputFile out(U16(dir / c.name)); }), dir / c.message);
    }
    EXPECT_EQ(What([&] { AtomicOutputFile out(u""); }), ": No such file or directory");
    EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{"fifo", "folder", "loop"}));
}

TEST(AtomicOutputFile, FailedWriteLeavesTheTargetAndNoTemporaryFile)
{
    TempFolder dir;
    WriteBytes(dir / "out.ini", "precious");
    // A file size limit with SIGXFSZ ignored makes write() fail with EFBIG half-way.
    const std::string result = RunInChild(
        [&] {
            // The default action of SIGXFSZ would end the process at the limit. The setting and
            // the limit apply to the whole process, which is why this runs in a child.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{4096, 4096};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            AtomicOutputFile out(U16(dir / "out.ini"));
            // A million bytes in chunks of 1000, well past the 256 KB buffer, so the error comes
            // out of a Write in the loop and does not wait for Commit.
            const std::string written = What([&] {
                const std::string chunk(1000, 'x');
                for (int i = 0; i < 1000; ++i)
                    out.Write(chunk.data(), chunk.size());
            });
            // The output is incomplete: it can never be committed.
            return written + "|" + What([&] { out.Commit(); }) + "|" + What([&] { out.Write("x", 1); });
        },
        false);
    const std::string efbig = dir / "out.ini: File too large";
    // Three times the same message: the output keeps its first failure, and both the Commit and
    // the later one-byte Write report it again.
    EXPECT_EQ(result, efbig + "|" + efbig + "|" + efbig);
    EXPECT_EQ(ReadBytes(dir / "out.ini"), "precious");
    EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{"out.ini"}));
}

TEST(AtomicOutputFile, FolderOrTargetTheUserMayNotWrite)
{
    // Run as an unprivileged user when the tests run as root, who may write anything.
    TempFolder dir;
    WriteBytes(dir / "theirs.ini", "theirs");
    ::chmod((dir / "theirs.ini").c_str(), 0444);
    ::chmod(dir.Path().c_str(), 0555);
    // The constructor already fails in both cases. The folder's mode of 0555 lets the child enter
    // it but create nothing, and the existing target is read-only as well.
    const std::string result = RunInChild(
        [&] {
            return What([&] { AtomicOutputFile out(U16(dir / "new.ini")); }) + "|" +
                   What([&] { AtomicOutputFile out(U16(dir / "theirs.ini")); });
        },
        true);
    EXPECT_EQ(result, dir / "new.ini: Permission denied" + "|" + dir / "theirs.ini: Permission denied");
    EXPECT_EQ(ReadBytes(dir / "theirs.ini"), "theirs");
    EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{"theirs.ini"}));
}

TEST(AtomicOutputFile, ASignalDuringTheRenameEndsARunWhoseOutputIsInPlaceWithItsOwnStatus)
{
    // The hook sends the signal while the rename holds the signals back: as one that arrives
    // during a slow rename, it would be delivered the moment they are let through.
    struct Case {
        const char* name;
        bool keepHeld; // the command line's way
        int signal;
        int status;
    };
    // After the rename the output is complete. The command line way therefore ends with the run's
    // own status 0, while the window way dies of the signal and shows 128 + 15 = 143.
    const Case cases[] = {
        {"command line, SIGTERM", true, SIGTERM, 0},        {"command line, Ctrl+C", true, SIGINT, 0},
        {"command line, SIGHUP", true, SIGHUP, 0},          {"command line, SIGPIPE", true, SIGPIPE, 0},
        {"window, SIGTERM", false, SIGTERM, 128 + SIGTERM},
    };
    // Static, because the hook is a lambda without captures and can read this but no local
    // variable. The child gets its value as set just before the start.
    static int s_signal = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The child's capture has a folder of its own, so the check of the names in dir sees just
        // the output and a possible leftover.
        TempFolder dir, capture;
        WriteBytes(dir / "out.ini", "earlier");
        s_signal = c.signal;
        const Process child = StartChild(capture, [&] {
            // Both settings come before the output is opened and committed, as they decide what
            // happens to a signal that is held back during the rename.
            RemoveTemporaryFilesOnSignals();
            if (c.keepHeld)
                KeepSignalsHeldOnceAnOutputIsInPlace();
            AtomicOutputFile::SetAfterRenameForTests([] { ::kill(::getpid(), s_signal); });
            AtomicOutputFile out(U16(dir / "out.ini"));
            out.Write("new", 3);
            out.Commit();
            // What a run does after its output: a last line, then the exit.
            std::fputs("done\n", stderr);
            return 0;
        });
        EXPECT_EQ(WaitProcess(child), c.status);
        // The new content is expected in the window case too: the signal comes after the rename,
        // so it ends the run but no longer the output.
        EXPECT_EQ(ReadBytes(dir / "out.ini"), "new");
        EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{"out.ini"}));
    }
}

TEST(AtomicOutputFile, TargetsAtTheLengthLimitsOfAPathAndAName)
{
    // The temporary name is made in the folder's descriptor: it fits wherever the target does.
    TempFolder dir;
    constexpr std::size_t kPathMax = 4095; // PATH_MAX less its NUL
    struct Case {
        std::size_t pathLength;
        std::size_t nameLength;
    };
    // With a target of 4,088 bytes a longer temporary name in the same folder would pass 4,095 as
    // a full path. A name of 255 bytes is at the limit for one name, so there the temporary name
    // has to be shortened even on a path of 300.
    const Case cases[] = {{4088, 10}, {4091, 10}, {kPathMax, 10}, {kPathMax, 1}, {kPathMax, 255}, {300, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pathLength) + " bytes, name of " + std::to_string(c.nameLength));
        const std::string folder = FoldersForPathOfLength(dir.Path(), c.pathLength, c.nameLength);
        const std::string name(c.nameLength, 'n');
        std::string target = folder;
        target.push_back('/');
        target += name;
        // Guards the test's own arithmetic: for 4,088 and 10 the folder takes 4,077 bytes, then
        // come the slash and the name.
        ASSERT_EQ(target.size(), c.pathLength);
        WriteBytes(target, "old");
        {
            AtomicOutputFile out(U16(target));
            out.Write("new", 3);
            out.Commit();
        }
        EXPECT_EQ(ReadBytes(target), "new");
        EXPECT_EQ(Names(folder), (std::set<std::string>{name}));
        // Without Commit the shortened temporary file goes too.
        {
            AtomicOutputFile out(U16(target));
            out.Write("lost", 4);
        }
        EXPECT_EQ(ReadBytes(target), "new");
        EXPECT_EQ(Names(folder), (std::set<std::string>{name}));
    }
}

TEST(RefuseIfSameFile, SameFileUnderAnyName)
{
    TempFolder dir;
    WriteBytes(dir / "in.ini", "x");
    WriteBytes(dir / "other.ini", "y");
    ASSERT_EQ(::symlink("in.ini", (dir / "link.ini").c_str()), 0);
    // A hard link shares no path with the input, yet it is the same file, so a comparison of
    // resolved names would miss it.
    ASSERT_EQ(::link((dir / "in.ini").c_str(), (dir / "hard.ini").c_str()), 0);
    InputFile in(U16(dir / "in.ini"));
    InputFile other(U16(dir / "other.ini"));
    struct Case {
        std::string name, message;
    } cases[] = {
        {"in.ini", dir / "in.ini: same file as an input"},
        {"link.ini", dir / "link.ini: same file as an input"},
        {"hard.ini", dir / "hard.ini: same file as an input"},
        {"./in.ini", dir / "./in.ini: same file as an input"},
        {"new.ini", "no error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The matching input is the second in the list, so a check of the first identity alone
        // would fail here. A target that does not exist yet is the same as no input and passes.
        EXPECT_EQ(What([&] { RefuseIfSameFile(U16(dir / c.name), {other.Identity(), in.Identity()}); }), c.message);
    }
    EXPECT_EQ(What([&] { RefuseIfSameFile(U16(dir / "other.ini"), {in.Identity()}); }), "no error");
}

TEST(InputFileProgress, AScopeHearsOfEveryReadOnItsThreadAndCanStopTheWork)
{
    TempFolder folder;
    const std::string path = folder / "data.bin";
    WriteBytes(path, std::string(10000, 'x'));
    std::vector<std::uint64_t> seen;
    {
        InputFile::ProgressScope scope([&](const InputFile& file, std::uint64_t consumed) {
            EXPECT_EQ(file.SizeAtOpen(), 10000u);
            seen.push_back(consumed);
        });
        InputFile file(U16(path));
        char buffer[4096];
        while (file.Read(buffer, sizeof buffer) > 0) {}
    }
    // Reads of 4096, 4096 and 1808 bytes give the first three totals. The last read returns 0 but
    // is reported as well, so the total of 10,000 comes twice.
    EXPECT_EQ(seen, (std::vector<std::uint64_t>{4096, 8192, 10000, 10000}));
    // Gone with its scope: no more calls.
    {
        InputFile file(U16(path));
        char buffer[16];
        file.Read(buffer, sizeof buffer);
    }
    EXPECT_EQ(seen.size(), 4u);
    // A callback that throws ends the read with its exception; the outer scope comes back.
    struct Stop {};
    int outer = 0;
    InputFile::ProgressScope outerScope([&](const InputFile&, std::uint64_t) { ++outer; });
    {
        // The inner scope takes the place of the outer one while it lives. The read that throws
        // must not reach the outer count.
        InputFile::ProgressScope stopping([](const InputFile&, std::uint64_t) { throw Stop{}; });
        InputFile file(U16(path));
        char buffer[16];
        EXPECT_THROW(file.Read(buffer, sizeof buffer), Stop);
    }
    InputFile file(U16(path));
    char buffer[16];
    file.Read(buffer, sizeof buffer);
    // Exactly one call, from the read after the inner scope has ended. A count of 0 would mean
    // that the outer scope was not restored after the exception.
    EXPECT_EQ(outer, 1);
}

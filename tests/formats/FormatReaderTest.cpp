/*
 * Checks that a dictionary's format is told from its content, and that PO, XLIFF, TMX and TBX
 * input becomes rows with the right texts, warnings, failures and line numbers. A test writes
 * bytes to a temporary file, opens it, detects the format and lets the reader hand rows and
 * warnings to callbacks, which copy them for comparison. The later fixtures build on the first and
 * read the same bytes again with other thread counts and piece sizes, which must not change the
 * outcome. Thread count and target language come from environment variables, and the piece size is
 * a setting that outlasts a read, so it is put back to 0 afterwards. Most expected line numbers
 * are counted from the literals, so a line added to an input moves the numbers after it.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <link.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "formats/FormatReader.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestProcess.h"
#include "text/FileError.h"
#include "text/InputFile.h"
#include "text/Text.h"
#include "text/WorkerThreads.h"

using namespace std::string_literals;

namespace {

// Owns its texts, so it can be kept after the row callback has returned. The defaulted comparison
// takes in the line as well, so a row with the right texts and a wrong line fails a test.
struct Row {
    std::u16string english, translated, level, description;
    std::size_t line = 0;
    bool operator==(const Row&) const = default;
};

// gtest finds this by the argument's namespace and uses it to print a row when a comparison fails,
// for example as {Open|Öffnen|2|verb@12}. Without it a failure would show the bytes of the object.
std::ostream& operator<<(std::ostream& out, const Row& row)
{
    return out << '{' << EncodeUtf8Lossless(row.english) << '|' << EncodeUtf8Lossless(row.translated) << '|'
               << EncodeUtf8Lossless(row.level) << '|' << EncodeUtf8Lossless(row.description) << '@' << row.line << '}';
}

// Holds what a read without a failure gives. A failure is not kept here: an exception leaves
// ReadBytes and fails the test, and expected failures go through Failure instead.
struct Read {
    DictionaryFormat format = DictionaryFormat::Csv;
    std::vector<Row> rows;
    std::vector<std::string> warnings; // without the path
};

// gtest builds the fixture anew for each test, and the folder with it, so no test depends on the
// files of another.
class FormatFile : public ::testing::Test {
protected:
    // Gives the path written to. A second call with the same name gives the same path, so the
    // loops over cases keep replacing one file, and messages that hold the path can be compared
    // from read to read.
    std::string Write(std::string_view bytes, const std::string& name = "dict")
    {
        const std::string path = m_dir / name;
        WriteBytes(path, bytes);
        return path;
    }

    // Detects and reads through one InputFile, as a caller of the reader would, and collects the
    // rows and warnings in the order they come.
    Read ReadBytes(std::string_view bytes)
    {
        const std::string path = Write(bytes);
        InputFile file(U16(path));
        Read read;
        read.format = DetectDictionaryFormat(file);
        // Detection may look at the start of the file but must not use it up: the same object goes
        // to the reader next, which needs the text from its first byte. A byte counted as consumed
        // here would be lost to the parser.
        EXPECT_EQ(file.Consumed(), 0u);
        ReadFormatRows(
            file, read.format,
            [&](const std::u16string& message) {
                // Each warning has to begin with the path and a colon. That part is checked here
                // once and cut off, so the expected texts need not know the temporary folder:
                // "<path>: 1 entries with ..." is kept as "1 entries with ...".
                const std::u16string prefix = U16(path) + u": ";
                EXPECT_EQ(message.substr(0, prefix.size()), prefix);
                read.warnings.push_back(EncodeUtf8Lossless(message.substr(prefix.size())));
            },
            [&](const FormatRow& row) {
                // The four texts are copied into strings of the Row, so nothing kept here refers
                // to what the reader passed in.
                read.rows.push_back(Row{std::u16string(row.english), std::u16string(row.translated),
                                        std::u16string(row.level), std::u16string(row.description), row.line});
            });
        return read;
    }

    // The reason of the failure to read bytes, without the path.
    std::string Failure(std::string_view bytes)
    {
        const std::string path = Write(bytes);
        // The file is opened inside the call, so an error in opening or detecting is caught as
        // well as one in reading. When nothing is thrown, What gives "no error", the text the
        // process tests compare with.
        const std::string what = What([&] {
            InputFile file(U16(path));
            // The empty warning callback and the one that drops rows show that a failure does not
            // depend on anybody listening.
            ReadFormatRows(file, DetectDictionaryFormat(file), {}, [](const FormatRow&) {});
        });
        // A message that does not start with the path is given back whole, so the comparison that
        // then fails shows all of it.
        return what.starts_with(path + ": ") ? what.substr(path.size() + 2) : what;
    }

    TempFolder m_dir;
};

} // namespace

// The file has the same name, without an extension, in every case, so the bytes alone can decide.
// PO is told by its first keyword after comments, blank lines and other keywords such as msgctxt,
// and XML by the local name of its root element. What fits neither is CSV, including an empty file
// and XML with an unknown root.
TEST_F(FormatFile, IsToldByContent)
{
    // Used alone and behind a declaration, a comment and a DOCTYPE, which detection has to pass
    // over to reach the root element.
    const std::string tmx = "<tmx version=\"1.4\"><header srclang=\"en\"/><body/></tmx>";
    // The keyword has to end where a word ends: msgidx is CSV, while msgid directly followed by a
    // quote is PO. The first line that is neither blank nor a comment settles it, so a CSV row
    // before a msgid line keeps the file CSV. The marks of UTF-8 and of both UTF-16 orders must
    // not hide the keyword or the root.
    struct Case {
        const char* name;
        std::string bytes;
        DictionaryFormat format;
    } cases[] = {
        {"empty", "", DictionaryFormat::Csv},
        {"CSV rows", "\"Open\",\"Öffnen\",,\"\"\r\n", DictionaryFormat::Csv},
        {"CSV row before a msgid line", "\"a\",\"b\",,\"\"\nmsgid \"x\"\nmsgstr \"y\"\n", DictionaryFormat::Csv},
        {"a word that only starts like msgid", "msgidx \"a\"\n", DictionaryFormat::Csv},
        {"PO", "msgid \"a\"\nmsgstr \"b\"\n", DictionaryFormat::Po},
        {"PO after comments", "# \"a\",\"b\"\n#. x\n\nmsgctxt \"c\"\nmsgid\"a\"\nmsgstr \"b\"\n", DictionaryFormat::Po},
        {"PO with a UTF-8 mark", "\xEF\xBB\xBFmsgid \"a\"\nmsgstr \"b\"\n", DictionaryFormat::Po},
        {"PO in UTF-16 LE", Utf16Le(u"\xFEFFmsgid \"a\"\nmsgstr \"b\"\n"), DictionaryFormat::Po},
        {"PO in UTF-16 BE after a comment", Utf16Be(u"\xFEFF# x\nmsgid \"a\"\nmsgstr \"b\"\n"), DictionaryFormat::Po},
        {"TMX", tmx, DictionaryFormat::Tmx},
        {"TMX after a declaration, a comment and a DTD",
         "<?xml version=\"1.0\"?>\n<!-- made by hand -->\n<!DOCTYPE tmx SYSTEM \"tmx14.dtd\">\n" + tmx,
         DictionaryFormat::Tmx},
        {"TMX in UTF-16 LE", Utf16Le(u"\xFEFF<?xml version=\"1.0\" encoding=\"UTF-16\"?><tmx/>"),
         DictionaryFormat::Tmx},
        {"XLIFF in UTF-16 BE", Utf16Be(u"\xFEFF<xliff version=\"2.0\"/>"), DictionaryFormat::Xliff},
        {"XLIFF with a prefix", "\xEF\xBB\xBF<x:xliff xmlns:x=\"urn:oasis:names:tc:xliff:document:1.2\"/>",
         DictionaryFormat::Xliff},
        {"TBX v2", "<martif type=\"TBX-Basic\"/>", DictionaryFormat::Tbx},
        {"TBX v3", "<?xml version=\"1.0\"?><tbx type=\"TBX-Basic\"/>", DictionaryFormat::Tbx},
        {"other XML", "<html><body/></html>", DictionaryFormat::Csv},
    };
    for (const Case& c : cases) {
        // Puts the case's name into the message of any check that fails in this pass of the loop;
        // without it a failure would not tell which input it belongs to.
        SCOPED_TRACE(c.name);
        const std::string path = Write(c.bytes);
        InputFile file(U16(path));
        EXPECT_EQ(DetectDictionaryFormat(file), c.format);
        EXPECT_EQ(file.Consumed(), 0u);
    }
}

// One catalogue with each kind of entry, blank lines between them. The header, whose msgid is
// empty, gives no row, and the entry whose texts hold line breaks gives a warning instead of one.
TEST_F(FormatFile, PoEntriesBecomeRows)
{
    const Read read = ReadBytes(
        "# translator's comment\n"
        "msgid \"\"\n"
        "msgstr \"\"\n"
        "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
        "\"Language: de\\n\"\n"
        "\n"
        "#. File menu\n"
        "#. Level: 2\n"
        "#.  second note \n"
        "#: src/menu.c:12\n"
        "#, c-format\n"
        "msgid \"&Open...\\tCtrl+O\"\n"
        "msgstr \"Ö&ffnen...\\tStrg+O\"\n"
        "\n"
        "#, fuzzy\n"
        "msgid \"Unsure\"\n"
        "msgstr \"Unsicher\"\n"
        "\n"
        "msgid \"Empty\"\n"
        "msgstr \"\"\n"
        "\n"
        "msgctxt \"Toolbar\"\n"
        "msgid \"Cut\"\n"
        "msgstr \"Aus\" \"schneiden\"\n"
        "\n"
        "msgid \"%d file\"\n"
        "msgid_plural \"%d files\"\n"
        "msgstr[0] \"%d Datei\"\n"
        "msgstr[1] \"%d Dateien\"\n"
        "\n"
        "msgid \"Two\\nlines\"\n"
        "msgstr \"Zwei\\nZeilen\"\n"
        "\n"
        "#~ msgid \"Gone\"\n"
        "#~ msgstr \"Weg\"\n");
    EXPECT_EQ(read.format, DictionaryFormat::Po);
    const std::vector<Row> expected = {
        {u"&Open...\\tCtrl+O", u"Ö&ffnen...\\tStrg+O", u"2", u"File menu second note", 12},
        {u"Unsure", u"", u"", u"", 16},
        {u"Empty", u"", u"", u"", 19},
        {u"Cut", u"Ausschneiden", u"", u"Toolbar", 23},
        {u"%d file", u"%d Datei", u"", u"", 26},
        {u"Gone", u"", u"", u"", 34},
    };
    EXPECT_EQ(read.rows, expected);
    // The entry is counted and not named, so one warning stands for all entries left out for the
    // same reason.
    EXPECT_EQ(read.warnings, std::vector<std::string>{"1 entries with line breaks left out"});
}

// The charset named in the header decides how the msgstr bytes are read, except in UTF-16, where
// the mark decides and the header's name is passed over.
TEST_F(FormatFile, PoCharsetOfTheHeader)
{
    const std::string header = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=";
    // The letters after \xD6 are written as \x66 because a hex escape takes in all hex digits that
    // follow: "\xD6ff" would be one number too large for a char. The same bytes are Ö in CP1252
    // and ISO-8859-1, while \x80 is the euro sign in CP1252. \x81 stands for nothing there, so it
    // has to be refused.
    struct Case {
        const char* name;
        std::string bytes;
        std::u16string translated; // or
        std::string failure;
    } cases[] = {
        {"CP1252 with CR LF lines", header + "CP1252\\n\"\r\n\r\nmsgid \"Open\"\r\nmsgstr \"\xD6\x66\x66nen \x80\"\r\n",
         u"Öffnen €", ""},
        {"ISO-8859-1", header + "ISO-8859-1\\n\"\n\nmsgid \"Open\"\nmsgstr \"\xD6\x66\x66nen\"\n", u"Öffnen", ""},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + header + "UTF-8\\n\"\n\nmsgid \"Open\"\nmsgstr \"Öffnen 😀\"\n",
         u"Öffnen 😀", ""},
        {"no header: UTF-8", "msgid \"Open\"\nmsgstr \"Öffnen\"\n", u"Öffnen", ""},
        {"a template's placeholder", header + "CHARSET\\n\"\n\nmsgid \"Open\"\nmsgstr \"\"\n", u"", ""},
        {"unknown charset", header + "KLINGON\\n\"\n\nmsgid \"Open\"\nmsgstr \"x\"\n", u"",
         "line 1: unknown charset \"KLINGON\" in the header"},
        {"unknown charset in a header after an entry and comments",
         "msgid \"Open\"\nmsgstr \"x\"\n\n# c\n" + header + "KLINGON\\n\"\n", u"",
         "line 5: unknown charset \"KLINGON\" in the header"},
        // gettext reads no UTF-16: the text goes to it as UTF-8, whatever the header names.
        {"UTF-16 LE naming UTF-16",
         Utf16Le(U16("\xEF\xBB\xBF" + header + "UTF-16\\n\"\n\nmsgid \"Open\"\nmsgstr \"Öffnen 😀\"\n")), u"Öffnen 😀",
         ""},
        {"UTF-16 LE naming CP1252",
         Utf16Le(U16("\xEF\xBB\xBF" + header + "CP1252\\n\"\n\nmsgid \"Open\"\nmsgstr \"ÁÍÐ €\"\n")), u"ÁÍÐ €", ""},
        {"UTF-16 BE without a header", Utf16Be(u"\xFEFFmsgid \"Open\"\r\nmsgstr \"Öffnen\"\r\n"), u"Öffnen", ""},
        {"UTF-16 with a lone surrogate", Utf16Le(u"\xFEFFmsgid \"Open\"\nmsgstr \"\xD800\"\n"), u"",
         "line 2: text that is not UTF-16"},
        {"UTF-16 with an odd byte at its end", Utf16Le(u"\xFEFFmsgid \"Open\"\nmsgstr \"x\"\n") + "\n", u"",
         "line 3: text that is not UTF-16"},
        {"bytes that are not of the charset", header + "CP1252\\n\"\n\nmsgid \"Open\"\nmsgstr \"\x81\"\n", u"",
         "line 5: invalid multibyte sequence"},
        {"invalid UTF-8", header + "UTF-8\\n\"\n\nmsgid \"Open\"\nmsgstr \"\xC3\x28\"\n", u"",
         "line 5: invalid multibyte sequence"},
        // Without a charset the parser checks nothing: 8-bit text is refused, not replaced.
        {"no header: 8-bit text", "msgid \"Open\"\nmsgstr \"\xD6\x66\x66nen\"\n", u"",
         "line 1: text that is not UTF-8 (the header names no charset)"},
        {"a template's placeholder: 8-bit text", header + "CHARSET\\n\"\n\nmsgid \"Open\"\nmsgstr \"\xD6\"\n", u"",
         "line 4: text that is not UTF-8 (the header names no charset)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty failure means that the bytes must be read, so the two kinds of case share one
        // table.
        if (!c.failure.empty()) {
            EXPECT_EQ(Failure(c.bytes), c.failure);
            continue;
        }
        const Read read = ReadBytes(c.bytes);
        // ASSERT and not EXPECT, since the next lines index the first row. A size of 1 also shows
        // that the header gave no row of its own.
        ASSERT_EQ(read.rows.size(), 1u);
        EXPECT_EQ(read.rows[0].english, u"Open");
        EXPECT_EQ(read.rows[0].translated, c.translated);
    }
}

TEST_F(FormatFile, PoGrammarErrorsNameTheLine)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::string failure;
    } cases[] = {
        {"a string not closed", "msgid \"a\"\nmsgstr \"b\n", "line 3: end-of-line within string"},
        {"a keyword missing", "msgid \"a\"\nmsgstr \"b\"\n\nmsgid \"c\"\n\"d\"\n", "line 4: missing 'msgstr' section"},
        {"a duplicate", "msgid \"a\"\nmsgstr \"b\"\n\nmsgid \"a\"\nmsgstr \"c\"\n",
         "line 4: duplicate message definition"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Failure(c.bytes), c.failure);
    }
}

// A large catalogue goes to the parser in pieces: every entry still comes once, in order, with
// its own line, and an error in a later piece names the file's line.
TEST_F(FormatFile, PoInPieces)
{
    // Names CP1252, so the \xE4 in the entries below is ä. It is a byte that is not valid UTF-8 on
    // its own, so a piece parsed without the header's charset could not give the right text.
    std::string bytes = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=CP1252\\n\"\n\n";
    // Makes about 2.5 MB of text, past the 2 MiB asserted below. Fewer entries could leave the
    // file in too few pieces to test anything, and the assertion would then say so.
    const int entries = 60000;
    for (int i = 0; i < entries; ++i)
        bytes += "#. n" + std::to_string(i) + "\nmsgid \"k" + std::to_string(i) + "\"\nmsgstr \"\xE4" +
                 std::to_string(i) + "\"\n\n";
    ASSERT_GT(bytes.size(), 2u << 20);
    const Read read = ReadBytes(bytes);
    ASSERT_EQ(read.rows.size(), static_cast<std::size_t>(entries));
    // A step of 997 looks at 61 rows spread over the file, from 0 to 59820. The size check above
    // has already shown that no entry is lost or doubled in number.
    for (int i = 0; i < entries; i += 997) {
        const Row& row = read.rows[static_cast<std::size_t>(i)];
        const std::u16string number = U16(std::to_string(i));
        EXPECT_EQ(row.english, u'k' + number);
        EXPECT_EQ(row.translated, u'ä' + number);
        EXPECT_EQ(row.description, u'n' + number);
        EXPECT_EQ(row.line, static_cast<std::size_t>(5 + 4 * i));
    }
    // Appended after the successful read, so the fault lies at the far end of a file whose earlier
    // part is known to be good.
    bytes += "msgid \"last\"\nmsgstr \"oops\n";
    // gettext counts the line break that ends the string, as msgfmt says.
    const std::size_t lines = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
    // The text ends in a line break, so the count is the number of the last line, and the string
    // opened there. One more is the line the parser has reached when it sees the break.
    EXPECT_EQ(Failure(bytes), "line " + std::to_string(lines + 1) + ": end-of-line within string");
}

// Both generations of XLIFF give the same kind of rows, though 1.2 has one source to a unit and
// 2.0 spreads it over segments.
TEST_F(FormatFile, XliffUnitsBecomeRows)
{
    // In 1.2 a break in a note becomes a space, so "File", a break and three spaces give four
    // spaces before "menu". Empty notes add nothing, alt-trans is passed over, and the gettext
    // header unit gives neither a row nor a warning. In 2.0 the segments and the ignorable part
    // are joined: "Open ", " " and "file" give two spaces. The ignorable part has no target, so
    // the translation has one. A note of the category or origin "level" fills the level.
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<Row> rows;
        // A unit counts once however many inline elements it holds: the unit in 2.0 has both a cp
        // and a pc and still makes "1 entries". The warning about markup comes before the one
        // about line breaks.
        std::vector<std::string> warnings;
    } cases[] = {
        {"XLIFF 1.2",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<xliff version=\"1.2\" xmlns=\"urn:oasis:names:tc:xliff:document:1.2\">\n"
         "<file original=\"m\" source-language=\"en\" target-language=\"de\" datatype=\"plaintext\"><body>\n"
         "<group>\n"
         "<trans-unit id=\"1\">\n"
         "  <source>&amp;Open...\tCtrl+O</source>\n"
         "  <target state=\"translated\">Ö&amp;ffnen...\tStrg+O</target>\n"
         "  <note>File\n   menu</note><note from=\"level\">2</note><note></note><note>&lt;b&gt; &quot;x&quot;</note>\n"
         "  <alt-trans><source>Open</source><target>Offen</target><note>other</note></alt-trans>\n"
         "</trans-unit>\n"
         "</group>\n"
         "<trans-unit id=\"0\" restype=\"x-gettext-domain-header\"><source>Content-Type: text/plain\n"
         "</source></trans-unit>"
         "<trans-unit id=\"2\"><source>Save <g id=\"1\">all</g><x id=\"2\"/></source><target/></trans-unit>\n"
         "<trans-unit id=\"3\"><source>Two\nlines</source><target>Zwei</target></trans-unit>\n"
         "<trans-unit id=\"4\"><source>😀 &#x10000;</source></trans-unit>\n"
         "</body></file></xliff>\n",
         {{u"&Open...\\tCtrl+O", u"Ö&ffnen...\\tStrg+O", u"2", u"File    menu <b> \"x\"", 5},
          {u"Save all", u"", u"", u"", 14},
          {u"😀 \U00010000", u"", u"", u"", 17}},
         {"1 entries with inline markup read as their text", "1 entries with line breaks left out"}},
        {"XLIFF 2.0",
         "<xliff xmlns=\"urn:oasis:names:tc:xliff:document:2.0\" version=\"2.0\" srcLang=\"en\" trgLang=\"fr\">\n"
         "<file id=\"f\"><unit id=\"u1\">\n"
         "<notes><note category=\"level\">1</note><note>First</note><note>second</note></notes>\n"
         "<originalData><data id=\"d1\">&lt;br/&gt;</data></originalData>\n"
         "<segment><source>Open </source><target>Ouvrir </target></segment>\n"
         "<ignorable><source> </source></ignorable>\n"
         "<segment><source>file<cp hex=\"0009\"/>now</source><target>le <pc id=\"1\">fichier</pc></target></segment>\n"
         "</unit></file></xliff>\n",
         {{u"Open  file\\tnow", u"Ouvrir le fichier", u"1", u"First second", 2}},
         {"1 entries with inline markup read as their text"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Read read = ReadBytes(c.bytes);
        EXPECT_EQ(read.format, DictionaryFormat::Xliff);
        EXPECT_EQ(read.rows, c.rows);
        EXPECT_EQ(read.warnings, c.warnings);
    }
}

// The header's srclang names the English side. Languages are compared without regard to case,
// since EN-US in the header matches en-US and en-us in the units, and a plain lang attribute does
// as well as xml:lang.
TEST_F(FormatFile, TmxUnitsBecomeRows)
{
    const std::string tmx =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
        "<tmx version=\"1.4\"><header srclang=\"EN-US\" creationtool=\"t\" segtype=\"phrase\"/><body>\n"
        "<tu tuid=\"1\"><prop type=\"x-level\">3</prop><prop type=\"other\">no</prop><note>a</note>\n"
        "  <tuv xml:lang=\"fr-FR\"><seg>Ouvrir</seg></tuv>\n"
        "  <tuv xml:lang=\"en-US\"><note>b</note><seg>Open</seg></tuv>\n"
        "  <tuv xml:lang=\"de-DE\"><seg>\xD6\x66\x66nen</seg></tuv>\n"
        "</tu>\n"
        "<tu><tuv xml:lang=\"de-DE\"><seg>Speichern</seg></tuv><tuv xml:lang=\"en-us\"><seg>Save <bpt i=\"1\">&lt;b&gt;"
        "</bpt>all<ept i=\"1\">&lt;/b&gt;</ept><ph/></seg></tuv></tu>\n"
        "<tu><tuv lang=\"EN-US\"><seg>Close</seg></tuv><tuv lang=\"fr-fr\"><seg>Fermer</seg></tuv></tu>\n"
        "<tu><tuv xml:lang=\"it\"><seg>Chiudi</seg></tuv></tu>\n"
        "</body></tmx>\n";
    const Read read = ReadBytes(tmx);
    EXPECT_EQ(read.format, DictionaryFormat::Tmx);
    // The first other language in the file is the translation's.
    EXPECT_EQ(read.rows, (std::vector<Row>{{u"Open", u"Ouvrir", u"3", u"a b", 3},
                                           {u"Save <b>all</b>", u"", u"", u"", 8},
                                           {u"Close", u"Fermer", u"", u"", 9},
                                           {u"", u"", u"", u"", 10}}));
    EXPECT_EQ(read.warnings, std::vector<std::string>{"1 entries with inline markup read as their text"});
    // The same in UTF-16, as its declaration would have it.
    std::u16string utf16 = u"\xFEFF";
    // Drops the old declaration but keeps the line break behind it, so the line numbers stay the
    // same. The \xD6 in the German text is not valid UTF-8 and gets replaced, which does no harm
    // here because the rows compared hold French.
    AppendUtf8Replacing(utf16, tmx.substr(tmx.find("?>") + 2));
    const std::u16string declaration = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>";
    // The declaration has to go between the mark, which is the first unit of the string, and the
    // rest: XML allows nothing but the mark in front of it. The next check leaves the declaration
    // out, so the mark alone has to be enough.
    EXPECT_EQ(ReadBytes(Utf16Le(utf16.substr(0, 1) + declaration + utf16.substr(1))).rows, read.rows);
    EXPECT_EQ(ReadBytes(Utf16Be(utf16)).rows, read.rows);
    // An 8-bit encoding of the C library's.
    const Read cp1252 = ReadBytes(
        "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<tmx><header srclang=\"en\"/><body>"
        "<tu><tuv xml:lang=\"en\"><seg>Euro</seg></tuv><tuv xml:lang=\"de\"><seg>\x80 \xD6</seg>"
        "</tuv></tu></body></tmx>");
    EXPECT_EQ(cp1252.rows, (std::vector<Row>{{u"Euro", u"€ Ö", u"", u"", 2}}));

    // Another is chosen by its tag, or by a language whose regions it names.
    for (const char* language : {"de-DE", "de"}) {
        SCOPED_TRACE(language);
        // The variable is set inside the lambda so that it is gone again as soon as the read is
        // done, and does not reach the next pass or another test.
        const Read german = [&] {
            const ScopedEnvironment chosen("GLOSSMITH_TARGET_LANGUAGE", language);
            return ReadBytes(tmx);
        }();
        ASSERT_EQ(german.rows.size(), 4u);
        EXPECT_EQ(german.rows[0].translated, u"Öffnen");
        EXPECT_EQ(german.rows[1].translated, u"Speichern");
        // The third unit has English and French only. With German chosen the French must not step
        // in, so the translation is empty.
        EXPECT_EQ(german.rows[2].translated, u"");
    }
}

// A byte-order mark and an encoding declaration that name different encodings are an error
// in XML, whichever the mark.
TEST_F(FormatFile, AnXmlMarkAndDeclarationAgreeOrTheFileFails)
{
    // With the mark U+FEFF first, which each encoding writes its own way.
    const auto tmx = [](std::u16string_view encoding) {
        std::u16string text = u"\xFEFF<?xml version=\"1.0\" encoding=\"";
        text += encoding;
        text +=
            u"\"?>\n<tmx><header srclang=\"en\"/><body><tu><tuv xml:lang=\"en\"><seg>File</seg></tuv>"
            u"<tuv xml:lang=\"de\"><seg>D\u00E4tei</seg></tuv></tu></body></tmx>\n";
        return text;
    };
    const auto utf8 = [](const std::u16string& text) { return EncodeUtf8Lossless(text); };
    // The declaration is the first line, so the mismatch is reported there, before any unit is
    // read.
    const std::string incorrect = "line 1: encoding specified in XML declaration is incorrect";
    struct Case {
        const char* name;
        std::string bytes;
        std::string failure; // or the row is read
    } cases[] = {
        {"UTF-8 mark, UTF-8 declared", utf8(tmx(u"utf-8")), ""},
        {"UTF-8 mark, windows-1252 declared", utf8(tmx(u"windows-1252")), incorrect},
        {"UTF-8 mark, ISO-8859-1 declared (known to expat)", utf8(tmx(u"ISO-8859-1")), incorrect},
        {"UTF-16 LE mark, UTF-16 declared", Utf16Le(tmx(u"UTF-16")), ""},
        {"UTF-16 BE mark, UTF-16BE declared", Utf16Be(tmx(u"UTF-16BE")), ""},
        {"UTF-16 LE mark, UTF-8 declared", Utf16Le(tmx(u"UTF-8")), incorrect},
        {"UTF-16 LE mark, windows-1252 declared", Utf16Le(tmx(u"windows-1252")), incorrect},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.failure.empty()) {
            EXPECT_EQ(Failure(c.bytes), c.failure);
            continue;
        }
        EXPECT_EQ(ReadBytes(c.bytes).rows, (std::vector<Row>{{u"File", u"D\u00E4tei", u"", u"", 2}}));
    }
}

// The two versions name their elements differently, termEntry, langSet and tig against
// conceptEntry, langSec and termSec, so one expected row serves for both.
TEST_F(FormatFile, TbxConceptsBecomeRows)
{
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"TBX v2",
         "<martif type=\"TBX-Basic\" xml:lang=\"en\"><martifHeader/><text><body>\n"
         "<termEntry id=\"c1\"><descrip type=\"definition\">To open</descrip>"
         "<descrip type=\"subjectField\">2</descrip>\n"
         "<langSet xml:lang=\"en\"><tig><term>Open</term></tig><tig><term>Unclose</term></tig></langSet>\n"
         "<langSet xml:lang=\"de\"><ntig><termGrp><term>Öffnen</term></termGrp></ntig>"
         "<note>verb</note></langSet>\n"
         "</termEntry>\n"
         "</body></text></martif>\n"},
        {"TBX v3",
         "<tbx type=\"TBX-Basic\" style=\"dca\" xml:lang=\"en\" xmlns=\"urn:iso:std:iso:30042:ed-2\"><text><body>\n"
         "<conceptEntry id=\"c1\"><descrip type=\"definition\">To open</descrip>"
         "<descrip type=\"subjectField\">2</descrip>\n"
         "<langSec xml:lang=\"en\"><termSec><term>Open</term></termSec><termSec><term>Unclose</term></termSec>"
         "</langSec>\n"
         "<langSec xml:lang=\"de\"><termSec><term>Öffnen</term></termSec><note>verb</note></langSec>\n"
         "</conceptEntry>\n"
         "</body></text></tbx>\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Read read = ReadBytes(c.bytes);
        EXPECT_EQ(read.format, DictionaryFormat::Tbx);
        // Only the first term of a language is taken, so "Unclose" is left out. The subjectField
        // gives the level, and the definition and the note are joined to "To open verb". The line
        // is that of the concept element, the second line in both texts.
        EXPECT_EQ(read.rows, (std::vector<Row>{{u"Open", u"Öffnen", u"2", u"To open verb", 2}}));
        EXPECT_TRUE(read.warnings.empty());
    }
}

TEST_F(FormatFile, BrokenXmlFailsNamingTheLine)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::string failure;
    } cases[] = {
        {"truncated", "<tmx>\n<body>\n<tu><tuv xml:lang=\"en\"><seg>Op", "line 3: no element found"},
        {"elements crossed", "<xliff>\n<file></xliff>", "line 2: mismatched tag"},
        {"an undefined entity", "<tbx>\n\n<text>&nbsp;</text></tbx>", "line 3: undefined entity"},
        {"invalid UTF-8", "<tmx>\n<body>\xC3\x28</body></tmx>", "line 2: not well-formed (invalid token)"},
        {"an unknown encoding", "<?xml version=\"1.0\" encoding=\"KLINGON\"?><tmx/>", "line 1: unknown encoding"},
        {"an encoding of more than a byte a character", "<?xml version=\"1.0\" encoding=\"SHIFT_JIS\"?><tmx/>",
         "line 1: unknown encoding"},
        {"a byte that is no character of the encoding",
         "<?xml version=\"1.0\" encoding=\"windows-1252\"?><tmx>\x81</tmx>", "line 1: not well-formed (invalid token)"},
        {"an entity bomb",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE tmx [\n <!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">\n"
         " <!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n"
         " <!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">\n"
         " <!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">\n"
         "]>\n<tmx><body><tu><tuv xml:lang=\"en\"><seg>&d;&d;&d;&d;&d;&d;&d;</seg></tuv></tu></body></tmx>\n",
         "line 3: entity declarations are not read"},
        {"an external entity",
         "<!DOCTYPE xliff [<!ENTITY secret SYSTEM \"file:///etc/passwd\">]>\n<xliff>&secret;</xliff>",
         "line 1: entity declarations are not read"},
        {"an external DTD with a reference", "<!DOCTYPE tmx SYSTEM \"file:///etc/passwd\">\n<tmx>&x;</tmx>",
         "line 2: undefined entity \"x\" (no DTD is read)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Failure(c.bytes), c.failure);
    }
}

// One element of any size fails cleanly instead of taking all memory.
TEST_F(FormatFile, AHugeTextFails)
{
    std::string bytes = "<xliff><file><body><trans-unit>\n<source>";
    bytes.append(17u << 20, 'x');
    bytes += "</source></trans-unit></body></file></xliff>";
    EXPECT_EQ(Failure(bytes), "line 2: text longer than 16 MiB");
    std::string po = "msgid \"";
    po.append(65u << 20, 'x');
    po += "\"\nmsgstr \"\"\n";
    EXPECT_EQ(Failure(po), "line 1: line longer than 64 MiB");
    // The same in lines of a string continued.
    const std::string line = "\"" + std::string(1000, 'x') + "\"\n";
    po = "msgid \"\"\nmsgstr \"\"\n\nmsgid \"\"\n";
    while (po.size() < (65u << 20))
        po += line;
    EXPECT_EQ(Failure(po), "line 1: entry longer than 64 MiB");
}

// What the parser would hold whole, or the search for an entry's end would read whole, has a
// bound: a text, a tag (its attribute values), a comment and the depth of the elements.
TEST_F(FormatFile, XmlTooLongOrTooDeepFailsAtTheBound)
{
    const std::string head = "<tmx version=\"1.4\"><header srclang=\"en\"/><body>\n";
    const std::string unit =
        "<tu><tuv xml:lang=\"en\"><seg>A</seg></tuv><tuv xml:lang=\"de\"><seg>B</seg></tuv></tu>\n";
    const std::string tail = "</body></tmx>\n";
    // Well above the bound of 16 MiB and without a line break, so the line reported is the one
    // where the long part stands.
    const std::string many(40u << 20, 'a');
    // tmx, body, tu, tuv and seg are five deep.
    const auto nested = [&](std::size_t depth) {
        std::string inline_;
        for (std::size_t i = 5; i < depth; ++i)
            inline_ += "<g>";
        inline_ += "x";
        for (std::size_t i = 5; i < depth; ++i)
            inline_ += "</g>";
        return "<tu><tuv xml:lang=\"en\"><seg>" + inline_ + "</seg></tuv></tu>\n";
    };
    struct Case {
        const char* name;
        std::string bytes;
        std::string failure; // or two rows are read
    } cases[] = {
        {"a text of 40 MiB", head + unit + "<tu><tuv xml:lang=\"en\"><seg>\n" + many + "</seg></tuv></tu>" + tail,
         "line 4: text longer than 16 MiB"},
        {"an attribute value of 40 MiB", head + unit + "<tu x=\"\n" + many + "\">" + unit + tail,
         "line 3: a tag, comment or instruction longer than 16 MiB"},
        {"a comment of 40 MiB", head + unit + "<!--" + many + "-->\n" + unit + tail,
         "line 3: a tag, comment or instruction longer than 16 MiB"},
        {"a root start tag of 40 MiB", "<tmx x=\"" + many + "\"><header srclang=\"en\"/><body>" + unit + tail,
         "line 1: a tag, comment or instruction longer than 16 MiB"},
        {"elements as deep as they may be", head + unit + nested(1024) + unit + tail, ""},
        {"one deeper", head + unit + nested(1025) + unit + tail, "line 3: elements nested deeper than 1024"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.failure.empty()) {
            EXPECT_EQ(Failure(c.bytes), c.failure);
            continue;
        }
        const Read read = ReadBytes(c.bytes);
        // The unit before the nested one, the nested one and the unit after it. The last shows
        // that reading goes on normally once the depth has come back down.
        EXPECT_EQ(read.rows.size(), 3u);
        EXPECT_EQ(read.warnings, std::vector<std::string>{"1 entries with inline markup read as their text"});
    }
}

namespace {

// What a read gives, a failure included, to compare reads of the same entries.
struct Outcome {
    std::vector<Row> rows;
    std::vector<std::u16string> warnings;
    std::u16string language;
    std::string failure;
    bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& outcome)
{
    for (const Row& row : outcome.rows)
        out << row;
    return out << " [" << EncodeUtf8Lossless(outcome.language) << "] " << outcome.failure;
}

// Reads the same units as one stream and in runs shared among threads. The reader divides the file
// by itself, so these helpers can only set how many threads it has and how large a run is.
class XmlRuns : public FormatFile {
protected:
    // Rows go straight into the outcome, so those handed over before a failure are kept and
    // compared as well. The read must therefore fail after the same rows, and not just with the
    // same message.
    Outcome ReadAll(std::string_view bytes, const char* threads, std::size_t units)
    {
        const std::string path = Write(bytes);
        const ScopedEnvironment threadCount("GLOSSMITH_THREADS", threads);
        // Holds for the reads that follow until it is set again. An exception from the reader ends
        // inside What, so the reset to 0 below is reached after a failure too; a value left behind
        // would change the runs of later tests.
        SetLineBlockUnits(units);
        Outcome outcome;
        outcome.failure = What([&] {
            InputFile file(U16(path));
            ReadFormatRows(
                file, DetectDictionaryFormat(file),
                [&](const std::u16string& message) { outcome.warnings.push_back(message); },
                [&](const FormatRow& row) {
                    outcome.rows.push_back(Row{std::u16string(row.english), std::u16string(row.translated),
                                               std::u16string(row.level), std::u16string(row.description), row.line});
                },
                &outcome.language);
        });
        SetLineBlockUnits(0);
        return outcome;
    }

    // "@" marks where a comment sends the whole file through one parser; the runs must read
    // the same without it, entry by entry and in runs, on one thread and on several.
    void ExpectSameAsOneParser(const std::string& marked)
    {
        // The text must hold an "@", or replace and erase throw out_of_range, and the first one
        // must be the mark. The empty comment that takes its place has no line break, so both
        // texts have the same line numbers and their outcomes can be compared whole.
        std::string one = marked, runs = marked;
        one.replace(one.find('@'), 1, "<!---->");
        runs.erase(runs.find('@'), 1);
        // One thread and the usual size, with the comment in place, give the outcome that the nine
        // reads below have to match.
        const Outcome expected = ReadAll(one, "1", 0);
        EXPECT_FALSE(expected.rows.empty() && expected.failure.empty());
        // 12 threads: the cuts are found on a thread of their own.
        for (const char* threads : {"1", "4", "12"})
            for (const std::size_t units : {std::size_t{1}, std::size_t{200}, std::size_t{0}}) {
                SCOPED_TRACE(std::string(threads) + " threads, runs of " + std::to_string(units));
                EXPECT_EQ(ReadAll(runs, threads, units), expected);
            }
    }
};

} // namespace

// The inputs are chosen for what could mislead a division of the file at its units: a unit's name
// in text, in a comment, in CDATA or in an instruction, a ">" inside an attribute value, units
// within units and after the root, and the three kinds of line break. Broken inputs belong here
// too, as their rows, message and line have to match as well.
TEST_F(XmlRuns, ReadTheSameAsOneParser)
{
    // Builds the deep nesting of one case. Five elements are open around it, so 1019 more reach
    // the depth of 1024 that is still read, and 1020 go one beyond it.
    const auto Repeated = [](const std::string& text, std::size_t times) {
        std::string all;
        for (std::size_t i = 0; i < times; ++i)
            all += text;
        return all;
    };
    // In the TMX case the first two units name no other language, so a run that starts with them
    // cannot tell the translation's language by itself. French is settled by the third unit and
    // has to hold for the runs after it.
    struct Case {
        const char* name;
        std::string marked;
    } cases[] = {
        {"XLIFF 1.2 in groups and two files, units self-closed and spread over lines",
         "<?xml version=\"1.0\"?>\r\n<xliff version=\"1.2\">@<file target-language=\"fr\"><body>\r\n"
         "<trans-unit id=\"1\"><source>Open</source><target>Ouvrir</target><note "
         "from=\"level\">2</note></trans-unit>\r\n"
         "<group><trans-unit id=\"2\">\r\n<source>Save\tall</source>\r\n<target>Tout <g id=\"b\">enr</g></target>"
         "</trans-unit>\n<trans-unit id=\"3\"/><trans-unit id='4' note='a>b'><source>Line\nbreak</source></trans-unit>"
         "</group>\r<trans-unit\nid=\"5\"><source>Close</source><target>Fermer</target></trans-unit>\n"
         "</body></file><file target-language=\"de\"><body><trans-unit id=\"6\"><source>Quit</source>"
         "<target>Beenden</target></trans-unit></body></file></xliff>\n"},
        {"XLIFF 2 with segments and a unit's name inside text",
         "<xliff version=\"2.0\" trgLang=\"it\">@<file><unit id=\"u\"><segment><source>A &lt;unit&gt;</source>"
         "<target>B</target></segment></unit>\n<unit id=\"v\"><notes><note category=\"level\">4</note></notes>"
         "<segment><source>C</source><target>D<cp hex=\"41\"/></target></segment></unit></file></xliff>"},
        {"TMX whose first units name no other language, a DOCTYPE and a region chosen later",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<!DOCTYPE tmx SYSTEM \"tmx14.dtd\">\n"
         "<tmx version=\"1.4\"><header srclang=\"en\"/><body>@\n"
         "<tu><tuv xml:lang=\"en\"><seg>Alone</seg></tuv></tu>\n<tu><tuv xml:lang=\"en\"><seg>Again</seg></tuv></tu>\n"
         "<tu><tuv xml:lang=\"en\"><seg>Open</seg></tuv><tuv xml:lang=\"fr-FR\"><seg>\xC9tat</seg></tuv></tu>\n"
         "<tu><tuv xml:lang=\"fr\"><seg>Fermer</seg></tuv><tuv xml:lang=\"en\"><seg>Close</seg></tuv></tu>\n"
         "<tu><prop type=\"x-level\">1</prop><tuv xml:lang=\"en\"><seg>Quit</seg></tuv>"
         "<tuv xml:lang=\"fr-FR\"><seg>Quitter</seg></tuv></tu>\n</body></tmx>"},
        {"TBX with both names of a concept",
         "<martif type=\"TBX\" xml:lang=\"en\">@<text><body>\n<termEntry><descrip type=\"subjectField\">ui</descrip>"
         "<langSet xml:lang=\"en\"><tig><term>File</term></tig></langSet><langSet xml:lang=\"es\"><tig><term>Archivo"
         "</term></tig></langSet></termEntry>\n<conceptEntry><langSec xml:lang=\"en\"><termSec><term>Edit</term>"
         "</termSec></langSec><langSec "
         "xml:lang=\"es\"><termSec><term>Editar</term></termSec></langSec></conceptEntry>\n"
         "</body></text></martif>"},
        {"a comment among the units that holds a unit",
         "<tmx><header srclang=\"en\"/><body>@<tu><tuv xml:lang=\"en\"><seg>A</seg></tuv><tuv xml:lang=\"de\"><seg>B"
         "</seg></tuv></tu>\n<!-- <tu><tuv xml:lang=\"en\"><seg>Gone</seg></tuv></tu> -->\n<tu><tuv xml:lang=\"en\">"
         "<seg>C</seg></tuv><tuv xml:lang=\"de\"><seg>D</seg></tuv></tu></body></tmx>"},
        {"CDATA and an instruction inside units",
         "<tmx><header srclang=\"en\"/><body>@<tu><tuv xml:lang=\"en\"><seg>A</seg></tuv><tuv xml:lang=\"de\"><seg>B"
         "</seg></tuv></tu>\n<tu><tuv xml:lang=\"en\"><seg><![CDATA[x</tu><tu>y]]></seg></tuv></tu>\n"
         "<tu><tuv xml:lang=\"en\"><seg>C<?pi </tu>?></seg></tuv><tuv xml:lang=\"de\"><seg>D</seg></tuv></tu>"
         "</body></tmx>"},
        {"a unit inside a unit",
         "<tmx><header srclang=\"en\"/><body>@<tu><tuv xml:lang=\"en\"><seg>A</seg></tuv>"
         "<tu><tuv xml:lang=\"de\"><seg>B</seg></tuv></tu></tu>\n<tu><tuv xml:lang=\"en\">"
         "<seg>C</seg></tuv><tuv xml:lang=\"de\"><seg>D</seg></tuv></tu></body></tmx>"},
        {"a unit after the root",
         "<tmx><header srclang=\"en\"/><body>@<tu><tuv xml:lang=\"en\"><seg>A</seg></tuv>"
         "<tuv xml:lang=\"de\"><seg>B</seg></tuv></tu></body></tmx>\n<tu><tuv xml:lang=\"en\">"
         "<seg>C</seg></tuv></tu>"},
        {"a broken later unit",
         "<tmx><header srclang=\"en\"/><body>@\n<tu><tuv xml:lang=\"en\"><seg>A</seg></tuv>"
         "<tuv xml:lang=\"de\"><seg>B</seg></tuv></tu>\n\n<tu><tuv xml:lang=\"en\"><seg>C</tuv>"
         "</tu>\n</body></tmx>"},
        {"an undefined entity in a later unit under an external DTD",
         "<!DOCTYPE tmx SYSTEM \"t.dtd\">\n<tmx><header srclang=\"en\"/><body>@\n<tu><tuv xml:lang=\"en\"><seg>A</seg>"
         "</tuv><tuv xml:lang=\"de\"><seg>B</seg></tuv></tu>\n<tu><tuv xml:lang=\"en\"><seg>&x;</seg></tuv></tu>"
         "</body></tmx>"},
        {"an undefined entity in a later unit without a DTD",
         "<tmx><header srclang=\"en\"/><body>@\n<tu><tuv xml:lang=\"en\"><seg>A</seg></tuv><tuv xml:lang=\"de\">"
         "<seg>B</seg></tuv></tu>\n<tu><tuv xml:lang=\"en\"><seg>&x;</seg></tuv></tu></body></tmx>"},
        {"a broken reference right before a run",
         "<tmx><header srclang=\"en\"/><body>@\n<tu><tuv xml:lang=\"en\"><seg>A</seg></tuv>"
         "<tuv xml:lang=\"de\"><seg>B</seg></tuv></tu>\nx&am<tu><tuv xml:lang=\"en\"><seg>C</seg></tuv></tu>\n\n"
         "<tu><tuv xml:lang=\"en\"><seg>D</seg></tuv></tu>\n</body></tmx>"},
        {"units nested as deep as they may be and one deeper, in a later run",
         "<tmx><header srclang=\"en\"/><body>@\n<tu><tuv xml:lang=\"en\"><seg>A</seg></tuv>"
         "<tuv xml:lang=\"de\"><seg>B</seg></tuv></tu>\n<tu><tuv xml:lang=\"en\"><seg>" +
             Repeated("<g>", 1019) + "C" + Repeated("</g>", 1019) +
             "</seg></tuv></tu>\n<tu><tuv xml:lang=\"en\"><seg>" + Repeated("<g>", 1020) + "D" +
             Repeated("</g>", 1020) + "</seg></tuv></tu>\n</body></tmx>"},
        {"a unit cut off by the end",
         "<xliff><file><body>@<trans-unit><source>A</source></trans-unit>\n"
         "<trans-unit><source>B</source></trans-unit>\n<trans-unit><source>C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectSameAsOneParser(c.marked);
    }
}

// Many runs across the blocks the file is read in, and an error in a late one naming its
// line in the file.
TEST_F(XmlRuns, LargeFileInRuns)
{
    std::string bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tmx><header srclang=\"en\"/><body>@\n";
    const int units = 40000;
    for (int i = 0; i < units; ++i)
        bytes += "<tu>\n <tuv xml:lang=\"en\"><seg>k" + std::to_string(i) +
                 "</seg></tuv>\n <tuv xml:lang=\"fr\"><seg>" + "\xC3\xA9" + std::to_string(i) + "</seg></tuv>\n</tu>\n";
    // Keeps the input large enough to cross the blocks the file is read in, should someone lower
    // the number of units.
    ASSERT_GT(bytes.size(), 3u << 20);
    ExpectSameAsOneParser(bytes + "</body></tmx>\n");
    // ReadAll knows nothing of the mark, so it is cut out by hand here. The closing tags are added
    // to a copy, which leaves the text open for the broken unit appended below.
    const Outcome read =
        ReadAll(bytes.substr(0, bytes.find('@')) + bytes.substr(bytes.find('@') + 1) + "</body></tmx>", "4", 0);
    ASSERT_EQ(read.rows.size(), static_cast<std::size_t>(units));
    EXPECT_EQ(read.rows[39999], (Row{u"k39999", u"é39999", u"", u"", 3 + 4 * 39999}));
    // The seg is still open when the tuv is closed. The hundred good units that follow keep the
    // fault away from the very end of the file.
    bytes += "<tu><tuv xml:lang=\"en\"><seg>x</tuv></tu>\n";
    for (int i = 0; i < 100; ++i)
        bytes += "<tu><tuv xml:lang=\"en\"><seg>y</seg></tuv></tu>\n";
    bytes += "</body></tmx>\n";
    ExpectSameAsOneParser(bytes);
    EXPECT_NE(ReadAll(bytes.substr(0, bytes.find('@')) + bytes.substr(bytes.find('@') + 1), "4", 0)
                  .failure.find("line " + std::to_string(3 + 4 * units) + ": mismatched tag"),
              std::string::npos);
}

namespace {

// A catalogue of more than a few pieces, parsed in processes of its own beside this one: the
// rows, warnings, language and failures must be those of the pieces parsed here one by one.
class PoProcesses : public XmlRuns {
protected:
    // Entries of each kind the reader tells apart, in CP1252 or UTF-8, after the header.
    static std::string Catalogue(int entries, const std::string& charset = "CP1252")
    {
        // In any charset but CP1252 the letter is written in UTF-8, also under the name UTF-16,
        // where the caller converts the finished text.
        const std::string ae = charset == "CP1252" ? "\xE4" : "\xC3\xA4";
        std::string bytes =
            "# A translator's comment\nmsgid \"\"\nmsgstr \"\"\n\"Language: fr\\n\"\n"
            "\"Content-Type: text/plain; charset=" +
            charset + "\\n\"\n\n";
        for (int i = 0; i < entries; ++i) {
            const std::string n = std::to_string(i);
            // The kinds repeat every seven entries, so any piece of more than a few entries holds
            // all of them. The last kind has a line break in its msgid and is left out with a
            // warning, so of n entries n / 7 give no row.
            switch (i % 7) {
            case 0:
                bytes += "#. n" + n + "\nmsgid \"k" + n + "\"\nmsgstr \"" + ae + n + "\"\n\n";
                break;
            case 1:
                bytes += "#, fuzzy\nmsgid \"f" + n + "\"\nmsgstr \"unsure\"\n\n";
                break;
            case 2:
                bytes += "#~ msgid \"o" + n + "\"\n#~ msgstr \"old\"\n\n";
                break;
            case 3:
                bytes += "msgid \"p" + n + "\"\nmsgid_plural \"ps\"\nmsgstr[0] \"one\"\nmsgstr[1] \"more\"\n\n";
                break;
            case 4:
                bytes += "msgctxt \"c" + n + "\"\nmsgid \"m" + n + "\"\nmsgstr \"\"\n\"z\"\n\n";
                break;
            case 5:
                bytes += "#. Level: 3\n#. d\nmsgid \"l" + n + "\"\nmsgstr \"a\\tb\"\n\n";
                break;
            default:
                bytes += "msgid \"b" + n + "\\nx\"\nmsgstr \"q\"\n\n";
                break;
            }
        }
        return bytes;
    }

    // Read on four threads (in processes) as on one (in this process), in pieces of the
    // usual size and of a few entries each, the rows or the failure the same in any pieces;
    // gives the read on one thread in the usual pieces.
    Outcome ExpectSameInProcesses(const std::string& bytes)
    {
        const Outcome usual = ReadAll(bytes, "1", 0);
        for (const std::size_t units : {std::size_t{0}, std::size_t{300}}) {
            SCOPED_TRACE("pieces of " + std::to_string(units));
            const Outcome here = ReadAll(bytes, "1", units);
            // Compared whole even when the read fails: in the same pieces, the rows handed over
            // before the failure have to be the same too.
            EXPECT_EQ(ReadAll(bytes, "4", units), here);
            EXPECT_EQ(here.failure, usual.failure);
            // After a failure the number of rows already handed over may depend on where the
            // pieces end, so between sizes only the message is compared in that case.
            if (usual.failure == "no error") {
                EXPECT_EQ(here, usual);
            }
        }
        return usual;
    }

    // Gives the line, counted from 1, on which the first occurrence of the text begins. The text
    // has to occur. Callers include the closing quote, as in k39991", so that a longer key with
    // the same start is not taken for it.
    static std::size_t LineOf(const std::string& bytes, std::string_view text)
    {
        return 1 + static_cast<std::size_t>(std::count(bytes.begin(), bytes.begin() + bytes.find(text), '\n'));
    }
};

} // namespace

TEST_F(PoProcesses, ReadTheSameAsInThisProcess)
{
    const std::string bytes = Catalogue(40000);
    ASSERT_GT(bytes.size(), 1u << 20);
    const Outcome read = ExpectSameInProcesses(bytes);
    ASSERT_EQ(read.failure, "no error");
    EXPECT_EQ(read.language, u"fr");
    // 40000 entries are 5714 full rounds of seven and two more, and a round has one entry with a
    // line break. The count has to be summed over the pieces and given in one warning.
    EXPECT_EQ(read.warnings,
              std::vector<std::u16string>{U16(m_dir / "dict") + u": 5714 entries with line breaks left out"});
    ASSERT_EQ(read.rows.size(), 40000u - 5714u);
    // The header's charset holds in the last piece too.
    EXPECT_EQ(read.rows[read.rows.size() - 8],
              (Row{u"k39991", u"ä39991", u"", u"n39991", LineOf(bytes, "msgid \"k39991\"")}));
    EXPECT_EQ(read.rows[read.rows.size() - 3],
              (Row{u"l39996", u"a\\tb", u"3", u"d", LineOf(bytes, "msgid \"l39996\"")}));
}

TEST_F(PoProcesses, AFailureInALatePieceNamesTheFilesLine)
{
    // Entries between the two faults, enough to let them fall into different pieces. The second
    // may then be found before the first, and still must not be the one reported.
    std::string more;
    for (int i = 0; i < 20000; ++i)
        more += "msgid \"z" + std::to_string(i) + "\"\nmsgstr \"w\"\n\n";
    struct Case {
        const char* name;
        const char* charset;
        std::string broken;
        // For the unclosed string 2, as the break that ends the msgstr line is counted; 1 for a
        // bad byte in the msgstr; 0 for text that is not UTF-8, which is reported at the msgid.
        std::size_t lineAfter; // where gettext sees the fault, from the broken entry's msgid
        std::string reason;
    } cases[] = {
        {"a string not closed", "CP1252", "msgid \"x\"\nmsgstr \"y\n\n", 2, "end-of-line within string"},
        // The later pieces are parsed in the header's charset too.
        {"a byte CP1252 has not", "CP1252", "msgid \"x\"\nmsgstr \"\x81\"\n\n", 1, "invalid multibyte sequence"},
        {"invalid UTF-8", "UTF-8", "msgid \"x\"\nmsgstr \"\xC3\x28\"\n\n", 1, "invalid multibyte sequence"},
        {"8-bit text where no charset is named", "CHARSET", "msgid \"x\"\nmsgstr \"\xE4\"\n\n", 0,
         "text that is not UTF-8 (the header names no charset)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two broken entries: the first in the file is the failure.
        const std::string bytes = Catalogue(30000, c.charset) + c.broken + more + c.broken;
        const Outcome read = ExpectSameInProcesses(bytes);
        // LineOf finds the first of the two broken entries, so this would fail if the later fault
        // were reported.
        EXPECT_EQ(read.failure,
                  m_dir / "dict" + ": line " + std::to_string(LineOf(bytes, c.broken) + c.lineAfter) + ": " + c.reason);
    }
}

// A UTF-16 catalogue is read as the same text in UTF-8 is, its pieces in processes too.
TEST_F(PoProcesses, AUtf16CatalogueReadsAsInUtf8)
{
    const Outcome utf8 = ReadAll(Catalogue(40000, "UTF-8"), "1", 0);
    ASSERT_EQ(utf8.failure, "no error");
    // The mark in front of the UTF-8 text becomes U+FEFF when converted and so the mark of the
    // UTF-16 file. The header now names UTF-16, which must not be taken for the charset of the
    // converted text.
    const std::string utf16 = Utf16Be(U16("\xEF\xBB\xBF" + Catalogue(40000, "UTF-16")));
    ASSERT_GT(utf16.size(), 2u << 20);
    // Equal as a whole, line numbers and warnings included, as both reads use the same path and
    // the two catalogues have the same lines.
    EXPECT_EQ(ExpectSameInProcesses(utf16), utf8);

    // Pairs of surrogates long enough to cross the blocks the file is read in, at either
    // parity of their bytes.
    std::string pairs;
    for (int i = 0; i < 12; ++i) {
        // The key grows by one letter from entry to entry, which moves the following text by one
        // unit of two bytes. A pair takes two units, so over the twelve entries the pairs start at
        // even and at odd units, and a block's end can fall between the halves of one.
        pairs += "msgid \"k" + std::string(static_cast<std::size_t>(i), 'x') + "\"\nmsgstr \"";
        for (int j = 0; j < 20000; ++j)
            pairs += "\xF0\x9F\x98\x80";
        pairs += "\"\n\n";
    }
    const std::string header = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=";
    const Outcome expected = ReadAll(header + "UTF-8\\n\"\n\n" + pairs, "1", 0);
    ASSERT_EQ(expected.rows.size(), 12u);
    EXPECT_EQ(ExpectSameInProcesses(Utf16Le(U16("\xEF\xBB\xBF" + header + "UTF-16\\n\"\n\n" + pairs))), expected);
}

// The pieces start in the processes before the header is parsed, with the charset its text
// seems to name; a text that only looks like it must change nothing.
TEST_F(PoProcesses, ACharsetNamedOutsideTheHeader)
{
    // With no header the text is UTF-8, though this msgid names another charset. Were the name
    // believed, the two bytes of é would be read as two characters of CP1252, and the last row
    // below would not match.
    std::string bytes = "msgid \"charset=CP1252\"\nmsgstr \"x\"\n\n";
    for (int i = 0; i < 60000; ++i)
        bytes += "msgid \"k" + std::to_string(i) + "\"\nmsgstr \"\xC3\xA9" + std::to_string(i) + "\"\n\n";
    const Outcome read = ExpectSameInProcesses(bytes);
    // The entry that only looks like a header has a msgid of its own, so it gives a row like the
    // 60000 others.
    ASSERT_EQ(read.rows.size(), 60001u);
    EXPECT_EQ(read.rows.back().translated, u"é59999");
}

// A parser's process that ends before it answers fails the read, with how it ended; nothing
// of it is left behind, and it had none of this process's descriptors.
TEST_F(PoProcesses, AParserThatDiesFailsTheRead)
{
    const std::string path = Write(Catalogue(30000));
    // A descriptor left open across exec by careless code elsewhere.
    const int null = ::open("/dev/null", O_RDONLY);
    // F_DUPFD gives the lowest free number from 100 up, which stands apart from the few
    // descriptors in use, and leaves the close-on-exec flag off. So the descriptor would pass into
    // a started program unless something closes it on the way.
    const int stray = ::fcntl(null, F_DUPFD, 100);
    ::close(null);
    ASSERT_GE(stray, 100);
    // Taken while the stray descriptor is open. It is closed before the second list is made, so it
    // has to be added there and the list sorted again before the two can be compared.
    const std::vector<int> before = OpenDescriptors(::getpid());
    std::vector<std::vector<int>> parserDescriptors;
    const ScopedEnvironment threads("GLOSSMITH_THREADS", "4");
    // Small pieces, so that many are still to be sent when the parsers are killed. With the usual
    // size the work could be done by then, and the read would succeed.
    SetLineBlockUnits(4096);
    std::string failure;
    std::size_t rowsTaken = 0;
    failure = What([&] {
        InputFile file(U16(path));
        ReadFormatRows(file, DictionaryFormat::Po, {}, [&](const FormatRow&) {
            // Rows come in file order, and this one is many pieces past the first (parsed
            // here), so a parser has answered and is one; the bounded pipeline leaves pieces
            // still to send.
            if (++rowsTaken != 5000)
                return;
            // Every one looked at before any is killed: one killed ends the read, and then the rest.
            const std::vector<pid_t> children = ChildProcesses();
            // The lists are only gathered here and checked after the read, since the descriptors
            // of a process cannot be looked up once it has gone.
            for (const pid_t child : children)
                parserDescriptors.push_back(OpenDescriptors(child));
            for (const pid_t child : children)
                ::kill(child, SIGKILL);
        });
    });
    SetLineBlockUnits(0);
    ::close(stray);
    // The signal's number and name are part of the message, so an ended process is not mistaken
    // for a fault in the catalogue.
    EXPECT_EQ(failure, path + ": the parser's process ended by signal 9 (Killed) before it answered");
    // One process for each of the four threads. Without this check the loop below would pass with
    // nothing to look at.
    ASSERT_EQ(parserDescriptors.size(), 4u);
    for (const std::vector<int>& descriptors : parserDescriptors)
        EXPECT_TRUE(std::find(descriptors.begin(), descriptors.end(), stray) == descriptors.end());
    // The processes must have been waited for as well as killed, or they would still be listed as
    // children.
    EXPECT_TRUE(ChildProcesses().empty());
    std::vector<int> after = OpenDescriptors(::getpid());
    after.push_back(stray);
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
}

namespace {

// The dynamic loader named in this program's headers; empty for a static program.
std::string DynamicLoader()
{
    std::string loader;
    ::dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            // The PT_INTERP segment holds the loader's path as a string ending in a zero byte. Its
            // address is relative to where the program was loaded, hence the sum. Without such a
            // segment the string stays empty.
            for (int i = 0; i < info->dlpi_phnum; ++i)
                if (info->dlpi_phdr[i].p_type == PT_INTERP)
                    *static_cast<std::string*>(data) =
                        reinterpret_cast<const char*>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
            return 1; // the program itself comes first
        },
        &loader);
    return loader;
}

// Set for the run started below and read at the top of the test. It tells the two runs apart and
// keeps the second from starting a third.
constexpr const char* kUnderLoader = "GLOSSMITH_TEST_UNDER_LOADER";

} // namespace

// This test run again through the dynamic loader: /proc/self/exe is then the loader, and what
// the reader starts as a parser is the loader without a program, which ends at once. The
// pieces are parsed here instead, with the same rows and failures, nothing is left behind and
// nothing is said.
TEST_F(PoProcesses, HelpersThatNeverBecomeParsersLeaveThePiecesHere)
{
    if (std::getenv(kUnderLoader)) {
        // Shows first that the run is the one meant: were /proc/self/exe still the test program,
        // real parsers would start and the rest would prove nothing. Both paths are resolved, as
        // the loader's name is often a symbolic link.
        ASSERT_EQ(std::filesystem::canonical("/proc/self/exe"), std::filesystem::canonical(DynamicLoader()));
        const std::string bytes = Catalogue(40000);
        const Outcome read = ExpectSameInProcesses(bytes);
        EXPECT_EQ(read.failure, "no error");
        EXPECT_EQ(read.rows.size(), 40000u - 5714u);
        const std::string broken = "msgid \"x\"\nmsgstr \"y\n\n";
        const std::string late = bytes + broken;
        // The unclosed string is reported two lines after its msgid, the same as when processes do
        // the parsing.
        EXPECT_EQ(
            ExpectSameInProcesses(late).failure,
            m_dir / "dict" + ": line " + std::to_string(LineOf(late, broken) + 2) + ": end-of-line within string");
        EXPECT_TRUE(ChildProcesses().empty());
        return;
    }
    const std::string loader = DynamicLoader();
    // A static program cannot be started through a loader, so there is nothing to test.
    if (loader.empty())
        GTEST_SKIP() << "a program without a dynamic loader";
    ProcessOptions options;
    options.setEnvironment = {{kUnderLoader, "1"}};
    // The loader gets the test program as its argument and runs it in its own process. The filter
    // has to match this test's full name, so a change of the name has to be made here too.
    const ProcessResult run = RunProgram({loader, std::filesystem::canonical("/proc/self/exe").string(),
                                          "--gtest_filter=PoProcesses.HelpersThatNeverBecomeParsersLeaveThePiecesHere"},
                                         options);
    // The end of what it printed, where its failures are summed up.
    const std::string tail = run.out.substr(run.out.size() - std::min<std::size_t>(run.out.size(), 4000));
    EXPECT_EQ(run.status, 0) << tail << run.err;
    // The status alone is not enough: a filter that matches no test can end with 0 as well. This
    // line shows that one test ran and passed.
    EXPECT_NE(run.out.find("[  PASSED  ] 1 test."), std::string::npos) << tail;
    // What the loader said, started without a program, is not the user's to read.
    EXPECT_EQ(run.err, "");
}

// The file is read once, here, by the rules of every input.
TEST_F(PoProcesses, AFileThatShrinksWhileReadFails)
{
    const std::string bytes = Catalogue(30000);
    for (const char* threads : {"1", "4"}) {
        SCOPED_TRACE(threads);
        // Written anew for each thread count, as the pass before has cut the file short.
        const std::string path = Write(bytes);
        const ScopedEnvironment count("GLOSSMITH_THREADS", threads);
        // Has to exist before the read starts and lasts to the end of the pass, so the callback
        // follows the read from its first step.
        const InputFile::ProgressScope progress([&](const InputFile& file, std::uint64_t consumed) {
            if (consumed > file.SizeAtOpen() / 2) {
                // Cuts the file to just what has been consumed once more than half is read. What
                // is left of the size at opening can then no longer be delivered, and the read
                // must fail instead of taking the early end for the end of the catalogue.
                EXPECT_EQ(::truncate(path.c_str(), static_cast<off_t>(consumed)), 0);
            }
        });
        EXPECT_EQ(What([&] {
                      InputFile file(U16(path));
                      ReadFormatRows(file, DictionaryFormat::Po, {}, [](const FormatRow&) {});
                  }),
                  path + ": file changed while reading");
    }
}

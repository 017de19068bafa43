/*
 * Checks WriteDictionaryRows by writing rows to a real file and comparing or searching the bytes
 * read back. The tests go through the fixture's Write, which hands the rows to the writer by
 * index, commits the file and returns its contents. The CSV output is compared whole, while PO,
 * XLIFF, TMX and TBX are mostly searched for the fragments that matter. Refused input leaves Write
 * by an exception before the commit; its message is compared, and a file that stood there before
 * must keep its bytes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/DictionaryWriter.h"
#include "formats/FormatNames.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestProcess.h"
#include "text/AtomicOutputFile.h"
#include "text/FileError.h"
#include "text/Text.h"

namespace {

struct Row {
    std::u16string english, translated, level, description;
};

// GoogleTest builds a new fixture for each test, so files left in m_folder by one test are not
// seen by another. Within a test, calls of Write with the default name replace the same file
// "out".
class DictionaryWriterTest : public ::testing::Test {
protected:
    /// The rows written to name in the format; returns the file's bytes.
    std::string Write(const std::vector<Row>& rows, DictionaryFormat format, std::u16string_view language = u"de",
                      const std::string& name = "out")
    {
        // Nothing is caught here: when the writer throws, Commit is skipped and the file of that
        // name stays as it was, which the refusal tests rely on.
        AtomicOutputFile out(U16(m_folder / name));
        WriteDictionaryRows(
            out, format, rows.size(),
            [&rows](std::size_t i) {
                return FormatRow{rows[i].english, rows[i].translated, rows[i].level, rows[i].description};
            },
            language);
        // Must come before ReadBytes, since the new contents take the place of the old file only
        // with the commit.
        out.Commit();
        return ReadBytes(m_folder / name);
    }
    TempFolder m_folder;
};

// CSV is left out because it differs in what the tests using this list check: it takes an empty
// language and holds units that these four refuse.
constexpr DictionaryFormat kTextFormats[] = {DictionaryFormat::Po, DictionaryFormat::Xliff, DictionaryFormat::Tmx,
                                             DictionaryFormat::Tbx};

TEST_F(DictionaryWriterTest, CsvIsTheDictionaryFileAsEver)
{
    // A quote inside a text is not doubled, so a"b becomes "a"b". The level stands without quotes,
    // hence the bare ,, of the second row, and rows end in CR LF.
    EXPECT_EQ(Write({{u"a\"b", u"x", u"1", u"d"}, {u"c", u"", u"", u""}}, DictionaryFormat::Csv, u""),
              DictionaryBytes(u"\"a\"b\",\"x\",1,\"d\"\r\n\"c\",\"\",,\"\"\r\n"));
}

TEST_F(DictionaryWriterTest, EscapesWhatEachFormatMust)
{
    // "\t" of a QUORL key is the TAB the formats know; everything else stays the text it is.
    struct Case {
        // In the first case the text holds a backslash and a t, two units and no real TAB. PO
        // keeps these two characters, as they are its own escape for a TAB, while XML gets &#9;.
        // Any other backslash is doubled in PO and left alone in XML, as C:\dir\new shows.
        std::u16string text;
        std::string po, xml;
    } cases[] = {
        {u"&Open...\\tCtrl+O", "&Open...\\tCtrl+O", "&amp;Open...&#9;Ctrl+O"},
        {u"<a href=\"x\">'&&'</a>", "<a href=\\\"x\\\">'&&'</a>",
         "&lt;a href=&quot;x&quot;&gt;&apos;&amp;&amp;&apos;&lt;/a&gt;"},
        {u"C:\\dir\\new", "C:\\\\dir\\\\new", "C:\\dir\\new"},
        {u"\\\\t", "\\\\\\t", "\\&#9;"}, // a backslash before the "\t"
        {u"ends in \\", "ends in \\\\", "ends in \\"},
        {u"\u00FC\U0001F600\u20AC", "\xC3\xBC\xF0\x9F\x98\x80\xE2\x82\xAC", "\xC3\xBC\xF0\x9F\x98\x80\xE2\x82\xAC"},
    };
    // Long texts are encoded in pieces: a "\t" or a pair across the edge of one stays whole.
    std::vector<Case> all(std::begin(cases), std::end(cases));
    // The lengths move the special units across multiples of 1024. With 1023 units before it, the
    // backslash of "\t" is unit 1023 and its t is unit 1024; with 1022 the "\t" ends just before
    // 1024 and the pair starts there.
    for (std::size_t before : {1022u, 1023u, 1024u, 2047u}) {
        const std::u16string a(before, u'a');
        // One byte for each unit of a, as the filler is ASCII, so the expected bytes need no
        // encoder of their own.
        const std::string a8(before, 'a');
        all.push_back(
            {a + u"\\t\U0001F600<" + a, a8 + "\\t\xF0\x9F\x98\x80<" + a8, a8 + "&#9;\xF0\x9F\x98\x80&lt;" + a8});
        // The pair comes first here, so with 1023 units before it the high surrogate is unit 1023
        // and the low one unit 1024.
        all.push_back({a + u"\U0001F600\\t", a8 + "\xF0\x9F\x98\x80\\t", a8 + "\xF0\x9F\x98\x80&#9;"});
    }
    for (const Case& c : all) {
        SCOPED_TRACE(EncodeUtf8Lossless(c.text.substr(0, 40)) + " (" + std::to_string(c.text.size()) + " units)");
        // The "!" tells the translation from the English text, so the searches below cannot find
        // one where they mean the other.
        const std::vector<Row> rows{{c.text, c.text + u"!", u"", u""}};
        EXPECT_NE(Write(rows, DictionaryFormat::Po).find("msgid \"" + c.po + "\"\nmsgstr \"" + c.po + "!\"\n"),
                  std::string::npos);
        const std::string xliff = Write(rows, DictionaryFormat::Xliff);
        // The English text appears twice in a unit, as an attribute and as an element, and both
        // must carry the same escapes, quotes included.
        EXPECT_NE(xliff.find("resname=\"" + c.xml + "\""), std::string::npos);
        EXPECT_NE(xliff.find("<source>" + c.xml + "</source>\n  <target>" + c.xml + "!</target>"), std::string::npos);
        EXPECT_NE(Write(rows, DictionaryFormat::Tmx).find("<seg>" + c.xml + "!</seg>"), std::string::npos);
        EXPECT_NE(Write(rows, DictionaryFormat::Tbx).find("<term>" + c.xml + "</term>"), std::string::npos);
    }
}

// Plain text goes out several units at a time, the last few of a text in a load that overlaps
// the one before: an escape, a control or a character beyond ASCII must be found at every
// place of a text of any length.
TEST_F(DictionaryWriterTest, AnEscapeAtAnyPlaceOfATextOfAnyLength)
{
    // The filler around the unit is x and not t, so the backslash can never form a "\t" and is
    // always expected as a plain backslash.
    struct Unit {
        char16_t unit;
        std::string po, xml;
    } units[] = {{u'&', "&", "&amp;"},
                 {u'"', "\\\"", "&quot;"},
                 {u'\xE9', "\xC3\xA9", "\xC3\xA9"},
                 {u'\'', "'", "&apos;"},
                 {u'\\', "\\\\", "\\"}};
    std::vector<Row> rows;
    std::vector<std::pair<std::string, std::string>> expected; // as PO and as XML
    // Sizes 1 to 20 have 210 places in all; with five units at each that makes 1050 rows, written
    // in one go per format instead of one file per case.
    for (std::size_t size = 1; size <= 20; ++size)
        for (std::size_t at = 0; at < size; ++at)
            for (const Unit& u : units) {
                std::u16string text(size, u'x');
                text[at] = u.unit;
                std::string po(size, 'x'), xml(size, 'x');
                // The place in units is also the place in bytes, because everything before it is a
                // one-byte x. Size 3, place 1 and & give "x&amp;x" for XML.
                po.replace(at, 1, u.po);
                xml.replace(at, 1, u.xml);
                rows.push_back({text, u"t", u"", u""});
                expected.emplace_back(po, xml);
            }
    const std::string po = Write(rows, DictionaryFormat::Po), tmx = Write(rows, DictionaryFormat::Tmx);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(EncodeUtf8Lossless(rows[i].english));
        // The delimiters on both sides pin the whole text; without them a short text would also be
        // found inside a longer one.
        EXPECT_NE(po.find("\nmsgid \"" + expected[i].first + "\"\n"), std::string::npos);
        EXPECT_NE(tmx.find("<seg>" + expected[i].second + "</seg>"), std::string::npos);
    }
    // The control is the last of ten units, so it lies at the end of the text, where the
    // overlapping load has to find it.
    const std::vector<Row> control{{u"abcdefghi\x01", u"t", u"", u""}};
    EXPECT_NE(What([&] { Write(control, DictionaryFormat::Xliff); }).find("row 1: U+0001"), std::string::npos);
}

// The rows are encoded in blocks on several threads: the bytes, the numbers counted over
// the rows written and the first row refused are those of one thread.
TEST_F(DictionaryWriterTest, ManyThreadsWriteWhatOneWrites)
{
    std::vector<Row> rows;
    for (int i = 0; i < 5000; ++i) {
        // Appended piece by piece: GCC 12 warns wrongly about a concatenation here.
        const std::u16string n = U16(std::to_string(i));
        // Every third row has a level and every fifth a description, so the rows differ in shape:
        // row 15 has both, row 1 has neither.
        Row row{u"Item ", u"", i % 3 ? u"" : n, i % 5 ? u"" : u"d"};
        row.english.append(n);
        // Rows with i % 7 == 3 stay untranslated. TMX and TBX leave them out, so the TBX entry
        // numbers fall behind the row numbers and must be counted across blocks.
        if (i % 7 != 3)
            row.translated.append(u"Eintrag & ").append(n);
        rows.push_back(row);
    }
    for (const DictionaryFormat format : kTextFormats) {
        SCOPED_TRACE(FormatName(format));
        std::string one;
        {
            // The inner block ends this setting before the next one changes the same variable; one
            // is declared outside to outlive it.
            const ScopedEnvironment threads("GLOSSMITH_THREADS", "1");
            one = Write(rows, format);
        }
        const ScopedEnvironment threads("GLOSSMITH_THREADS", "4");
        // A plain comparison, as EXPECT_EQ would print both files in full on a mismatch.
        EXPECT_TRUE(Write(rows, format) == one);
        if (format == DictionaryFormat::Tbx) {
            // 714 of the 5000 rows have no translation, which leaves 4286 entries; c4285 is thus
            // the last but one, for i = 4998.
            EXPECT_NE(one.find("<termEntry id=\"c4285\">"), std::string::npos);
        }
        // Two rows are spoiled, and the error must name the earlier one whichever thread meets its
        // own first. Index 3001 is row 3002 in the message, which counts from 1. Both rows have a
        // translation, so TMX and TBX write them too.
        std::vector<Row> refused = rows;
        refused[4900].level.assign(1, u'\t');
        refused[3001].english.push_back(u'\x02');
        EXPECT_NE(What([&] { Write(refused, format); }).find("row 3002: U+0002"), std::string::npos);
    }
}

TEST_F(DictionaryWriterTest, LevelDescriptionAndEmptyTranslations)
{
    // One row has everything, one lacks the translation, and one lacks level and description; each
    // format treats these gaps in its own way.
    const std::vector<Row> rows{
        {u"File", u"Datei", u"1", u"Top menu"},
        {u"Open", u"", u"2", u"not yet"},
        {u"Close", u"Schlie\u00DFen", u"", u""},
    };
    const std::string po = Write(rows, DictionaryFormat::Po);
    EXPECT_NE(po.find("\"Content-Type: text/plain; charset=UTF-8\\n\"\n"), std::string::npos);
    EXPECT_NE(po.find("\"Language: de\\n\"\n"), std::string::npos);
    EXPECT_NE(po.find("\n#. Level: 1\n#. Top menu\nmsgid \"File\"\nmsgstr \"Datei\"\n"), std::string::npos);
    EXPECT_NE(po.find("\n#. Level: 2\n#. not yet\nmsgid \"Open\"\nmsgstr \"\"\n"), std::string::npos);
    EXPECT_NE(po.find("\n\nmsgid \"Close\"\n"), std::string::npos); // no empty comments

    const std::string xliff = Write(rows, DictionaryFormat::Xliff, u"de", "german.xlf");
    EXPECT_NE(xliff.find("<file original=\"german.xlf\" source-language=\"en\" target-language=\"de\""),
              std::string::npos);
    // XLIFF keeps the untranslated unit with an empty target. The description comes before the
    // level here, the reverse of PO, and from="level" tells the two notes apart.
    EXPECT_NE(xliff.find("<trans-unit id=\"2\" resname=\"Open\" xml:space=\"preserve\">\n  <source>Open</source>\n"
                         "  <target></target>\n  <note>not yet</note>\n  <note from=\"level\">2</note>\n"),
              std::string::npos);
    EXPECT_EQ(xliff.find("<note>\n"), std::string::npos);

    // A unit without a translation is none in TMX and TBX; TBX numbers its entries anew.
    const std::string tmx = Write(rows, DictionaryFormat::Tmx, u"fr-CA");
    EXPECT_NE(tmx.find("<header creationtool=\"Glossmith\" creationtoolversion=\"" GLOSSMITH_VERSION
                       "\" segtype=\"phrase\" o-tmf=\"Glossmith\" adminlang=\"en\" srclang=\"en\" "
                       "datatype=\"plaintext\"/>"),
              std::string::npos);
    EXPECT_NE(
        tmx.find("<tu tuid=\"1\">\n  <prop type=\"x-level\">1</prop>\n  <note>Top menu</note>\n"
                 "  <tuv xml:lang=\"en\"><seg>File</seg></tuv>\n  <tuv xml:lang=\"fr-CA\"><seg>Datei</seg></tuv>"),
        std::string::npos);
    EXPECT_EQ(tmx.find("Open"), std::string::npos);
    // TMX keeps the row number as its id, so the third row is tuid 3 although the second is left
    // out. The tuv directly after it shows that no empty prop or note is written.
    EXPECT_NE(tmx.find("<tu tuid=\"3\">\n  <tuv"), std::string::npos);

    const std::string tbx = Write(rows, DictionaryFormat::Tbx);
    EXPECT_NE(tbx.find("<termEntry id=\"c1\">\n  <descrip type=\"definition\">Top menu</descrip>\n"
                       "  <descrip type=\"subjectField\">1</descrip>\n"),
              std::string::npos);
    EXPECT_EQ(tbx.find("Open"), std::string::npos);
    // The third row is the second entry written, hence c2 where TMX has 3.
    EXPECT_NE(tbx.find("<termEntry id=\"c2\">\n  <langSet xml:lang=\"en\"><tig><term>Close</term>"), std::string::npos);
    EXPECT_EQ(tbx.find("c3"), std::string::npos);
}

TEST_F(DictionaryWriterTest, RefusesWhatAFormatCannotHoldAndKeepsTheOldFile)
{
    // The U+0000 text is built with its length, since a constructor taking only the pointer would
    // stop at the zero. Each reason ends where the format's name is appended.
    struct Case {
        Row row;
        std::string reason;
    } cases[] = {
        {{std::u16string(u"a\0b", 3), u"x", u"", u""}, "row 2: U+0000 cannot be written as "},
        {{u"a", u"x\x01", u"", u""}, "row 2: U+0001 cannot be written as "},
        {{u"a", u"x", u"1\t2", u""}, "row 2: U+0009 cannot be written as "}, // it would come back as "\t"
        {{u"a", u"x", u"", u"line\rbreak"}, "row 2: U+000D cannot be written as "},
        {{u"a\xD800", u"x", u"", u""}, "row 2: U+D800 cannot be written as "},
        {{u"a\xDC00z", u"x", u"", u""}, "row 2: U+DC00 cannot be written as "},
        {{u"a", u"x\uFFFF", u"", u""}, "row 2: U+FFFF cannot be written as "},
    };
    WriteBytes(m_folder / "out", "old");
    for (const Case& c : cases) {
        for (const DictionaryFormat format : kTextFormats) {
            SCOPED_TRACE(c.reason + FormatName(format));
            // A good row goes first, so the refusal comes at row 2, after the writer has already
            // had something to write.
            const std::vector<Row> rows{{u"ok", u"fine", u"", u""}, c.row};
            EXPECT_EQ(What([&] { Write(rows, format); }), m_folder / "out" + ": " + c.reason + FormatName(format));
            EXPECT_EQ(ReadBytes(m_folder / "out"), "old");
            // Only "out" may remain: a refused write must leave no partial file beside it.
            EXPECT_EQ(Names(m_folder.Path()).size(), 1u);
        }
    }
    // CSV holds every unit.
    EXPECT_EQ(What([&] { Write({cases[0].row, cases[4].row}, DictionaryFormat::Csv, u""); }), "no error");
}

TEST_F(DictionaryWriterTest, AFileNameTheFormatCannotCarryIsNamedWithQuestionMarks)
{
    // The line break has no place in the attribute and becomes a question mark, while < and > can
    // be escaped and are kept.
    const std::string xliff = Write({{u"a", u"b", u"", u""}}, DictionaryFormat::Xliff, u"de", "new\nline<1>.xlf");
    EXPECT_NE(xliff.find("<file original=\"new?line&lt;1&gt;.xlf\""), std::string::npos);
}

TEST_F(DictionaryWriterTest, TheTextFormatsNeedALanguageTag)
{
    WriteBytes(m_folder / "out", "old");
    for (const DictionaryFormat format : kTextFormats) {
        SCOPED_TRACE(FormatName(format));
        // The row itself is acceptable to every format, so the language alone can cause the
        // refusal.
        const std::vector<Row> rows{{u"a", u"b", u"", u""}};
        EXPECT_EQ(What([&] { Write(rows, format, u""); }),
                  m_folder / "out" + ": " + FormatName(format) + " needs the language of the translations");
        // The quote in this tag would end the XML attribute and start another; a tag that is
        // present but malformed gets a different message from a missing one.
        EXPECT_EQ(What([&] { Write(rows, format, u"de\" x=\"1"); }),
                  m_folder / "out" + ": " + FormatName(format) + " needs a language tag such as de or fr-CA");
        EXPECT_EQ(ReadBytes(m_folder / "out"), "old");
    }
}

} // namespace

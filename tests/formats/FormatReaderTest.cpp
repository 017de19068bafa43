#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "formats/FormatReader.h"
#include "tests/support/TestFiles.h"
#include "text/FileError.h"
#include "text/InputFile.h"
#include "text/Text.h"

using namespace std::string_literals;

namespace {

struct Row {
    std::u16string english, translated, level, description;
    std::size_t line = 0;
    bool operator==(const Row&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Row& row)
{
    return out << '{' << EncodeUtf8Lossless(row.english) << '|' << EncodeUtf8Lossless(row.translated) << '|'
               << EncodeUtf8Lossless(row.level) << '|' << EncodeUtf8Lossless(row.description) << '@' << row.line
               << '}';
}

struct Read {
    DictionaryFormat format = DictionaryFormat::Csv;
    std::vector<Row> rows;
    std::vector<std::string> warnings; // without the path
};

class FormatFile : public ::testing::Test {
protected:
    std::string Write(std::string_view bytes, const std::string& name = "dict")
    {
        const std::string path = m_dir / name;
        WriteBytes(path, bytes);
        return path;
    }

    Read ReadBytes(std::string_view bytes)
    {
        const std::string path = Write(bytes);
        InputFile file(U16(path));
        Read read;
        read.format = DetectDictionaryFormat(file);
        EXPECT_EQ(file.Consumed(), 0u);
        ReadFormatRows(
            file, read.format,
            [&](const std::u16string& message) {
                const std::u16string prefix = U16(path) + u": ";
                EXPECT_EQ(message.substr(0, prefix.size()), prefix);
                read.warnings.push_back(EncodeUtf8Lossless(message.substr(prefix.size())));
            },
            [&](const FormatRow& row) {
                read.rows.push_back(Row{std::u16string(row.english), std::u16string(row.translated),
                                        std::u16string(row.level), std::u16string(row.description), row.line});
            });
        return read;
    }

    // The reason of the failure to read bytes, without the path.
    std::string Failure(std::string_view bytes)
    {
        const std::string path = Write(bytes);
        const std::string what = What([&] {
            InputFile file(U16(path));
            ReadFormatRows(file, DetectDictionaryFormat(file), {}, [](const FormatRow&) {});
        });
        return what.starts_with(path + ": ") ? what.substr(path.size() + 2) : what;
    }

    TempFolder m_dir;
};

} // namespace

TEST_F(FormatFile, IsToldByContent)
{
    const std::string tmx = "<tmx version=\"1.4\"><header srclang=\"en\"/><body/></tmx>";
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
        {"PO after comments", "# \"a\",\"b\"\n#. x\n\nmsgctxt \"c\"\nmsgid\"a\"\nmsgstr \"b\"\n",
         DictionaryFormat::Po},
        {"PO with a UTF-8 mark", "\xEF\xBB\xBFmsgid \"a\"\nmsgstr \"b\"\n", DictionaryFormat::Po},
        {"PO in UTF-16 (gettext has no such charset)", Utf16Le(u"\xFEFFmsgid \"a\"\nmsgstr \"b\"\n"),
         DictionaryFormat::Csv},
        {"TMX", tmx, DictionaryFormat::Tmx},
        {"TMX after a declaration, a comment and a DTD",
         "<?xml version=\"1.0\"?>\n<!-- made by hand -->\n<!DOCTYPE tmx SYSTEM \"tmx14.dtd\">\n" + tmx,
         DictionaryFormat::Tmx},
        {"TMX in UTF-16 LE", Utf16Le(u"\xFEFF<?xml version=\"1.0\" encoding=\"UTF-16\"?><tmx/>"), DictionaryFormat::Tmx},
        {"XLIFF in UTF-16 BE", Utf16Be(u"\xFEFF<xliff version=\"2.0\"/>"), DictionaryFormat::Xliff},
        {"XLIFF with a prefix", "\xEF\xBB\xBF<x:xliff xmlns:x=\"urn:oasis:names:tc:xliff:document:1.2\"/>",
         DictionaryFormat::Xliff},
        {"TBX v2", "<martif type=\"TBX-Basic\"/>", DictionaryFormat::Tbx},
        {"TBX v3", "<?xml version=\"1.0\"?><tbx type=\"TBX-Basic\"/>", DictionaryFormat::Tbx},
        {"other XML", "<html><body/></html>", DictionaryFormat::Csv},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write(c.bytes);
        InputFile file(U16(path));
        EXPECT_EQ(DetectDictionaryFormat(file), c.format);
        EXPECT_EQ(file.Consumed(), 0u);
    }
}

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
    EXPECT_EQ(read.warnings, std::vector<std::string>{"1 entries with line breaks left out"});
}

TEST_F(FormatFile, PoCharsetOfTheHeader)
{
    const std::string header = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=";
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
         "unknown charset \"KLINGON\" in the header"},
        {"bytes that are not of the charset", header + "CP1252\\n\"\n\nmsgid \"Open\"\nmsgstr \"\x81\"\n", u"",
         "line 5: invalid multibyte sequence"},
        {"invalid UTF-8", header + "UTF-8\\n\"\n\nmsgid \"Open\"\nmsgstr \"\xC3\x28\"\n", u"",
         "line 5: invalid multibyte sequence"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.failure.empty()) {
            EXPECT_EQ(Failure(c.bytes), c.failure);
            continue;
        }
        const Read read = ReadBytes(c.bytes);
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
        {"a duplicate", "msgid \"a\"\nmsgstr \"b\"\n\nmsgid \"a\"\nmsgstr \"c\"\n", "line 4: duplicate message definition"},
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
    std::string bytes = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=CP1252\\n\"\n\n";
    const int entries = 60000;
    for (int i = 0; i < entries; ++i)
        bytes += "#. n" + std::to_string(i) + "\nmsgid \"k" + std::to_string(i) + "\"\nmsgstr \"\xE4" +
                 std::to_string(i) + "\"\n\n";
    ASSERT_GT(bytes.size(), 2u << 20);
    const Read read = ReadBytes(bytes);
    ASSERT_EQ(read.rows.size(), static_cast<std::size_t>(entries));
    for (int i = 0; i < entries; i += 997) {
        const Row& row = read.rows[static_cast<std::size_t>(i)];
        const std::u16string number = U16(std::to_string(i));
        EXPECT_EQ(row.english, u'k' + number);
        EXPECT_EQ(row.translated, u'ä' + number);
        EXPECT_EQ(row.description, u'n' + number);
        EXPECT_EQ(row.line, static_cast<std::size_t>(5 + 4 * i));
    }
    bytes += "msgid \"last\"\nmsgstr \"oops\n";
    // gettext counts the line break that ends the string, as msgfmt says.
    const std::size_t lines = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
    EXPECT_EQ(Failure(bytes), "line " + std::to_string(lines + 1) + ": end-of-line within string");
}

// CSV -> each exchange format -> CSV gives the same CSV bytes for every dictionary the format
// can hold, and the language written comes back as the file's.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "dictionary/TranslationDictionary.h"
#include "formats/FormatNames.h"
#include "tests/support/TestFiles.h"
#include "text/Text.h"

namespace {

// The columns stand in the order AddEntry and GetEntry take them, so a braced row reads like a
// line of the CSV file.
struct Row {
    std::u16string english, translated, level, description;
};

TranslationDictionary DictionaryOf(const std::vector<Row>& rows)
{
    TranslationDictionary dictionary;
    // The row is copied because AddEntry edits the English Text and the translation it is given.
    // Its result is ignored: a row the rules refuse is just absent, and the tests compare with the
    // dictionary built here, not with the list of rows.
    for (Row row : rows)
        dictionary.AddEntry(row.english, row.translated, row.level, row.description);
    return dictionary;
}

/// The dictionary's rows that have a translation, the ones TMX and TBX hold (taken after the
/// rules, so a row that hid a later equal one still hides it).
TranslationDictionary Translated(const TranslationDictionary& dictionary)
{
    TranslationDictionary translated;
    for (int i = 0; i < dictionary.GetCount(); ++i) {
        Row row;
        dictionary.GetEntry(i, row.english, row.translated, row.level, row.description);
        if (!row.translated.empty())
            translated.AddEntry(row.english, row.translated, row.level, row.description);
    }
    return translated;
}

// Quotes, ampersands, "\t" of keys, the XML specials, backslashes, characters outside the
// BMP and the empty columns, each where a CSV row holds it.
const std::vector<Row> kHardCases = {
    {u"&Open...\\tCtrl+O", u"\u00D6&ffnen...\\tStrg+O", u"1", u"File menu"},
    {u"Say \"hello\"", u"Sag hallo", u"", u""},
    {u"\"Quoted\"", u"Zitiert", u"", u"\"a\" 'b'"},
    {u"Save && Exit", u"Speichern && Beenden", u"2", u""},
    {u"<b>Bold</b> & 'x' \"y\"", u"<b>Fett</b> & 'x'", u"<3>", u"note <a> & \"b\" 'c'"},
    {u"]]> &amp; &#9;", u"]]&gt; &#38;", u"", u""},
    {u"Emoji \U0001F600 \U00020000", u"\U0001F600!", u"\U0001F4A9", u"\U0001F600"},
    {u"C:\\dir\\new", u"C:\\Ordner\\neu", u"", u"\\"},
    {u"\\\\t and \\t\\t", u"x\\", u"", u""},
    {u"Printf %s of %d", u"%s von %d", u"", u""},
    {u"Empty", u"", u"2", u"not translated yet"},
    {u"Two  spaces", u"Zwei  Leer", u"Menu & more", u"x  y"},
    {u"Level only", u"Nur Ebene", u"3", u""},
    {u"Description only", u"Nur Beschreibung", u"", u"why, and how"},
    {u"Looks like a level", u"Wie eine Ebene", u"", u"Level: 3"},
    {u"Two levels", u"Zwei Ebenen", u"2", u"Level: x"},
    {u"A,B", u"C,D", u"", u"\\"},
    {u"\u00A0\u3000inner\u2028", u"innen", u"", u""},
};

// Joins 1 to 12 parts, so the text is never empty, though it can be nothing but spaces, which
// AddEntry refuses as an English Text.
std::u16string RandomText(std::mt19937& random, bool quotes)
{
    static const std::u16string_view kParts[] = {
        u"a",      u"Z",          u"7",      u" ",   u".",   u",",    u";",       u"&",      u"&&",
        u"<",      u">",          u"'",      u"\\",  u"\\t", u"%s",   u"\u00E4",  u"\u00DF", u"\u20AC",
        u"\u65E5", u"\U0001F600", u"\u0627", u"]]>", u"-",   u"Open", u"Level: ",
    };
    std::u16string text;
    const std::size_t count = 1 + random() % 12;
    for (std::size_t i = 0; i < count; ++i)
        text += kParts[random() % std::size(kParts)];
    if (quotes && random() % 10 == 0) {
        std::size_t at = random() % (text.size() + 1);
        // For U+1F600 alone the text has two units and the position can be 0, 1 or 2. Position 1
        // is the low surrogate, so it steps back to 0 and the quote lands before the pair.
        if (at > 0 && at < text.size() && IsLowSurrogate(text[at]))
            --at; // never between the two units of a pair
        text.insert(at, 1, u'"');
    }
    return text;
}

// A seed gives the same rows on each run: the standard fixes the sequence of std::mt19937, and the
// remainders avoid the library's distributions, whose results may differ between implementations.
std::vector<Row> GeneratedRows(unsigned seed, std::size_t count)
{
    std::mt19937 random(seed);
    std::vector<Row> rows;
    // The empty text is listed twice so that about two rows in five have no level; the
    // descriptions below do the same for two in seven.
    static const std::u16string_view kLevels[] = {u"", u"", u"1", u"22", u"Menu & <sub>"};
    static const std::u16string_view kDescriptions[] = {
        u"", u"", u"a note", u"x < y & 'z'", u"menu.ini:12", u"Level: 1", u"Level:"};
    while (rows.size() < count) {
        // Braces evaluate from left to right, so the English Text draws from the generator before
        // the translation. The translation gets no quotes: AddEntry turns a quote into a space
        // after trimming, so one at the end would leave a space that adding the row again in
        // Translated would trim off.
        Row row{RandomText(random, true), random() % 7 == 0 ? u"" : RandomText(random, false), {}, {}};
        row.level = kLevels[random() % std::size(kLevels)];
        row.description = kDescriptions[random() % std::size(kDescriptions)];
        rows.push_back(row);
    }
    return rows;
}

/// "" when the two CSV files are the same bytes, else their first differing lines (UTF-8).
std::string FirstDifference(const std::string& got, const std::string& expected)
{
    if (got == expected)
        return "";
    const auto lines = [](const std::string& bytes) {
        std::u16string text(bytes.size() / 2, u'\0');
        for (std::size_t i = 0; i < text.size(); ++i)
            text[i] = char16_t(std::uint8_t(bytes[2 * i]) | std::uint8_t(bytes[2 * i + 1]) << 8);
        std::vector<std::u16string> result;
        std::size_t start = 0;
        // Text after the last line end is not returned, since a line counts here when its \r\n is
        // found.
        for (std::size_t end; (end = text.find(u"\r\n", start)) != std::u16string::npos; start = end + 2)
            result.push_back(text.substr(start, end - start));
        return result;
    };
    const std::vector<std::u16string> a = lines(got), b = lines(expected);
    // Runs to the end of the longer file, so a row lost at the end is reported as "(none)" against
    // the line expected.
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i)
        if (i >= a.size() || i >= b.size() || a[i] != b[i])
            return "line " + std::to_string(i + 1) + ": " + (i < a.size() ? EncodeUtf8Lossless(a[i]) : "(none)") +
                   "\n expected: " + (i < b.size() ? EncodeUtf8Lossless(b[i]) : "(none)");
    // Reached when the complete lines agree and the difference lies after the last line end or in
    // an odd final byte.
    return "the same lines, other bytes";
}

// googletest makes a new fixture for each test, so each has its own folder. Within a test, the
// trips overwrite the same few file names.
class FormatRoundTripTest : public ::testing::Test {
protected:
    /// The CSV bytes of the dictionary after a trip through the format.
    std::string Trip(const TranslationDictionary& dictionary, DictionaryFormat format, const char* extension,
                     std::u16string* language = nullptr)
    {
        const std::string path = m_folder / (std::string("trip.") + extension);
        dictionary.SaveFile(U16(path), format, u"pt-BR");
        // The load is told neither the format nor the language, so both have to come from the file
        // itself or its name.
        const TranslationDictionary back(U16(path));
        if (language)
            *language = back.Language();
        back.SaveFile(U16(m_folder / "back.csv"));
        return ReadBytes(m_folder / "back.csv");
    }
    std::string Csv(const TranslationDictionary& dictionary)
    {
        // The expected bytes come from the same CSV writer as those of Trip, so a difference
        // between them points to the rows.
        dictionary.SaveFile(U16(m_folder / "csv.csv"));
        return ReadBytes(m_folder / "csv.csv");
    }
    TempFolder m_folder;
};

struct Format {
    DictionaryFormat format;
    const char* extension;
    // When false, the expected CSV is that of Translated, though the full dictionary is still what
    // gets saved.
    bool keepsEmptyTranslations;
};
constexpr Format kFormats[] = {
    {DictionaryFormat::Po, "po", true},
    {DictionaryFormat::Xliff, "xlf", true},
    {DictionaryFormat::Tmx, "tmx", false},
    {DictionaryFormat::Tbx, "tbx", false},
};

TEST_F(FormatRoundTripTest, HardCasesComeBackByteForByte)
{
    for (const Format& format : kFormats) {
        SCOPED_TRACE(FormatName(format.format));
        const TranslationDictionary dictionary = DictionaryOf(kHardCases);
        const std::string expected = Csv(format.keepsEmptyTranslations ? dictionary : Translated(dictionary));
        std::u16string language;
        EXPECT_EQ(FirstDifference(Trip(dictionary, format.format, format.extension, &language), expected), "");
        EXPECT_EQ(language, u"pt-BR"); // the language written is the file's
    }
}

TEST_F(FormatRoundTripTest, GeneratedDictionariesComeBackByteForByte)
{
    for (unsigned seed = 1; seed <= 3; ++seed) {
        // Made once per seed, outside the format loop, so the four formats are tried on the same
        // 2000 rows.
        const std::vector<Row> rows = GeneratedRows(seed, 2000);
        for (const Format& format : kFormats) {
            SCOPED_TRACE(std::string(FormatName(format.format)) + ", seed " + std::to_string(seed));
            const TranslationDictionary dictionary = DictionaryOf(rows);
            const std::string trip = Trip(dictionary, format.format, format.extension);
            EXPECT_EQ(FirstDifference(trip, Csv(format.keepsEmptyTranslations ? dictionary : Translated(dictionary))),
                      "");
        }
    }
}

} // namespace

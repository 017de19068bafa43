/*
 * Checks the dictionary from its row rules and lookups to reading and saving its files. The file
 * tests write exact bytes into a temporary folder, load them, mostly through Load, and compare the
 * rows and the collected warnings. The index tests feed the same random rows to the dictionary and
 * to LinearDictionary, a plain scan, and expect equal answers. The failure tests compare the error
 * messages and check that a failed save leaves the folder as it was.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <iterator>
#include <new>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

#include "dictionary/TranslationDictionary.h"
#include "tests/dictionary/DictionaryRows.h"
#include "tests/support/TestFiles.h"
#include "text/FileError.h"
#include "text/InputFile.h"
#include "text/Text.h"

using namespace std::string_literals;

namespace {

/// Loads the bytes as a dictionary file; warnings are collected.
struct Loaded {
    Rows rows;
    std::vector<std::u16string> warnings;
};

// Writes the file anew on each call, so a table of cases can share one folder and one name. The
// warnings then carry the same path in each case.
Loaded Load(const TempFolder& dir, const std::string& bytes, const std::string& name = "dict.csv")
{
    WriteBytes(dir / name, bytes);
    Loaded loaded;
    // The file is read inside the constructor, so the warnings are complete once it returns.
    TranslationDictionary dictionary(U16(dir / name),
                                     [&](const std::u16string& message) { loaded.warnings.push_back(message); });
    loaded.rows = RowsOf(dictionary);
    return loaded;
}

// The bytes FF FE mark the file as UTF-16 with the low byte first, which loads without the warning
// for 8-bit files.
std::string Unicode(std::u16string_view text)
{
    return "\xFF\xFE" + Utf16Le(text);
}

// Has exactly four rows; the GetEntry test depends on that when it takes index 4 as the first one
// past the end.
TranslationDictionary Menu()
{
    TranslationDictionary dictionary;
    // The first pair names its type and the others take it from there. Its members are plain
    // pointers, so texts of different lengths fit in one list.
    for (auto [english, translated] :
         {std::pair{u"File", u"Datei"}, {u"Open...", u"\u00D6ffnen..."}, {u"Exit", u"Beenden"}, {u"Find", u"Suchen"}}) {
        std::u16string e = english, t = translated;
        EXPECT_TRUE(dictionary.AddEntry(e, t, u"", u""));
    }
    return dictionary;
}

} // namespace

// Each text is tried as it stands, then without ampersands, then cut at "\\tCtrl", then cut at
// "\\t ". For "&&Find\\t \\tCtrl" the keys after the first are "Find\\t \\tCtrl", "Find\\t " and
// "Find", and the last one matches.
TEST(TranslationDictionary, LookupMenuTextFallbacks)
{
    const TranslationDictionary dictionary = Menu();
    struct Case {
        std::u16string text;
        bool found;
        std::u16string translated;
    } cases[] = {
        {u"&File", true, u"Datei"},                      // attempt 2, key File
        {u"&Open...\\tCtrl+O", true, u"\u00D6ffnen..."}, // attempt 3, key Open...
        {u"E&xit\\t Alt+F4", true, u"Beenden"},          // attempt 4, key Exit
        {u"Find\\t Ctrl+F", true, u"Suchen"},            // attempt 4; attempt 3 not made
        {u"Open \\tCtrl+O", false, u"untouched"},        // key "Open " matches no row
        {u"Open...\tCtrl+O", false, u"untouched"},       // a tab character cuts nothing
        {u"file", true, u"Datei"},                       // attempt 1, A-Z folded
        {u"FI&LE", true, u"Datei"},
        {u" File", false, u"untouched"},         // keys are not trimmed
        {u"Find\\tctrl+F", false, u"untouched"}, // "\tCtrl" is matched exactly
        {u"&&Find\\t \\tCtrl", true, u"Suchen"},
        {u"Fin\\tCtrl+F\\t x", false, u"untouched"}, // a "\t " after "\tCtrl" is cut off
        {u"Find\\tCtrl+F\\t x", true, u"Suchen"},    // attempt 3
        {u"E&xit\\t \\tCtrl+Q", true, u"Beenden"},   // attempt 4 on the key of attempt 3
        {u"Exit\\t", false, u"untouched"},
        {u"Exit\\", false, u"untouched"},
        {u"\\t Exit", false, u"untouched"}, // cut to nothing
        {u"", false, u"untouched"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(EncodeUtf8Lossless(c.text));
        // Set again for each case, so a failed lookup that wrote to its output would be seen.
        std::u16string translated = u"untouched";
        EXPECT_EQ(dictionary.LookupMenuText(c.text, translated), c.found);
        EXPECT_EQ(translated, c.translated);
    }
    // Were "&File" itself an English Text, attempt 1 would find that row first.
    TranslationDictionary withAmpersand = Menu();
    std::u16string e = u"&File", t = u"&Datei";
    ASSERT_TRUE(withAmpersand.AddEntry(e, t, u"", u""));
    std::u16string translated;
    EXPECT_TRUE(withAmpersand.LookupMenuText(u"&File", translated));
    EXPECT_EQ(translated, u"&Datei");
}

TEST(TranslationDictionary, LookupMenuTextsGivesEachTextItsOwnTranslation)
{
    // Many texts at once go through the lookup steps side by side; every text must still
    // get the result of its own keys, whatever comes before and after it.
    TranslationDictionary dictionary = Menu();
    // This row is found but has no translation, which the batch has to report like a text that
    // matches no row.
    std::u16string e = u"Quit", t = u"";
    ASSERT_TRUE(dictionary.AddEntry(e, t, u"", u""));
    struct Case {
        std::u16string_view text;
        std::u16string_view translated; // empty: not found
    } cases[] = {
        {u"&File", u"Datei"},
        {u"Q&uit", u""}, // the row has no translation
        {u"E&xit\\t \\tCtrl+Q", u"Beenden"},
        {u"nothing", u""},
        {u"FILE", u"Datei"},
        {u"&Open...\\tCtrl+O", u"\u00D6ffnen..."},
        {u"", u""},
        {u"Find\\t Ctrl+F", u"Suchen"},
    };
    constexpr std::size_t kCases = std::size(cases);
    std::vector<std::u16string_view> texts;
    std::vector<std::u16string_view> expected;
    for (std::size_t i = 0; i < 25 * kCases; ++i) {
        // Mixes the neighbours. With eight cases, steps of 3 reach each of them once in a round of
        // eight: 0, 3, 6, 1, 4, 7, 2, 5. The second term moves the start by one per round, so the
        // next round begins at case 1.
        const Case& c = cases[(i * 3 + i / kCases) % kCases];
        texts.push_back(c.text);
        expected.push_back(c.translated);
    }
    // Filled with "stale" to show that the batch overwrites each slot, with an empty view where
    // nothing is found. The single lookup differs: it leaves its output alone.
    std::vector<std::u16string_view> found(texts.size(), u"stale");
    dictionary.LookupMenuTexts(texts, found);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(EncodeUtf8Lossless(std::u16string(texts[i])) + " at " + std::to_string(i));
        EXPECT_EQ(found[i], expected[i]);
    }
}

// The cases share one dictionary and build on each other: "open" is refused because "Open" was
// added first, while the refused first "Same" leaves room for the second. Moving a case can change
// the result of later ones.
TEST(TranslationDictionary, AddEntryRules)
{
    TranslationDictionary dictionary;
    struct Case {
        std::u16string english, translated, level, description;
        bool added;
        // The caller's strings after the call. Trimming and the replacement of quotes happen in
        // place, even in some rows that are then refused, such as "Same".
        std::u16string englishAfter, translatedAfter;
    } cases[] = {
        {u"  Open \t", u" \u00D6ffnen\r\n", u" 1 ", u" d ", true, u"Open", u"\u00D6ffnen"},
        {u" \u3000", u"  x  ", u"", u"", false, u"", u"  x  "},  // empty English: nothing else touched
        {u"open", u"zu", u"", u"", false, u"open", u"zu"},       // same English under the fold
        {u"Same", u" Same ", u"", u"", false, u"Same", u"Same"}, // translation equals English
        {u"Same", u"same", u"", u"", true, u"Same", u"same"},
        {u"Quote", u"a\"b\"", u"", u"", true, u"Quote", u"a b "},
        {u"\"Q\"", u"\"Q\"", u"", u"", false, u"\"Q\"", u"\"Q\""}, // compared before quotes go
        {u"Empty", u"", u"", u"", true, u"Empty", u""},
        {u"\u00C9t\u00E9", u"summer", u"", u"", true, u"\u00C9t\u00E9", u"summer"},
        {u"\u00E9t\u00E9", u"summer", u"", u"", true, u"\u00E9t\u00E9", u"summer"}, // only A-Z fold
    };
    Rows expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(EncodeUtf8Lossless(c.english));
        std::u16string english = c.english, translated = c.translated;
        EXPECT_EQ(dictionary.AddEntry(english, translated, c.level, c.description), c.added);
        EXPECT_EQ(english, c.englishAfter);
        EXPECT_EQ(translated, c.translatedAfter);
        // The level and description are expected just as they were passed: " 1 " keeps its spaces
        // here, whereas the same field read from a file is trimmed.
        if (c.added)
            expected.push_back({c.englishAfter, c.translatedAfter, c.level, c.description});
    }
    EXPECT_EQ(RowsOf(dictionary), expected);

    std::u16string translated = u"untouched";
    // Contains asks whether there is a row, Lookup whether there is a translation, so the two
    // differ for a row whose translation is empty.
    EXPECT_TRUE(dictionary.Contains(u"EMPTY"));
    EXPECT_FALSE(dictionary.Lookup(u"Empty", translated)); // an empty translation is passed over
    EXPECT_EQ(translated, u"untouched");
    // The key asked for is not trimmed, though the English Text of a new row is.
    EXPECT_FALSE(dictionary.Contains(u" Open"));
    EXPECT_TRUE(dictionary.Lookup(u"OPEN", translated));
    EXPECT_EQ(translated, u"\u00D6ffnen");
}

TEST(TranslationDictionary, GetEntryOutsideTheRowsLeavesTheOutputs)
{
    const TranslationDictionary dictionary = Menu();
    // One below the first row, the first past the last of Menu's four, and one far outside.
    for (int index : {-1, 4, 1000}) {
        std::u16string a = u"a", b = u"b", c = u"c", d = u"d";
        dictionary.GetEntry(index, a, b, c, d);
        EXPECT_EQ(a + b + c + d, u"abcd") << index;
    }
    EXPECT_EQ(TranslationDictionary().GetCount(), 0);
}

namespace {

// The rules as a linear scan over the rows, to check the index against.
struct LinearDictionary {
    Rows rows;
    // Returns the first row equal under the fold. The pointer lasts until the next Add, which may
    // move the rows.
    const Row* Find(std::u16string_view key) const
    {
        for (const Row& row : rows)
            if (EqualsNoCase(row.english, key))
                return &row;
        return nullptr;
    }
    // Takes copies, so the caller can hand the same untrimmed strings to AddEntry afterwards.
    bool Add(std::u16string english, std::u16string translated)
    {
        Trim(english);
        if (english.empty())
            return false;
        Trim(translated);
        // The two tests differ in strictness: the translation must equal the English Text exactly,
        // while an earlier row blocks this one even if the case differs. Thus "Same" with "same"
        // is accepted, but "open" after "Open" is not.
        if (english == translated || Find(english))
            return false;
        // Comes after the trimming and the comparison. a"b" becomes "a b " and keeps its last
        // space, and a quoted text equal to its English Text has already been refused.
        for (char16_t& c : translated)
            if (c == u'"')
                c = u' ';
        rows.push_back({english, translated, u"", u""});
        return true;
    }
};

// Random texts over a small alphabet collide under the fold often.
std::u16string RandomText(std::mt19937& random, std::size_t maxLength)
{
    static const std::u16string alphabet = u"aAbB&\\t C\u00E9\"";
    // The length runs from 0 to maxLength, so empty texts occur and the rule for them is tried as
    // well.
    std::u16string text(random() % (maxLength + 1), u' ');
    for (char16_t& c : text)
        c = alphabet[random() % alphabet.size()];
    return text;
}

// Asks for 300 random keys, hits and misses mixed. With lookups false it calls Contains alone,
// which lets a test choose how many rows are there before the first Lookup.
void ExpectSameAnswers(const TranslationDictionary& dictionary, const LinearDictionary& linear, std::mt19937& random,
                       bool lookups)
{
    for (int i = 0; i < 300; ++i) {
        const std::u16string key = RandomText(random, 6);
        const Row* row = linear.Find(key);
        ASSERT_EQ(dictionary.Contains(key), row != nullptr) << EncodeUtf8Lossless(key);
        if (!lookups)
            continue;
        std::u16string found = u"untouched";
        // A row with an empty translation has to be reported by Contains and yet passed over by
        // Lookup, leaving the output as it was.
        const bool expected = row && !row->translated.empty();
        ASSERT_EQ(dictionary.Lookup(key, found), expected) << EncodeUtf8Lossless(key);
        ASSERT_EQ(found, expected ? row->translated : u"untouched");
    }
}

} // namespace

TEST(TranslationDictionary, IndexAgreesWithALinearScan)
{
    std::mt19937 random(7);
    TranslationDictionary dictionary;
    LinearDictionary linear;
    for (int i = 0; i < 3000; ++i) {
        // One translation in five is made empty on purpose; others come out empty by chance, when
        // the random length is 0 or trimming leaves nothing.
        std::u16string english = RandomText(random, 6), translated = random() % 5 ? RandomText(random, 3) : u"";
        // The model goes first because AddEntry changes both strings in place.
        const bool expected = linear.Add(english, translated);
        ASSERT_EQ(dictionary.AddEntry(english, translated, u"", u""), expected);
        // Compares while the dictionary grows, not just at the end. Lookup joins in from row 1500
        // on, so the first half of the rows is added with Contains alone in between.
        if (i % 100 == 0)
            ExpectSameAnswers(dictionary, linear, random, i >= 1500);
    }
    EXPECT_EQ(RowsOf(dictionary), linear.rows);
}

TEST(TranslationDictionary, LoadedIndexAgreesWithALinearScan)
{
    // Enough rows for an index in several parts, duplicates and rejected rows among them;
    // then rows added before and after the first lookup.
    TempFolder dir;
    std::mt19937 random(11);
    LinearDictionary linear;
    // Written low byte first, this character becomes the mark FF FE at the start of the file.
    std::u16string file = u"\uFEFF";
    for (int i = 0; i < 20000; ++i) {
        // Every third text is short and ends in x, which is not in the alphabet, so these are
        // never empty and repeat often.
        const std::u16string english = i % 3 ? RandomText(random, 9) : RandomText(random, 4) + u"x";
        // About one row in seven repeats its English Text as the translation, which the rules
        // refuse.
        const std::u16string translated = random() % 7 ? RandomText(random, 3) : english;
        // Skipped before both the model and the file get the row, so the two keep describing the
        // same list.
        if (english.find(u'"') != std::u16string::npos || english.find(u'\\') != std::u16string::npos)
            continue;
        std::u16string trimmedTranslated = translated;
        if (TrimView(trimmedTranslated).find(u'"') != std::u16string::npos)
            continue; // a quote would end the field when read
        linear.Add(english, translated);
        // Refused rows are written too; it is for the load to drop them as the model did.
        file += u"\"" + english + u"\",\"" + translated + u"\",,\"\"\r\n";
    }
    for (Row& row : linear.rows) {
        row.level.clear();
        row.description.clear();
    }
    WriteBytes(dir / "dict.csv", Utf16Le(file));
    TranslationDictionary dictionary(U16(dir / "dict.csv"));
    // Stops the test if the load went wrong, since the comparisons that follow assume equal rows
    // to start from.
    ASSERT_EQ(RowsOf(dictionary), linear.rows);
    ExpectSameAnswers(dictionary, linear, random, false);
    // The first round adds to the loaded rows and asks Contains alone; the second adds again and
    // then asks Lookup too. Both kinds of answer must take in the loaded rows and the later ones.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 3000; ++i) {
            // These rows go straight to AddEntry, so quotes and backslashes are allowed again.
            std::u16string english = RandomText(random, 10), translated = RandomText(random, 3);
            const bool expected = linear.Add(english, translated);
            ASSERT_EQ(dictionary.AddEntry(english, translated, u"", u""), expected);
        }
        ExpectSameAnswers(dictionary, linear, random, round == 1);
    }
    EXPECT_EQ(RowsOf(dictionary), linear.rows);
}

TEST(DictionaryFile, SaveThenLoadGivesTheSameRows)
{
    TempFolder dir;
    // Rows the written form could easily break: a comma and a quote inside the English Text, a
    // tab, a lone surrogate, U+0000 and a comma in the level. The last row's end is written as
    // 3,5,"d" and still has to come back as level "3,5" and description "d".
    const Rows rows = {
        {u"File", u"Datei", u"1", u"Main menu"},
        {u"&Open...\\tCtrl+O", u"\u00D6&ffnen...\\tStrg+O", u"2", u"with, commas"},
        {u"x", u"", u"", u""},
        {u"Smile \U0001F600", u"L\u00E4cheln \xD800 lone", u"level text", u"\u0000nul"s},
        {u"Comma,\",Level", u"Tab\there", u"3,5", u"d"},
    };
    TranslationDictionary dictionary;
    // Added from a copy, so rows stays as written for the comparison after the load.
    for (Row row : rows)
        ASSERT_TRUE(dictionary.AddEntry(row.english, row.translated, row.level, row.description));
    dictionary.SaveFile(U16(dir / "dict.csv"));
    const Loaded loaded = Load(dir, ReadBytes(dir / "dict.csv"));
    EXPECT_EQ(loaded.rows, rows);
    EXPECT_TRUE(loaded.warnings.empty());
    // The dictionary file must be the only one in the folder, so a save may leave no helper file
    // behind.
    EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{"dict.csv"}));
}

TEST(DictionaryFile, RowsLongerThanTheOutputBufferOverManyBuffers)
{
    // Rows longer than the output buffer (256 KB), rows that straddle its end, and empty
    // columns between them, in a file of several buffers; saved, then loaded again.
    TempFolder dir;
    Rows rows;
    std::u16string expected;
    for (int i = 0; i < 8; ++i) {
        const std::u16string number = U16(std::to_string(i));
        // The even rows hold 140,000 characters, 280,000 bytes in UTF-16, more than the 262,144 of
        // the buffer. The odd rows come to about 240,000 bytes, so they fit in one buffer but
        // cross its end. The number keeps the English Texts apart; without it the later rows would
        // be refused as duplicates.
        const Row row = i % 2 == 0
                            ? Row{u"Long " + number, std::u16string(140'000, u'T'), u"", u""}
                            : Row{std::u16string(50'000, u'E') + number, u"", u"1", std::u16string(70'000, u'd')};
        rows.push_back(row);
        expected +=
            u"\"" + row.english + u"\",\"" + row.translated + u"\"," + row.level + u",\"" + row.description + u"\"\r\n";
    }
    TranslationDictionary dictionary;
    for (Row row : rows)
        ASSERT_TRUE(dictionary.AddEntry(row.english, row.translated, row.level, row.description));
    dictionary.SaveFile(U16(dir / "dict.csv"));
    // Compared whole but never printed: megabytes of text help nobody.
    const std::string file = ReadBytes(dir / "dict.csv");
    EXPECT_TRUE(file == Unicode(expected)) << "file of " << file.size() << " bytes";
    EXPECT_TRUE(RowsOf(TranslationDictionary(U16(dir / "dict.csv"))) == rows);
}

TEST(DictionaryFile, WrittenForm)
{
    TempFolder dir;
    TranslationDictionary dictionary;
    // A dictionary without rows still gets its mark, so the file loads as Unicode, without a
    // warning.
    dictionary.SaveFile(U16(dir / "empty.csv"));
    EXPECT_EQ(ReadBytes(dir / "empty.csv"), "\xFF\xFE");

    // The shortest line: a one-character English Text, all else empty, 10 characters.
    std::u16string e = u"x", t;
    ASSERT_TRUE(dictionary.AddEntry(e, t, u"", u""));
    e = u"Open", t = u"\u00D6ffnen";
    // Quotes in the description are written as they are, neither doubled nor replaced, so the line
    // ends in two quotes: the text's own and the closing one.
    ASSERT_TRUE(dictionary.AddEntry(e, t, u"1", u"menu \"quoted\""));
    dictionary.SaveFile(U16(dir / "dict.csv"));
    EXPECT_EQ(ReadBytes(dir / "dict.csv"),
              Unicode(u"\"x\",\"\",,\"\"\r\n\"Open\",\"\u00D6ffnen\",1,\"menu \"quoted\"\"\r\n"));
    const Loaded loaded = Load(dir, ReadBytes(dir / "dict.csv"), "again.csv");
    ASSERT_EQ(loaded.rows.size(), 2u);
    EXPECT_EQ(loaded.rows[0], (Row{u"x", u"", u"", u""}));
    EXPECT_EQ(loaded.rows[1].description, u"menu"); // cut at the quote when read, then trimmed
}

TEST(DictionaryFile, LineParsing)
{
    TempFolder dir;
    // The line "E","T" shows the steps: the first character is dropped, the English Text ends at
    // the quote, comma, quote, and what is left is T and a quote. No comma follows that quote, so
    // it belongs to the translation and becomes a space, giving "T ".
    struct Case {
        const char* what;
        std::u16string lines;
        Rows rows;
    } cases[] = {
        {"closing quote after the translation stays, as a space", u"\"E\",\"T\"\r\n", {{u"E", u"T ", u"", u""}}},
        {"quoted level", u"\"E\",\"T\",\"1\",\"D\"\r\n", {{u"E", u"T", u"\"1\"", u"D"}}},
        {"description cut at a quote", u"\"E\",\"T\",1,\"a\"b\"\r\n", {{u"E", u"T", u"1", u"a"}}},
        {"white space before the opening quote", u" \"E\",\"T\",1,\"\"\r\n", {{u"\"E", u"T", u"1", u""}}},
        {"the first character goes whatever it is", u"XE\",\"T\",1,\"D\"\n", {{u"E", u"T", u"1", u"D"}}},
        {"duplicates differing in case",
         u"\"File\",\"Datei\",,\"\"\r\n\"FILE\",\"DATEI\",,\"\"\r\n\"file\",\"x\",,\"\"\r\n",
         {{u"File", u"Datei", u"", u""}}},
        {"translation equal to English",
         u"\"Same\",\"Same\",,\"\"\r\n\"Same\",\"same\",,\"\"\r\n",
         {{u"Same", u"same", u"", u""}}},
        {"rejected row does not block a later one",
         u"\"Same\",\"Same\",,\"\"\r\n\"same\",\"Same\",,\"\"\r\n",
         {{u"same", u"Same", u"", u""}}},
        {"empty translation", u"\"Empty\",\"\",,\"\"\r\n", {{u"Empty", u"", u"", u""}}},
        {"fields trimmed", u"\" E \",\" T \", 1 ,\" D \" \r\n", {{u"E", u"T", u"1", u"D"}}},
        {"no level separator", u"\"E\",\"T\",level only\r\n", {{u"E", u"T", u"level only", u""}}},
        {"description without closing quote", u"\"E\",\"T\",1,\"open\r\n", {{u"E", u"T", u"1", u""}}},
        {"too short after trimming", u"\"a\",\"\r\n  \"ab\"  \r\n\r\n\n", {}},
        {"exactly six characters after the first is dropped", u"\"ab\",\"c\r\n", {{u"ab", u"c", u"", u""}}},
        {"five are too few", u"\"a\",\"b\r\n", {}},
        {"no separator", u"\"English only\"\r\n\"a\";\"b\",,\"\"\r\n", {}},
        {"empty English", u"\" \",\"T\",,\"\"\r\n\"\",\"T\",,\"\"\r\n", {}},
        {"last line without line end",
         u"\"A\",\"B\",,\"\"\r\n\"C\",\"D\",,\"\"",
         {{u"A", u"B", u"", u""}, {u"C", u"D", u"", u""}}},
        {"U+0000 is an ordinary character", u"\"a\0b\",\"c\0\",,\"\"\n"s, {{u"a\0b"s, u"c\0"s, u"", u""}}},
        {"CR inside a line stays", u"\"a\rb\",\"c\",,\"\"\r\n", {{u"a\rb", u"c", u"", u""}}},
    };
    // Each case is loaded as a file of its own, so duplicates count within a case and never
    // between two.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Loaded loaded = Load(dir, Unicode(c.lines));
        EXPECT_EQ(loaded.rows, c.rows);
        EXPECT_TRUE(loaded.warnings.empty());
    }
}

TEST(DictionaryFile, EightBitFiles)
{
    TempFolder dir;
    // The warning is the path with the words put straight after it, without a space.
    const std::u16string ansi = U16(dir / "dict.csv") + u"Is ANSI File";
    struct Case {
        const char* what;
        // Some literals are split because a hex escape takes in the hex digits that follow: \x9E
        // before "Ende" would swallow the E.
        std::string bytes;
        // In the 0x1A case the text stops inside row B. Its translation field is then b1 and a
        // quote, which gives "b1 ", and row C is never read.
        Rows rows;
        std::vector<std::u16string> warnings;
    } cases[] = {
        {"first row complete, Windows-1252",
         "\"Caf\xE9\",\"Kaffee\x80\",1,\"d\"\r\n\"B\",\"b2\",,\"\x81\x8D\x8F\x90\x9D\"\n",
         {{u"Caf\u00E9", u"Kaffee\u20AC", u"1", u"d"}, {u"B", u"b2", u"", u"\u0081\u008D\u008F\u0090\u009D"}},
         {ansi}},
        {"Windows-1252 punctuation is no white space",
         "\"l\x92\xE9t\xE9\x85\",\"summer\",,\"\"\n",
         {{u"l\u2019\u00E9t\u00E9\u2026", u"summer", u"", u""}},
         {ansi}},
        {"UTF-8 without a mark",
         "\"&File\",\"&Dat\xC3\xA4i\",0,\"\"\r\n\"Quit\",\"\xE2\x80\x9E"
         "Ende\xE2\x80\x9C\",,\"\"\n",
         {{u"&File", u"&Dat\u00E4i", u"0", u""}, {u"Quit", u"\u201EEnde\u201C", u"", u""}},
         {ansi}},
        {"UTF-8 until one byte that is not",
         "\"&File\",\"&Dat\xC3\xA4i\",0,\"\"\r\n\"Quit\",\"Sortir\xA0!\",,\"\"\n",
         {{u"&File", u"&Dat\u00C3\u00A4i", u"0", u""}, {u"Quit", u"Sortir\u00A0!", u"", u""}},
         {ansi}},
        {"the first character a line drops is one code point",
         "\xF0\x9F\x98\x80Smile\",\"L\xC3\xA4"
         "cheln\",,\"\"\n\xC3\xA9x\",\"y\",,\"\"\n",
         {{u"Smile", u"L\u00E4cheln", u"", u""}, {u"x", u"y", u"", u""}},
         {ansi}},
        {"0x1A ends the text",
         "\"A\",\"a1\",,\"\"\r\n\"B\",\"b1\"\x1A,,\"\"\r\n\"C\",\"c1\",,\"\"\r\n",
         {{u"A", u"a1", u"", u""}, {u"B", u"b1 ", u"", u""}},
         {ansi}},
        {"empty file", "", {}, {ansi}},
        {"one byte", "\xFF", {}, {ansi}},
        {"half a UTF-8 mark", "\xEF\xBB\"A\",\"B\",,\"\"\n", {{u"\u00BB\"A", u"B", u"", u""}}, {ansi}},
        {"mark only", "\xFF\xFE", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Loaded loaded = Load(dir, c.bytes);
        EXPECT_EQ(loaded.rows, c.rows);
        EXPECT_EQ(loaded.warnings, c.warnings);
    }
}

// With a mark the rules are stricter about the encoding and looser about content. 0x1A is an
// ordinary character, not the end, and an invalid or cut-off sequence becomes U+FFFD without
// changing how the rest is read. An odd last byte in UTF-16 is dropped.
TEST(DictionaryFile, OtherMarks)
{
    TempFolder dir;
    struct Case {
        const char* what;
        std::string bytes;
        // In the last case the file starts with two marks. The first is taken as the mark, the
        // second is the character the line drops, and the opening quote stays in the English Text.
        Rows rows;
    } cases[] = {
        {"UTF-16 big-endian",
         "\xFE\xFF" + Utf16Be(u"\"File\",\"Datei\",1,\"\u20AC\"\r\n\"\U0001F600\",\"x\",,\"\"\r\n"),
         {{u"File", u"Datei", u"1", u"\u20AC"}, {u"\U0001F600", u"x", u"", u""}}},
        {"UTF-8 with mark",
         "\xEF\xBB\xBF\"Caf\xC3\xA9\",\"\xE2\x82\xAC\",\x1A,\"\"\r\n\"B\",\"b\",,\"\"\n",
         {{u"Caf\u00E9", u"\u20AC", u"\u001A", u""}, {u"B", u"b", u"", u""}}},
        {"UTF-8 invalid bytes",
         "\xEF\xBB\xBF\"A\xFF\",\"\xE2\x82\",,\"\xF0\x9F\x98\"\n",
         {{u"A\uFFFD", u"\uFFFD", u"", u"\uFFFD"}}},
        {"odd trailing byte of UTF-16 LE",
         Unicode(u"\"A\",\"B\",,\"\"\r\n\"C\",\"D\",,\"\"") + "\x22",
         {{u"A", u"B", u"", u""}, {u"C", u"D", u"", u""}}},
        {"odd trailing byte of UTF-16 BE",
         "\xFE\xFF" + Utf16Be(u"\"A\",\"B\",,\"\"") + "\x0A",
         {{u"A", u"B", u"", u""}}},
        {"a mark inside the first line is a character",
         Unicode(u"\uFEFF\"A\",\"B\",,\"\"\n"),
         {{u"\"A", u"B", u"", u""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Loaded loaded = Load(dir, c.bytes);
        EXPECT_EQ(loaded.rows, c.rows);
        EXPECT_TRUE(loaded.warnings.empty());
    }
}

// The answer depends on a complete mark at the start: two bytes for UTF-16, three for UTF-8. A
// file too short for one, or without one, gives false and a single warning.
TEST(DictionaryFile, IsUnicodeFile)
{
    TempFolder dir;
    struct Case {
        std::string bytes;
        bool unicode;
    } cases[] = {
        {"\xFF\xFE", true},
        {"\xFE\xFF"
         "ab",
         true},
        {"\xEF\xBB\xBF", true},
        {"", false},
        {"\xFF", false},
        {"\xEF\xBB", false},
        {"ab", false},
        {"\xFE\xFE", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        WriteBytes(dir / "f.csv", c.bytes);
        std::vector<std::u16string> warnings;
        EXPECT_EQ(IsUnicodeFile(U16(dir / "f.csv"), [&](const std::u16string& m) { warnings.push_back(m); }),
                  c.unicode);
        EXPECT_EQ(warnings, c.unicode ? std::vector<std::u16string>{}
                                      : std::vector<std::u16string>{U16(dir / "f.csv") + u"Is ANSI File"});
    }
}

TEST(DictionaryFile, LoadsFromAnOpenFile)
{
    TempFolder dir;
    WriteBytes(dir / "dict.csv", "\"A\",\"B\",,\"\"\r\n");
    InputFile file(U16(dir / "dict.csv"));
    // Four bytes are read to move the file position, which shows that the load starts from the
    // beginning again. Otherwise the first row would lose its opening characters.
    char first[4];
    file.ReadFull(first, sizeof first); // what was read before does not matter
    std::vector<std::u16string> warnings;
    const TranslationDictionary dictionary(file, [&](const std::u16string& m) { warnings.push_back(m); });
    EXPECT_EQ(RowsOf(dictionary), (Rows{{u"A", u"B", u"", u""}}));
    // The path was not passed to the dictionary; the warning must take it from the open file.
    EXPECT_EQ(warnings, std::vector<std::u16string>{U16(dir / "dict.csv") + u"Is ANSI File"});
}

TEST(DictionaryFile, UnreadableFilesThrowWithoutWarning)
{
    TempFolder dir;
    ::mkdir((dir / "folder.csv").c_str(), 0700);
    std::vector<std::u16string> warnings;
    const WarningCallback warn = [&](const std::u16string& m) { warnings.push_back(m); };
    // What returns the message of the exception thrown, or "no error" when there is none. The rest
    // of the message is joined to the file name in the expected text, so dir / puts the folder
    // before both.
    EXPECT_EQ(What([&] { TranslationDictionary d(U16(dir / "missing.csv"), warn); }),
              dir / "missing.csv: No such file or directory");
    EXPECT_EQ(What([&] { TranslationDictionary d(U16(dir / "folder.csv"), warn); }),
              dir / "folder.csv: not a regular file");
    EXPECT_EQ(What([&] { IsUnicodeFile(U16(dir / "missing.csv"), warn); }),
              dir / "missing.csv: No such file or directory");
    // A file that cannot be read must not be reported as an ANSI file, so the error has to come
    // before the check for a mark warns.
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(What([&] { TranslationDictionary d(u"", warn); }), "no error"); // empty path: no file
}

TEST(DictionaryFile, AnyFailureWhileLoadingNamesTheFile)
{
    // The warning comes while the file loads; a warn that throws stands for any failure
    // there that is not a file error, such as running out of memory.
    TempFolder dir;
    // Has no mark, so that loading it calls warn.
    WriteBytes(dir / "ansi.csv", "\"File\",\"Datei\",1,\"\"\r\n");
    struct Case {
        const char* name;
        WarningCallback warn;
        std::string message;
    };
    // Running out of memory is expected with the system's wording, any other exception with its
    // own; the path stands in front of both.
    const Case cases[] = {
        {"out of memory", [](const std::u16string&) { throw std::bad_alloc(); }, "Cannot allocate memory"},
        {"another exception", [](const std::u16string&) { throw std::length_error("too long"); }, "too long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(What([&] { TranslationDictionary d(U16(dir / "ansi.csv"), c.warn); }),
                  dir / "ansi.csv: " + c.message);
        // The same failure is tried through the constructor that takes an open file, which has to
        // name the file just as well.
        InputFile file(U16(dir / "ansi.csv"));
        EXPECT_EQ(What([&] { TranslationDictionary d(file, c.warn); }), dir / "ansi.csv: " + c.message);
    }
}

TEST(DictionaryFile, FailedSaveLeavesTheOldFile)
{
    TempFolder dir;
    WriteBytes(dir / "dict.csv", "old rows");
    TranslationDictionary dictionary;
    // Each row takes at least 94 bytes in UTF-16, so the file needs more than 1.8 MB and is sure
    // to exceed the 65,536 bytes allowed below.
    for (int i = 0; i < 20000; ++i) {
        std::u16string e = u"English " + DecodeUtf8Lossless(std::to_string(i)), t = u"translated";
        dictionary.AddEntry(e, t, u"1", u"some description");
    }
    // The limit and the signal setting apply to the whole process, and a lowered hard limit cannot
    // normally be raised again. A child process keeps both away from the tests that run later.
    const std::string result = RunInChild(
        [&] {
            // By default this signal ends the process when a write passes the limit. Ignored, it
            // lets the write fail with an error that SaveFile can report.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{65536, 65536};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            return What([&] { dictionary.SaveFile(U16(dir / "dict.csv")); });
        },
        false);
    EXPECT_EQ(result, dir / "dict.csv: File too large");
    // Written before the save, these bytes must survive it: the new rows may replace the old file
    // only once they are complete.
    EXPECT_EQ(ReadBytes(dir / "dict.csv"), "old rows");
    EXPECT_EQ(What([&] { dictionary.SaveFile(U16(dir / "no/such/folder.csv")); }),
              dir / "no/such/folder.csv: No such file or directory");
    EXPECT_EQ(What([&] { dictionary.SaveFile(DecodeUtf8Lossless(dir.Path())); }), dir.Path() + ": Is a directory");
    // After three failed saves the folder holds the old file alone, so no partly written file
    // stays behind.
    EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{"dict.csv"}));
}

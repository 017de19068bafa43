// The translation in blocks on several threads gives the bytes one thread gives, and both
// are what the line rules say, for blocks of every size.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dictionary/TranslationDictionary.h"
#include "ini/IniLine.h"
#include "ini/IniTranslator.h"
#include "ini/TranslationObserver.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestProcess.h"
#include "text/WorkerThreads.h"

using namespace std::string_literals;

namespace {

std::u16string Number(std::size_t n)
{
    const std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
}

// The INI lines split as the rules split them: after each U+000A.
std::vector<std::u16string_view> LinesOf(std::u16string_view text)
{
    std::vector<std::u16string_view> lines;
    while (!text.empty()) {
        const std::size_t lf = text.find(u'\n');
        // A last line without a line feed is taken whole. size is at least 1, so the loop ends,
        // and the lines joined together give the text again.
        const std::size_t size = lf == std::u16string_view::npos ? text.size() : lf + 1;
        lines.push_back(text.substr(0, size));
        text.remove_prefix(size);
    }
    return lines;
}

// What the line rules give, line by line, with LookupMenuText.
std::u16string Expected(std::u16string_view ini, const TranslationDictionary& dictionary)
{
    std::u16string out;
    bool first = true;
    for (const std::u16string_view line : LinesOf(ini)) {
        std::u16string_view body = line;
        // The mark counts on the first line alone. It is hidden from the key and put back before a
        // translated line; a copied line still has it, because line and not body is appended.
        const bool mark = first && !body.empty() && body.front() == u'\uFEFF';
        first = false;
        if (mark)
            body.remove_prefix(1);
        std::u16string key, translated;
        // No key, an empty key or no translation leads to a plain copy. A translated line ends in
        // CR LF whatever ended the source line, and the old value is dropped.
        if (ini_line::KeyOfLine(body, key) && !key.empty() && dictionary.LookupMenuText(key, translated))
            out += (mark ? u"\uFEFF"s : u""s) + u"\"" + key + u"\"=\"" + translated + u"\"\r\n";
        else
            out += line;
    }
    return out;
}

// Holds a dictionary and an INI large enough to be cut in many places. The dictionary has "&Item
// 0" to "&Item 2999" and one translation of 70,000 units, far longer than the small blocks the
// tests set.
class ParallelTranslationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::u16string rows;
        for (std::size_t i = 0; i < 3000; ++i)
            rows += u"\"&Item " + Number(i) + u"\",\"&Eintrag " + Number(i) + u"\",1,\"\"\r\n";
        rows += u"\"Long\",\"" + std::u16string(70'000, u'L') + u"\",1,\"\"\r\n";
        WriteBytes(m_folder / "dict.csv", DictionaryBytes(rows));
        // Hits (directly and through the fallbacks), misses, lines without a key, quotes in
        // keys, long lines, lines without CR, and a last line without a line feed.
        m_ini = u"\uFEFF\"&Item 0\"=\"x\"\r\n";
        for (std::size_t i = 0; i < 20'000; ++i) {
            switch (i % 7) {
            case 0:
                // i % 3500 runs past the 3000 numbered rows: i = 3003 asks for "&Item 3003", which
                // the dictionary does not have.
                m_ini += u"\"&Item " + Number(i % 3500) + u"\"=\"x\"\r\n";
                break;
            case 1:
                m_ini += u"\"Item " + Number(i % 3000) + u"\\tCtrl+S\"=\"x\"\n";
                break;
            case 2:
                m_ini += u"[Section " + Number(i) + u"]\r\n";
                break;
            case 3:
                m_ini += u"\"It\"em " + Number(i % 3000) + u"\"=\"y\"\r\n";
                break;
            case 4:
                m_ini += u"Unknown" + Number(i) + u"=z\r\n";
                break;
            case 5:
                // i % 7 == 5 and i % 500 == 5 hold together once in 3500 lines, so the long line
                // comes at i = 5, 3505, 7005, 10505, 14005 and 17505; the others here are blank.
                // With over 50,000 units it is longer than a block of 4096.
                m_ini += i % 500 == 5 ? u"\"Long\"=\"" + std::u16string(50'000, u'v') + u"\"\r\n" : u"\r\n";
                break;
            default:
                m_ini += u"\"&Item " + Number(i % 3000) + u"\\t Alt\"=\"\u00FC\"\r\n";
                break;
            }
        }
        // The dictionary has this key, so the output ends in a CR LF that the input lacks.
        m_ini += u"\"&Item 7\"=\"last\"";
    }
    // The block size outlives the fixture, so it goes back to 0, the usual blocks, for later tests
    // in this process.
    void TearDown() override { SetLineBlockUnits(0); }

    /// The output's bytes with that many threads.
    std::string Translate(const std::string& iniBytes, const std::string& threads)
    {
        // The thread count travels through the environment, so this has to be set before the
        // translation starts and stay alive until it returns.
        const ScopedEnvironment count("GLOSSMITH_THREADS", threads);
        WriteBytes(m_folder / "menu.ini", iniBytes);
        TranslateIniFile(U16(m_folder / "menu.ini"), U16(m_folder / "dict.csv"));
        return ReadBytes(m_folder / "menu_dict.ini");
    }

    TempFolder m_folder;
    std::u16string m_ini;
};

TEST_F(ParallelTranslationTest, OneAndSeveralThreadsGiveTheSameBytes)
{
    const TranslationDictionary dictionary(U16(m_folder / "dict.csv"));
    struct Case {
        const char* name;
        std::string ini;
        std::string expected;
    };
    // The odd byte has to stay last, behind the CR LF that the translated last line gains.
    const Case cases[] = {
        {"many lines", Utf16Le(m_ini), Utf16Le(Expected(m_ini, dictionary))},
        {"an odd last byte", Utf16Le(m_ini) + "\x7F", Utf16Le(Expected(m_ini, dictionary)) + "\x7F"},
        {"empty", "", ""},
        {"one line", Utf16Le(u"\"&Item 1\"=\"x\""), Utf16Le(u"\"&Item 1\"=\"&Eintrag 1\"\r\n")},
    };
    // The usual blocks, and blocks so small that lines end in every possible place.
    for (const std::size_t blockUnits : {std::size_t(0), std::size_t(1), std::size_t(37), std::size_t(4096)}) {
        SetLineBlockUnits(blockUnits);
        for (const Case& c : cases) {
            for (const char* threads : {"1", "2", "5"}) {
                SCOPED_TRACE(std::string(c.name) + ", blocks of " + std::to_string(blockUnits) + ", " + threads +
                             " threads");
                const std::string output = Translate(c.ini, threads);
                // Compared whole but never printed: megabytes of text help nobody.
                EXPECT_TRUE(output == c.expected)
                    << "output of " << output.size() << " bytes, expected " << c.expected.size();
            }
        }
    }
}

// Every entry as the observer hears of it, with the translation.
class RecordingObserver : public TranslationObserver {
public:
    void OnEntry(const TranslatedEntry& entry) override
    {
        // One text line per entry lets two runs be compared as whole strings, covering order, key,
        // the form it was found under and the translation.
        heard += Number(entry.line) + u" " + std::u16string(entry.key) + u" " + std::u16string(entry.match.foundAs) +
                 u" " + std::u16string(entry.match.translation) + u"\n";
        lines.push_back(entry.line);
    }
    // The end goes into the same record, so an end told too early or twice changes the text.
    void OnEnd() override { heard += u"end"; }
    std::u16string heard;
    std::vector<std::uint64_t> lines;
};

TEST_F(ParallelTranslationTest, TheObserverHearsOfEveryEntryInFileOrder)
{
    WriteBytes(m_folder / "menu.ini", Utf16Le(m_ini));
    std::u16string oneThread;
    for (const std::size_t blockUnits : {std::size_t(0), std::size_t(1), std::size_t(37)}) {
        SetLineBlockUnits(blockUnits);
        for (const char* threads : {"1", "5"}) {
            SCOPED_TRACE("blocks of " + std::to_string(blockUnits) + ", " + threads + " threads");
            const ScopedEnvironment count("GLOSSMITH_THREADS", threads);
            RecordingObserver observer;
            TranslateIniFile(U16(m_folder / "menu.ini"), U16(m_folder / "dict.csv"), {}, &observer);
            // The first run, with usual blocks and one thread, sets the record that the other five
            // are compared with.
            if (oneThread.empty())
                oneThread = observer.heard;
            EXPECT_TRUE(observer.heard == oneThread);
            ASSERT_FALSE(observer.lines.empty());
            EXPECT_EQ(observer.lines.front(), 1u);
            // Strictly rising, as a line gives at most one entry; an equal number would mean an
            // entry told twice.
            for (std::size_t i = 1; i < observer.lines.size(); ++i)
                ASSERT_LT(observer.lines[i - 1], observer.lines[i]);
        }
    }
}

} // namespace

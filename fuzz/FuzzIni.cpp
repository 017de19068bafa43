// INI bytes with a small dictionary through TranslateIniFile and ExtractIniWords. The
// translated file is what the line rules give: lines whose key the dictionary does not know
// are copied byte for byte, known ones are rewritten, an odd last byte stays last. The word
// list has one entry per line holding "=", in the list and in the file. With an observer the
// translated file is the same, and the observer hears of each of those lines in order.
#include <cstdint>
#include <string>
#include <vector>

#include "dictionary/TranslationDictionary.h"
#include "fuzz/FuzzSupport.h"
#include "ini/IniTranslator.h"
#include "ini/IniWordExtractor.h"
#include "text/FileError.h"

namespace {

// English Texts short enough for the fuzzer to hit, with the fallbacks' material.
using namespace std::literals;
const std::u16string_view kRows[][2] = {
    {u"File"sv, u"Datei"sv},
    {u"Open..."sv, u"Öffnen..."sv},
    {u"Exit"sv, u"Beenden"sv},
    {u"Find"sv, u"Suchen"sv},
    {u"&Edit"sv, u"&Bearbeiten"sv},
    {u"a"sv, u"b"sv},
    {u"A b"sv, u"\xD800x"sv},
    {u"\xFEFFx"sv, u"mark"sv},
    {u"ü"sv, u"ue"sv},
    {u""sv, u"never"sv},
    {u"e"sv, u""sv},
    {u"\0z"sv, u"nul"sv},
};

const std::string& DictionaryPath()
{
    static const std::string path = [] {
        std::u16string text = u"\xFEFF";
        for (const auto& row : kRows)
            text.append(u"\"").append(row[0]).append(u"\",\"").append(row[1]).append(u"\",1,\"\"\r\n");
        std::string bytes;
        for (char16_t c : text) {
            bytes += char(c & 0xFF);
            bytes += char(c >> 8);
        }
        const std::string p = ScratchFolder() + "dict.csv";
        WriteWholeFile(p, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        return p;
    }();
    return path;
}

std::string Bytes(std::u16string_view text)
{
    std::string out;
    for (char16_t c : text) {
        out += char(c & 0xFF);
        out += char(c >> 8);
    }
    return out;
}

std::u16string WithoutQuotes(std::u16string_view text)
{
    std::u16string out;
    for (char16_t c : text)
        if (c != u'"')
            out += c;
    return out;
}

struct Entry {
    std::uint64_t line;
    std::u16string key, translation;
    bool operator==(const Entry&) const = default;
};

class EntryRecorder final : public TranslationObserver {
public:
    void OnEntry(const TranslatedEntry& entry) override
    {
        m_entries.push_back({entry.line, std::u16string(entry.key), std::u16string(entry.match.translation)});
    }
    void OnEnd() override { ++m_ends; }
    std::vector<Entry> m_entries;
    int m_ends = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& dictionaryPath = DictionaryPath();
    const std::string folder = ScratchFolder();
    const std::string iniPath = folder + "menu.ini";
    WriteWholeFile(iniPath, data, size);
    const TranslationDictionary dictionary(U16(dictionaryPath));

    // The lines as the rules read them; a mark at the start is not part of the first key.
    std::vector<std::u16string> lines;
    std::u16string line;
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        line += char16_t(data[i] | (data[i + 1] << 8));
        if (line.back() == u'\n') {
            lines.push_back(std::move(line));
            line.clear();
        }
    }
    if (!line.empty())
        lines.push_back(std::move(line));
    const bool mark = size >= 2 && data[0] == 0xFF && data[1] == 0xFE;

    std::string expected;
    std::vector<std::u16string> expectedWords;
    std::vector<Entry> expectedEntries;
    std::string expectedWordFile;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        std::u16string_view body = lines[n];
        std::string prefix;
        if (n == 0 && mark) {
            body.remove_prefix(1);
            prefix = "\xFF\xFE";
        }
        const std::size_t equals = body.find(u'=');
        if (equals == std::u16string_view::npos) {
            expected += Bytes(lines[n]);
            continue;
        }
        const std::u16string key = WithoutQuotes(body.substr(0, equals == 0 ? 0 : equals - 1));
        std::u16string translated;
        if (dictionary.LookupMenuText(key, translated))
            expected += prefix + Bytes(u"\"" + key + u"\"=\"" + translated + u"\"\r\n");
        else
            expected += Bytes(lines[n]);
        expectedEntries.push_back({n + 1, key, translated});

        const std::u16string word = WithoutQuotes(body.substr(0, equals));
        expectedWords.push_back(word + u"\n");
        for (std::size_t i = 0; i < word.size(); ++i) {
            const char16_t c = word[i];
            expectedWordFile += (c >= 1 && c <= 0xFF) ? char(c) : '?';
            // A surrogate pair is one character, so one '?'.
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < word.size() && word[i + 1] >= 0xDC00 && word[i + 1] <= 0xDFFF)
                ++i;
        }
        expectedWordFile += "\r\n";
    }
    if (size % 2 == 1)
        expected += char(data[size - 1]);

    try {
        // One thread and several, in blocks of every size: the same bytes.
        for (const WorkSplit& split : kWorkSplits) {
            UseWorkSplit(split);
            const std::u16string output = TranslateIniFile(U16(iniPath), U16(dictionaryPath));
            FUZZ_CHECK(output == U16(folder + "menu_dict.ini"), "output path " + Show(output));
            const std::string translatedFile = ReadWholeFile(folder + "menu_dict.ini");
            FUZZ_CHECK(translatedFile == expected,
                       std::string(split.name) +
                           ": translated file differs from the line rules: " + Difference(expected, translatedFile));
        }

        EntryRecorder recorder;
        TranslateIniFile(U16(iniPath), U16(dictionaryPath), {}, &recorder);
        FUZZ_CHECK(ReadWholeFile(folder + "menu_dict.ini") == expected, "an observer changed the translated file");
        FUZZ_CHECK(recorder.m_entries == expectedEntries && recorder.m_ends == 1,
                   "the observer did not hear of each entry line in order");

        std::vector<std::u16string> words;
        ExtractIniWords(U16(iniPath), words);
        FUZZ_CHECK(words == expectedWords, "word list differs: one entry per line holding \"=\"");
        const std::string wordFile = ReadWholeFile(folder + "menu.txt");
        FUZZ_CHECK(wordFile == expectedWordFile, "word list file differs: " + Difference(expectedWordFile, wordFile));
    } catch (const FileError& e) {
        FUZZ_CHECK(false, std::string("FileError on readable files: ") + e.what());
    }
    return 0;
}

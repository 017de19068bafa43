// Dictionary file bytes (any encoding) through load, save and load again. Every loaded row
// keeps the dictionary's invariants; save writes exactly the documented bytes; and repeated
// round trips load(save(D)) come to rest. The rows at rest then go through each exchange
// format: the write refuses exactly the rows with a unit the format cannot carry, and
// otherwise they come back as the same CSV bytes (less the untranslated rows TMX and TBX
// leave out).
#include <cstdint>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "dictionary/TranslationDictionary.h"
#include "formats/FormatNames.h"
#include "formats/FormatReader.h"
#include "fuzz/FuzzSupport.h"
#include "table/DictionaryFileTable.h"
#include "table/DictionaryTable.h"
#include "text/FileError.h"
#include "text/InputFile.h"
#include "text/Text.h"

namespace {

struct Row {
    std::u16string english, translated, level, description;
    bool operator==(const Row&) const = default;
};

std::vector<Row> RowsOf(const TranslationDictionary& dictionary)
{
    std::vector<Row> rows(static_cast<std::size_t>(dictionary.GetCount()));
    for (int i = 0; i < dictionary.GetCount(); ++i) {
        Row& r = rows[static_cast<std::size_t>(i)];
        dictionary.GetEntry(i, r.english, r.translated, r.level, r.description);
    }
    return rows;
}

std::string ShowRows(const std::vector<Row>& rows)
{
    std::string out;
    for (const Row& r : rows)
        out += "\n  [" + Show(r.english) + "] [" + Show(r.translated) + "] [" + Show(r.level) + "] [" +
               Show(r.description) + "]";
    return out;
}

std::string Folded(std::u16string_view text)
{
    std::string out;
    for (char16_t c : text) {
        c = FoldAZ(c);
        out += char(c & 0xFF);
        out += char(c >> 8);
    }
    return out;
}

void CheckInvariants(const TranslationDictionary& dictionary, const std::vector<Row>& rows, bool reloaded)
{
    std::unordered_set<std::string> seen;
    for (const Row& r : rows) {
        FUZZ_CHECK(!r.english.empty(), "empty English Text");
        FUZZ_CHECK(!IsWhiteSpace(r.english.front()) && !IsWhiteSpace(r.english.back()),
                   "English Text not trimmed: [" + Show(r.english) + "]");
        FUZZ_CHECK(r.translated.find(u'"') == std::u16string::npos,
                   "quote in Translated Text: [" + Show(r.translated) + "]");
        FUZZ_CHECK(seen.insert(Folded(r.english)).second, "duplicate English Text: [" + Show(r.english) + "]");
        FUZZ_CHECK(dictionary.Contains(r.english), "Contains misses [" + Show(r.english) + "]");
        std::u16string found = u"untouched";
        const bool hit = dictionary.Lookup(r.english, found);
        FUZZ_CHECK(hit == !r.translated.empty(), "Lookup of [" + Show(r.english) + "]");
        FUZZ_CHECK(found == (hit ? r.translated : u"untouched"), "Lookup result of [" + Show(r.english) + "]");
        // Once written and read back, a translation holds no quote, so it cannot equal its key.
        if (reloaded)
            FUZZ_CHECK(r.english != r.translated, "English equals Translated: [" + Show(r.english) + "]");
    }
    std::u16string a = u"a", b = u"b", c = u"c", d = u"d";
    dictionary.GetEntry(-1, a, b, c, d);
    dictionary.GetEntry(dictionary.GetCount(), a, b, c, d);
    FUZZ_CHECK(a == u"a" && b == u"b" && c == u"c" && d == u"d", "GetEntry outside the rows changed its outputs");
}

// LookupMenuText by its rules over a plain scan of the rows, to hold the index against.
bool ReferenceLookup(const std::vector<Row>& rows, std::u16string_view key, std::u16string& translated)
{
    for (const Row& r : rows)
        if (EqualsNoCase(r.english, key) && !r.translated.empty()) {
            translated = r.translated;
            return true;
        }
    return false;
}

bool ReferenceMenuLookup(const std::vector<Row>& rows, std::u16string_view text, std::u16string& translated)
{
    if (ReferenceLookup(rows, text, translated))
        return true;
    std::u16string key;
    for (char16_t c : text)
        if (c != u'&')
            key += c;
    if (key.size() != text.size() && ReferenceLookup(rows, key, translated))
        return true;
    const std::size_t ctrl = key.find(u"\\tCtrl");
    if (ctrl != std::u16string::npos) {
        key.resize(ctrl);
        if (ReferenceLookup(rows, key, translated))
            return true;
    }
    const std::size_t tabSpace = key.find(u"\\t ");
    return tabSpace != std::u16string::npos && ReferenceLookup(rows, key.substr(0, tabSpace), translated);
}

// Menu texts made from the rows (and the row texts cut apart), through both lookups.
void CheckMenuLookups(const TranslationDictionary& dictionary, const std::vector<Row>& rows)
{
    if (rows.size() > 64)
        return; // the reference is quadratic
    for (const Row& r : rows) {
        const std::u16string& e = r.english;
        const std::u16string keys[] = {
            e,
            u"&" + e,
            e.substr(0, e.size() / 2) + u"&" + e.substr(e.size() / 2),
            e + u"\\tCtrl+Q",
            u"&" + e + u"\\t Alt+F4",
            e + u"\\tCtrl\\t x",
            e.substr(0, e.size() / 2),
            r.translated + u"\\t ",
        };
        std::vector<std::u16string_view> views;
        std::vector<std::u16string> expectations;
        for (const std::u16string& key : keys) {
            std::u16string expected = u"untouched", actual = u"untouched";
            const bool want = ReferenceMenuLookup(rows, key, expected);
            const bool got = dictionary.LookupMenuText(key, actual);
            FUZZ_CHECK(want == got && expected == actual, "LookupMenuText of [" + Show(key) + "] gives [" +
                                                              Show(actual) + "], the rules give [" + Show(expected) +
                                                              "]");
            views.push_back(key);
            expectations.push_back(want ? expected : std::u16string());
        }
        // The same texts all at once.
        std::vector<std::u16string_view> found(views.size(), u"untouched");
        dictionary.LookupMenuTexts(views, found);
        for (std::size_t i = 0; i < views.size(); ++i)
            FUZZ_CHECK(found[i] == expectations[i], "LookupMenuTexts of [" + Show(views[i]) + "] gives [" +
                                                        Show(found[i]) + "], the rules give [" + Show(expectations[i]) +
                                                        "]");
        // And with how each was found: the same translations, a row named when one was reached.
        std::vector<MenuTextMatch> matches(views.size());
        dictionary.LookupMenuTexts(views, matches);
        for (std::size_t i = 0; i < views.size(); ++i) {
            const MenuTextMatch& match = matches[i];
            FUZZ_CHECK(match.translation == found[i] && IsTranslated(match.result) == !found[i].empty(),
                       "the detailed lookup of [" + Show(views[i]) + "] gives [" + Show(match.translation) + "]");
            FUZZ_CHECK((match.result == MenuTextResult::Missing) == match.foundAs.empty() &&
                           (match.foundAs.empty() || dictionary.Contains(match.foundAs)),
                       "the detailed lookup of [" + Show(views[i]) + "] names the row [" + Show(match.foundAs) + "]");
        }
    }
}

// What SaveFile must write for these rows.
std::string SavedBytes(const std::vector<Row>& rows)
{
    std::u16string text = u"\xFEFF";
    for (const Row& r : rows)
        text += u"\"" + r.english + u"\",\"" + r.translated + u"\"," + r.level + u",\"" + r.description + u"\"\r\n";
    std::string bytes;
    for (char16_t c : text) {
        bytes += char(c & 0xFF);
        bytes += char(c >> 8);
    }
    return bytes;
}

// A unit the exchange formats cannot carry, by their documented rule.
bool Unwritable(std::u16string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c < 0x20 || c == 0xFFFE || c == 0xFFFF || IsLowSurrogate(c))
            return true;
        if (IsHighSurrogate(c)) {
            if (i + 1 == text.size() || !IsLowSurrogate(text[i + 1]))
                return true;
            ++i;
        }
    }
    return false;
}

void CheckFormatRoundTrips(const TranslationDictionary& dictionary, const std::vector<Row>& rows,
                           const std::string& folder)
{
    struct Format {
        DictionaryFormat format;
        const char* name;
        bool keepsUntranslated;
    };
    static constexpr Format kFormats[] = {{DictionaryFormat::Po, "trip.po", true},
                                          {DictionaryFormat::Xliff, "trip.xlf", true},
                                          {DictionaryFormat::Tmx, "trip.tmx", false},
                                          {DictionaryFormat::Tbx, "trip.tbx", false}};
    for (const Format& format : kFormats) {
        std::vector<Row> kept;
        bool refused = false;
        for (const Row& r : rows) {
            if (!format.keepsUntranslated && r.translated.empty())
                continue;
            kept.push_back(r);
            refused = refused || Unwritable(r.english) || Unwritable(r.translated) || Unwritable(r.level) ||
                      Unwritable(r.description);
        }
        const std::string path = folder + format.name;
        try {
            dictionary.SaveFile(U16(path), format.format, u"de");
        } catch (const FileError& e) {
            FUZZ_CHECK(refused && e.Reason().find(std::string("cannot be written as ") + FormatName(format.format)) !=
                                      std::string::npos,
                       std::string(format.name) + ": " + e.what());
            continue;
        }
        FUZZ_CHECK(!refused, std::string(format.name) + ": written though a row holds what it cannot carry");
        const TranslationDictionary back(U16(path));
        FUZZ_CHECK(RowsOf(back) == kept, std::string(format.name) + ": other rows come back:\nwritten:" +
                                             ShowRows(kept) + "\nread:" + ShowRows(RowsOf(back)));
        // TMX and TBX name it only in their units.
        FUZZ_CHECK(back.Language() == u"de" || (kept.empty() && !format.keepsUntranslated),
                   std::string(format.name) + ": the language does not come back");
    }
}

bool HasMark(const std::uint8_t* data, std::size_t size)
{
    return (size >= 2 && ((data[0] == 0xFF && data[1] == 0xFE) || (data[0] == 0xFE && data[1] == 0xFF))) ||
           (size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string folder = ScratchFolder();
    const std::string input = folder + "input.csv", first = folder + "first.csv", second = folder + "second.csv";
    WriteWholeFile(input, data, size);
    {
        // The exchange formats have targets of their own (fuzz_po, fuzz_xml).
        InputFile file(U16(input));
        if (DetectDictionaryFormat(file) != DictionaryFormat::Csv)
            return 0;
    }

    std::vector<std::u16string> warnings;
    const WarningCallback warn = [&](const std::u16string& message) { warnings.push_back(message); };
    try {
        const TranslationDictionary loaded(U16(input), warn);
        FUZZ_CHECK(warnings.size() == (HasMark(data, size) ? 0u : 1u), "wrong number of warnings");
        if (!warnings.empty())
            FUZZ_CHECK(warnings[0] == U16(input) + u"Is ANSI File", "warning: " + Show(warnings[0]));
        const std::vector<Row> rows0 = RowsOf(loaded);
        CheckInvariants(loaded, rows0, false);
        CheckMenuLookups(loaded, rows0);
        // One thread and several, in blocks of every size: the same rows; and the same rows
        // read straight into the grid's table.
        for (const WorkSplit& split : kWorkSplits) {
            UseWorkSplit(split);
            const TranslationDictionary again(U16(input));
            FUZZ_CHECK(RowsOf(again) == rows0, std::string(split.name) + ": other rows than the first load");
            DictionaryTable table;
            ReadDictionaryTable(U16(input), {}, table);
            std::vector<Row> tableRows;
            for (int i = 0; i < table.RowCount(); ++i) {
                const DictionaryTable::Row r = table.GetRow(i);
                tableRows.push_back(Row{r[0], r[1], r[2], r[3]});
            }
            FUZZ_CHECK(tableRows == rows0, std::string(split.name) + ": the table read from the file has other rows");
        }

        loaded.SaveFile(U16(first));
        const std::string saved = ReadWholeFile(first);
        FUZZ_CHECK(saved == SavedBytes(rows0),
                   "saved bytes differ from the rows: " + Difference(SavedBytes(rows0), saved));
        warnings.clear();
        const TranslationDictionary d(U16(first), warn);
        FUZZ_CHECK(warnings.empty(), "warning for a file written by SaveFile");
        const std::vector<Row> rows1 = RowsOf(d);
        CheckInvariants(d, rows1, false);
        FUZZ_CHECK(rows1.size() <= rows0.size(), "a round trip added rows");

        // The rules can need more round trips: an English Text that ends in "\"," once the
        // white space after it is trimmed loses that to the next field when read back, where
        // a quote becomes a trailing space that the next read trims; a text made of several
        // such groups loses one a round trip. The rows must come to rest: no round trip may
        // make the file longer or come back to an earlier state, and material only moves on.
        std::vector<Row> previous = rows1;
        std::string from = first, to = second;
        std::set<std::string> files;
        std::size_t lastSize = saved.size();
        for (std::size_t roundTrips = 1;; ++roundTrips) {
            const TranslationDictionary current(U16(from), warn);
            current.SaveFile(U16(to));
            const TranslationDictionary next(U16(to), warn);
            const std::vector<Row> rows = RowsOf(next);
            CheckInvariants(next, rows, false);
            if (rows == previous)
                break;
            // The file that gave other rows than the ones it was written from.
            const std::string file = ReadWholeFile(to);
            const std::string change = "\nwritten from:" + ShowRows(previous) + "\nreads back as:" + ShowRows(rows);
            FUZZ_CHECK(file.size() <= lastSize, "a round trip made the file longer:" + change);
            FUZZ_CHECK(files.insert(file).second, "round trips go round in a circle:" + change);
            FUZZ_CHECK(roundTrips <= saved.size(), "rows do not come to rest:" + change);
            lastSize = file.size();
            previous = rows;
            std::swap(from, to);
        }
        // At rest, a row's Translated Text cannot equal its English Text (the read rejects that).
        const TranslationDictionary rest(U16(to), warn);
        CheckInvariants(rest, previous, true);
        // AddEntry alone rebuilds D from its own rows.
        TranslationDictionary rebuilt;
        for (Row r : previous)
            FUZZ_CHECK(rebuilt.AddEntry(r.english, r.translated, r.level, r.description),
                       "AddEntry refused a row of D");
        FUZZ_CHECK(RowsOf(rebuilt) == previous, "AddEntry changed a row of D");
        CheckFormatRoundTrips(rest, previous, folder);
    } catch (const FileError& e) {
        FUZZ_CHECK(false, std::string("FileError on a readable file: ") + e.what());
    }
    return 0;
}

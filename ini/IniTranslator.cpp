#include "ini/IniTranslator.h"

#include "dictionary/TranslationDictionary.h"
#include "ini/IniLine.h"
#include "text/AtomicOutputFile.h"
#include "text/InputFile.h"
#include "text/Paths.h"
#include "text/Utf16LineReader.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

using ini_line::AssignWithoutQuotes;
using ini_line::FindUnit;
using ini_line::kByteOrderMark;

std::u16string TranslatedIniPath(const std::u16string& iniPath, const std::u16string& dictionaryPath)
{
    // The 4 units are cut before the base name is taken, so a name shorter than that lets
    // part of its folder's name through ("dir/ab" gives "di").
    return CutExtension(CleanUpPath(iniPath)) + u"_" + BaseName(CutExtension(CleanUpPath(dictionaryPath))) + u".ini";
}

namespace {

// Reads the INI file's lines in groups, looks their keys up together, writes the translated
// copy to output (when there is one) and tells the observer (when there is one) about every
// entry line, in file order.
void TranslateLines(InputFile& iniFile, const TranslationDictionary& dictionary, AtomicOutputFile* output,
                    TranslationObserver* observer)
{
    Utf16LineReader reader(iniFile);

    // Lines go in groups, so that the dictionary looks their keys up together. Each line of
    // a group is a view of the reader's buffer; a run of lines that stay as they are is
    // written at once.
    constexpr std::size_t kGroup = 1024;
    struct Line {
        std::u16string_view text;
        std::size_t keyBegin; // in the line, or in keysWithoutQuotes when unquoted
        std::size_t keyLength;
        bool unquoted; // the key had quotes inside and was copied without them
        bool lookedUp;
        bool isEntry; // holds '=': looked up unless its key is empty
        bool hasMark;
    };
    std::vector<Line> lines(kGroup);
    std::vector<std::u16string_view> keys(kGroup);
    std::vector<std::u16string_view> translations(kGroup);
    std::vector<MenuTextMatch> matches(observer ? kGroup : 0);
    std::uint64_t groupFirstLine = 1; // the number of the group's first line
    std::u16string keysWithoutQuotes;
    std::u16string keyWithoutQuotes;
    bool firstLine = true;

    const auto writeGroup = [&](std::size_t count) {
        std::size_t lookups = 0;
        for (std::size_t i = 0; i < count; ++i) {
            if (!lines[i].lookedUp)
                continue;
            const Line& line = lines[i];
            keys[lookups++] = line.unquoted
                                  ? std::u16string_view(keysWithoutQuotes).substr(line.keyBegin, line.keyLength)
                                  : line.text.substr(line.keyBegin, line.keyLength);
        }
        const std::span<const std::u16string_view> keysLookedUp(keys.data(), lookups);
        if (observer) {
            // The same lookups, with how each was found.
            dictionary.LookupMenuTexts(keysLookedUp, std::span<MenuTextMatch>(matches.data(), lookups));
            for (std::size_t i = 0; i < lookups; ++i)
                translations[i] = matches[i].translation;
        } else {
            dictionary.LookupMenuTexts(keysLookedUp, std::span<std::u16string_view>(translations.data(), lookups));
        }
        // Unchanged lines are consecutive in the buffer: each run is written at once.
        const char16_t* runBegin = nullptr;
        std::size_t runLength = 0;
        std::size_t lookup = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const Line& line = lines[i];
            const std::u16string_view translation = line.lookedUp ? translations[lookup] : std::u16string_view();
            const std::u16string_view key = line.lookedUp ? keys[lookup] : std::u16string_view();
            if (observer && line.isEntry)
                observer->OnEntry({groupFirstLine + i, key, line.lookedUp ? matches[lookup] : MenuTextMatch{}});
            if (line.lookedUp)
                ++lookup;
            if (!output)
                continue;
            if (translation.empty()) {
                if (runBegin != nullptr && runBegin + runLength == line.text.data()) {
                    runLength += line.text.size();
                } else {
                    if (runLength > 0)
                        output->WriteUtf16(std::u16string_view(runBegin, runLength));
                    runBegin = line.text.data();
                    runLength = line.text.size();
                }
                continue;
            }
            if (runLength > 0)
                output->WriteUtf16(std::u16string_view(runBegin, runLength));
            runBegin = nullptr;
            runLength = 0;
            const std::u16string_view mark =
                line.hasMark ? std::u16string_view(&kByteOrderMark, 1) : std::u16string_view();
            output->WriteUtf16({mark, u"\"", key, u"\"=\"", translation, u"\"\r\n"});
        }
        if (runLength > 0)
            output->WriteUtf16(std::u16string_view(runBegin, runLength));
        keysWithoutQuotes.clear();
        groupFirstLine += count;
    };

    std::u16string_view chunk;
    while (reader.ReadLinesView(chunk)) {
        std::size_t count = 0;
        while (!chunk.empty()) {
            const std::size_t lf = FindUnit(chunk, u'\n');
            const std::size_t size = lf == std::u16string_view::npos ? chunk.size() : lf + 1;
            Line& line = lines[count];
            line.text = chunk.substr(0, size);
            chunk.remove_prefix(size);
            line.lookedUp = false;
            line.isEntry = false;
            line.unquoted = false;

            std::u16string_view text = line.text;
            line.hasMark = firstLine && !text.empty() && text.front() == kByteOrderMark;
            firstLine = false;
            // A leading mark stays in the output but is not part of the key.
            if (line.hasMark)
                text.remove_prefix(1);
            const std::size_t equalsPos = FindUnit(text, u'=');
            if (equalsPos != std::u16string_view::npos) {
                // The key: the units before the first '=' less the one directly before it
                // (normally the closing quote), every '"' removed. Nothing is trimmed. A key
                // whose only quote is the opening one is used in place, without a copy.
                std::u16string_view key = text.substr(0, equalsPos == 0 ? 0 : equalsPos - 1);
                if (!key.empty() && key.front() == u'"')
                    key.remove_prefix(1);
                if (FindUnit(key, u'"') != std::u16string_view::npos) {
                    AssignWithoutQuotes(key, keyWithoutQuotes);
                    line.unquoted = true;
                    line.keyBegin = keysWithoutQuotes.size();
                    line.keyLength = keyWithoutQuotes.size();
                    keysWithoutQuotes += keyWithoutQuotes;
                } else {
                    line.keyBegin = static_cast<std::size_t>(key.data() - line.text.data());
                    line.keyLength = key.size();
                }
                // The dictionary never holds an empty English Text.
                line.isEntry = true;
                line.lookedUp = line.keyLength > 0;
            }
            if (++count == kGroup) {
                writeGroup(count);
                count = 0;
            }
        }
        if (count > 0)
            writeGroup(count);
    }
    // An odd last byte is no code unit of its own; it is kept, at the very end.
    if (output && reader.HasOddTrailingByte()) {
        const unsigned char oddByte = reader.OddTrailingByte();
        output->Write(&oddByte, 1);
    }
    if (observer)
        observer->OnEnd();
}

} // namespace

std::u16string TranslateIniFile(const std::u16string& iniPath, const std::u16string& dictionaryPath,
                                const WarningCallback& warn, TranslationObserver* observer)
{
    const std::u16string ini = CleanUpPath(iniPath);
    InputFile iniFile(ini);
    const std::u16string dictionaryName = CleanUpPath(dictionaryPath);
    InputFile dictionaryFile(dictionaryName);

    const std::u16string outputPath = TranslatedIniPath(ini, dictionaryName);
    RefuseIfSameFile(outputPath, {iniFile.Identity(), dictionaryFile.Identity()});

    const TranslationDictionary dictionary(dictionaryFile, warn);

    // The translated copy can be made again, so it is not fsync'ed.
    AtomicOutputFile output(outputPath, false);
    TranslateLines(iniFile, dictionary, &output, observer);
    output.Commit();
    return outputPath;
}

void LookUpIniEntries(InputFile& iniFile, const TranslationDictionary& dictionary, TranslationObserver& observer)
{
    TranslateLines(iniFile, dictionary, nullptr, &observer);
}

#include "ini/IniTranslator.h"

#include "dictionary/TranslationDictionary.h"
#include "text/AtomicOutputFile.h"
#include "text/InputFile.h"
#include "text/Paths.h"
#include "text/Utf16LineReader.h"

#include <string_view>

namespace {

constexpr char16_t kByteOrderMark = u'\uFEFF';

/// The translator's key: the code units before the first '=' less the one directly before it
/// (normally the closing quote), every '"' removed. Nothing is trimmed.
void TakeTranslatorKey(std::u16string_view text, std::size_t equalsPos, std::u16string& key)
{
    const std::size_t length = equalsPos == 0 ? 0 : equalsPos - 1;
    // One pass without a capacity check per unit: every unit is stored, only the non-quotes
    // advance the end.
    key.resize(length);
    char16_t* out = key.data();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const char16_t c = text[i];
        out[kept] = c;
        kept += c != u'"';
    }
    key.resize(kept);
}

}  // namespace

std::u16string TranslatedIniPath(const std::u16string& iniPath, const std::u16string& dictionaryPath)
{
    // The 4 are cut before the base name is taken, so "german" survives a short extension.
    return CutExtension(CleanUpPath(iniPath)) + u"_" + BaseName(CutExtension(CleanUpPath(dictionaryPath))) + u".ini";
}

std::u16string TranslateIniFile(const std::u16string& iniPath, const std::u16string& dictionaryPath,
                                const WarningCallback& warn)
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
    Utf16LineReader reader(iniFile);
    // Reused for every line: no allocation per line once they have grown.
    std::u16string line;
    std::u16string key;
    std::u16string translation;
    bool firstLine = true;
    while (reader.ReadLine(line)) {
        std::u16string_view text = line;
        const bool hasMark = firstLine && !text.empty() && text.front() == kByteOrderMark;
        firstLine = false;
        // A leading mark stays in the output but is not part of the key.
        if (hasMark)
            text.remove_prefix(1);

        const std::size_t equalsPos = text.find(u'=');
        if (equalsPos == std::u16string_view::npos) {
            output.WriteUtf16(line);
            continue;
        }
        TakeTranslatorKey(text, equalsPos, key);
        // The dictionary never holds an empty English Text.
        if (key.empty() || !dictionary.LookupMenuText(key, translation)) {
            output.WriteUtf16(line);
            continue;
        }
        if (hasMark)
            output.WriteUtf16(std::u16string_view(&kByteOrderMark, 1));
        output.WriteUtf16(u"\"");
        output.WriteUtf16(key);
        output.WriteUtf16(u"\"=\"");
        output.WriteUtf16(translation);
        output.WriteUtf16(u"\"\r\n");
    }
    // An odd last byte is no code unit of its own; it is kept, at the very end.
    if (reader.HasOddTrailingByte()) {
        const unsigned char oddByte = reader.OddTrailingByte();
        output.Write(&oddByte, 1);
    }
    output.Commit();
    return outputPath;
}

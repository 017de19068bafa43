#include "ini/IniTranslator.h"

#include "dictionary/TranslationDictionary.h"
#include "ini/IniLine.h"
#include "text/AtomicOutputFile.h"
#include "text/InputFile.h"
#include "text/Paths.h"
#include "text/Utf16LineReader.h"

#include <string_view>

using ini_line::AssignWithoutQuotes;
using ini_line::FindUnit;
using ini_line::kByteOrderMark;

std::u16string TranslatedIniPath(const std::u16string& iniPath, const std::u16string& dictionaryPath)
{
    // The 4 units are cut before the base name is taken, so a name shorter than that lets
    // part of its folder's name through ("dir/ab" gives "di").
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
    std::u16string keyWithoutQuotes;
    std::u16string translation;
    bool firstLine = true;
    while (reader.ReadLine(line)) {
        std::u16string_view text = line;
        const bool hasMark = firstLine && !text.empty() && text.front() == kByteOrderMark;
        firstLine = false;
        // A leading mark stays in the output but is not part of the key.
        if (hasMark)
            text.remove_prefix(1);

        const std::size_t equalsPos = FindUnit(text, u'=');
        if (equalsPos == std::u16string_view::npos) {
            output.WriteUtf16(line);
            continue;
        }
        // The key: the units before the first '=' less the one directly before it (normally
        // the closing quote), every '"' removed. Nothing is trimmed. A key whose only quote
        // is the opening one is used in place, without a copy.
        std::u16string_view key = text.substr(0, equalsPos == 0 ? 0 : equalsPos - 1);
        if (!key.empty() && key.front() == u'"')
            key.remove_prefix(1);
        if (FindUnit(key, u'"') != std::u16string_view::npos) {
            AssignWithoutQuotes(key, keyWithoutQuotes);
            key = keyWithoutQuotes;
        }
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

#include "ini/IniTranslator.h"

#include "dictionary/TranslationDictionary.h"
#include "ini/IniLine.h"
#include "ini/IniLineGroup.h"
#include "text/AtomicOutputFile.h"
#include "text/InputFile.h"
#include "text/Paths.h"
#include "text/Utf16LineReader.h"

#include <string_view>

using ini_line::FindUnit;

namespace {

void WriteGroup(IniLineGroup& group, const TranslationDictionary& dictionary, AtomicOutputFile& output)
{
    group.LookUp(dictionary);
    group.Write(output);
    group.Clear();
}

} // namespace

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

    // Each line of a group is a view of the reader's buffer, valid until the next read.
    IniLineGroup group;
    bool firstLine = true;
    std::u16string_view chunk;
    while (reader.ReadLinesView(chunk)) {
        while (!chunk.empty()) {
            const std::size_t lf = FindUnit(chunk, u'\n');
            const std::size_t size = lf == std::u16string_view::npos ? chunk.size() : lf + 1;
            const bool full = group.Add(chunk.substr(0, size), firstLine);
            chunk.remove_prefix(size);
            firstLine = false;
            if (full)
                WriteGroup(group, dictionary, output);
        }
        if (group.Size() > 0)
            WriteGroup(group, dictionary, output);
    }
    // An odd last byte is no code unit of its own; it is kept, at the very end.
    if (reader.HasOddTrailingByte()) {
        const unsigned char oddByte = reader.OddTrailingByte();
        output.Write(&oddByte, 1);
    }
    output.Commit();
    return outputPath;
}

#include "ini/IniTranslator.h"

#include "dictionary/TranslationDictionary.h"
#include "ini/IniLine.h"
#include "ini/IniLineGroup.h"
#include "text/AtomicOutputFile.h"
#include "text/InputFile.h"
#include "text/Paths.h"
#include "text/Utf16LineBlocks.h"
#include "text/WorkerThreads.h"

#include <initializer_list>
#include <string_view>
#include <vector>

using ini_line::FindUnit;

namespace {

// Units of the INI in one block of lines, a few of which are under way per thread: enough to
// keep the threads' hand-overs rare, little enough that memory stays small.
constexpr std::size_t kBlockUnits = 32 * 1024;

// What IniLineGroup writes, kept for the block's turn to be written to the output.
class Utf16Buffer {
public:
    void WriteUtf16(std::u16string_view text) { m_text.append(text); }
    void WriteUtf16(std::initializer_list<std::u16string_view> parts)
    {
        for (const std::u16string_view part : parts)
            m_text.append(part);
    }
    std::u16string_view View() const { return m_text; }
    void Clear() { m_text.clear(); }

private:
    std::u16string m_text;
};

// A block of lines on its way: read, translated on some thread, written in its turn.
struct Block {
    Utf16LineBlock lines;
    bool firstOfFile = false;
    IniLineGroup group;
    Utf16Buffer translated;
};

// Lines go in groups, so that the dictionary looks their keys up together; each line of a
// group is a view of the block.
void TranslateBlock(Block& block, const TranslationDictionary& dictionary)
{
    block.translated.Clear();
    std::u16string_view text = block.lines.Lines();
    bool first = block.firstOfFile;
    while (!text.empty()) {
        const std::size_t lf = FindUnit(text, u'\n');
        const std::size_t size = lf == std::u16string_view::npos ? text.size() : lf + 1;
        const bool full = block.group.Add(text.substr(0, size), first);
        text.remove_prefix(size);
        first = false;
        if (full || text.empty()) {
            block.group.LookUp(dictionary);
            block.group.Write(block.translated);
            block.group.Clear();
        }
    }
}

// The translated lines of the INI, in blocks on several threads, written in their order.
void TranslateLines(InputFile& iniFile, const TranslationDictionary& dictionary, AtomicOutputFile& output)
{
    const unsigned threads = WorkerThreadCount();
    const std::size_t slots = threads <= 1 ? 1 : threads + 2;
    std::vector<Block> blocks(slots);
    Utf16LineBlocks reader(iniFile, LineBlockUnits(kBlockUnits));
    bool first = true;
    OrderedPipeline::Run(
        threads, slots,
        [&](std::size_t slot) {
            blocks[slot].firstOfFile = first;
            first = false;
            return reader.Next(blocks[slot].lines);
        },
        [&](std::size_t slot) { TranslateBlock(blocks[slot], dictionary); },
        [&](std::size_t slot) { output.WriteUtf16(blocks[slot].translated.View()); });
    // An odd last byte is no code unit of its own; it is kept, at the very end.
    if (reader.HasOddTrailingByte()) {
        const unsigned char oddByte = reader.OddTrailingByte();
        output.Write(&oddByte, 1);
    }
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
    TranslateLines(iniFile, dictionary, output);
    output.Commit();
    return outputPath;
}

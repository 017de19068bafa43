#include "ini/IniTranslator.h"

#include "dictionary/TranslationDictionary.h"
#include "ini/IniLine.h"
#include "ini/IniLineGroup.h"
#include "text/AtomicOutputFile.h"
#include "text/InputFile.h"
#include "text/Paths.h"
#include "text/Utf16LineBlocks.h"
#include "text/WorkerThreads.h"

#include <cstdint>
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

// An entry line of a block as the observer hears of it, kept until the block's turn.
struct BlockEntry {
    std::uint64_t line;                        // in the block, from 0
    std::size_t keyBegin, keyLength;           // in the block's keys
    std::size_t preparedBegin, preparedLength; // in the block's prepared text
    MenuTextMatch match;
};

// A block of lines on its way: read, translated on some thread, written in its turn.
struct Block {
    Utf16LineBlock lines;
    bool firstOfFile = false;
    IniLineGroup group;
    Utf16Buffer translated;
    std::uint64_t lineCount = 0;
    std::uint64_t entryCount = 0;
    // Only for an observer: the entries and their keys.
    std::vector<BlockEntry> entries;
    std::u16string keys;
    std::string prepared; // what the observer's PrepareEntry made of them
};

/// Translates the INI file's lines in blocks, on several threads, their keys looked up in
/// groups; writes the translated copy to output (when there is one) and tells observer (when
/// there is one) about every entry line, both in file order.
class LineTranslator {
public:
    LineTranslator(const TranslationDictionary& dictionary, AtomicOutputFile* output, TranslationObserver* observer)
        : m_dictionary(dictionary), m_output(output), m_observer(observer)
    {}

    /// Returns the number of entry lines.
    std::uint64_t Run(InputFile& iniFile)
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
            [&](std::size_t slot) { Translate(blocks[slot]); }, [&](std::size_t slot) { Finish(blocks[slot]); });
        // An odd last byte is no code unit of its own; it is kept, at the very end.
        if (m_output && reader.HasOddTrailingByte()) {
            const unsigned char oddByte = reader.OddTrailingByte();
            m_output->Write(&oddByte, 1);
        }
        if (m_observer)
            m_observer->OnEnd();
        return m_entryLines;
    }

private:
    // On any thread. Each line of a group is a view of the block.
    void Translate(Block& block) const
    {
        block.translated.Clear();
        block.entries.clear();
        block.keys.clear();
        block.prepared.clear();
        block.lineCount = 0;
        block.entryCount = 0;
        std::u16string_view text = block.lines.Lines();
        bool first = block.firstOfFile;
        while (!text.empty()) {
            const std::size_t lf = FindUnit(text, u'\n');
            const std::size_t size = lf == std::u16string_view::npos ? text.size() : lf + 1;
            const bool full = block.group.Add(text.substr(0, size), first);
            text.remove_prefix(size);
            first = false;
            if (full || text.empty())
                FinishGroup(block);
        }
    }
    void FinishGroup(Block& block) const
    {
        IniLineGroup& group = block.group;
        group.LookUp(m_dictionary, m_observer != nullptr);
        if (m_observer) {
            for (std::size_t i = 0; i < group.Size(); ++i) {
                if (!group.IsEntry(i))
                    continue;
                const std::u16string_view key = group.Key(i);
                const MenuTextMatch match = group.Match(i);
                const std::size_t preparedBegin = block.prepared.size();
                m_observer->PrepareEntry({0, key, match}, block.prepared);
                block.entries.push_back({block.lineCount + i, block.keys.size(), key.size(), preparedBegin,
                                         block.prepared.size() - preparedBegin, match});
                block.keys += key;
            }
        }
        for (std::size_t i = 0; i < group.Size(); ++i)
            block.entryCount += group.IsEntry(i) ? 1 : 0;
        if (m_output)
            group.Write(block.translated);
        block.lineCount += group.Size();
        group.Clear();
    }
    // On the calling thread, block after block in file order.
    void Finish(const Block& block)
    {
        if (m_observer) {
            const std::u16string_view keys = block.keys;
            const std::string_view prepared = block.prepared;
            for (const BlockEntry& entry : block.entries)
                m_observer->OnPreparedEntry(
                    {m_firstLine + entry.line, keys.substr(entry.keyBegin, entry.keyLength), entry.match},
                    prepared.substr(entry.preparedBegin, entry.preparedLength));
        }
        if (m_output)
            m_output->WriteUtf16(block.translated.View());
        m_firstLine += block.lineCount;
        m_entryLines += block.entryCount;
    }

    const TranslationDictionary& m_dictionary;
    AtomicOutputFile* m_output;
    TranslationObserver* m_observer;
    std::uint64_t m_firstLine = 1; // the number of the next block's first line
    std::uint64_t m_entryLines = 0;
};

} // namespace

std::u16string TranslationOutputStem(const std::u16string& iniPath, const std::u16string& dictionaryPath)
{
    // The 4 units are cut before the base name is taken, so a dictionary name shorter than
    // that lets part of its folder's name through ("dir/ab" gives "di"); the INI's cut must
    // stay inside its name, or the output would leave its folder. A PO, XLIFF, TMX or TBX
    // name loses its whole extension instead of 4 units.
    return CutExtensionInFolder(CleanUpPath(iniPath)) + u"_" +
           BaseName(CutDictionaryExtension(CleanUpPath(dictionaryPath)));
}

std::u16string TranslatedIniPath(const std::u16string& iniPath, const std::u16string& dictionaryPath)
{
    return TranslationOutputStem(iniPath, dictionaryPath) + u".ini";
}

std::u16string TranslateIniFile(const std::u16string& iniPath, const std::u16string& dictionaryPath,
                                const WarningCallback& warn, TranslationObserver* observer, InputWatcher* watcher)
{
    const std::u16string ini = CleanUpPath(iniPath);
    InputFile iniFile(ini);
    const std::u16string dictionaryName = CleanUpPath(dictionaryPath);
    InputFile dictionaryFile(dictionaryName);

    const std::u16string outputPath = TranslatedIniPath(ini, dictionaryName);
    RefuseIfSameFile(outputPath, {iniFile.Identity(), dictionaryFile.Identity()});

    const TranslationDictionary dictionary(dictionaryFile, warn);
    TellDictionaryLoaded(watcher, dictionaryName, dictionary);

    AtomicOutputFile output(outputPath);
    const std::uint64_t entryLines = LineTranslator(dictionary, &output, observer).Run(iniFile);
    if (watcher)
        watcher->OnIniRead(ini, entryLines);
    output.Commit();
    return outputPath;
}

std::uint64_t LookUpIniEntries(InputFile& iniFile, const TranslationDictionary& dictionary,
                               TranslationObserver& observer)
{
    return LineTranslator(dictionary, nullptr, &observer).Run(iniFile);
}

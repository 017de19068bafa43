#include "ini/IniTranslator.h"

#include "dictionary/TranslationDictionary.h"
#include "ini/IniLine.h"
#include "ini/IniLineGroup.h"
#include "text/AtomicOutputFile.h"
#include "text/InputFile.h"
#include "text/Paths.h"
#include "text/Utf16LineReader.h"

#include <cstdint>
#include <string_view>

using ini_line::FindUnit;

namespace {

/// Reads the INI file's lines in groups, looks their keys up together, writes the translated
/// copy to output (when there is one) and tells observer (when there is one) about every
/// entry line, in file order.
class LineTranslator {
public:
    LineTranslator(const TranslationDictionary& dictionary, AtomicOutputFile* output, TranslationObserver* observer)
        : m_dictionary(dictionary), m_output(output), m_observer(observer)
    {}

    void Run(InputFile& iniFile)
    {
        Utf16LineReader reader(iniFile);
        // Each line of a group is a view of the reader's buffer, valid until the next read.
        bool firstLine = true;
        std::u16string_view chunk;
        while (reader.ReadLinesView(chunk)) {
            while (!chunk.empty()) {
                const std::size_t lf = FindUnit(chunk, u'\n');
                const std::size_t size = lf == std::u16string_view::npos ? chunk.size() : lf + 1;
                const bool full = m_group.Add(chunk.substr(0, size), firstLine);
                chunk.remove_prefix(size);
                firstLine = false;
                if (full)
                    FinishGroup();
            }
            if (m_group.Size() > 0)
                FinishGroup();
        }
        // An odd last byte is no code unit of its own; it is kept, at the very end.
        if (m_output && reader.HasOddTrailingByte()) {
            const unsigned char oddByte = reader.OddTrailingByte();
            m_output->Write(&oddByte, 1);
        }
        if (m_observer)
            m_observer->OnEnd();
    }

private:
    void FinishGroup()
    {
        m_group.LookUp(m_dictionary, m_observer != nullptr);
        if (m_output)
            m_group.Write(*m_output);
        // After the writing, which has just read the translations: the observer finds them
        // in the cache.
        if (m_observer)
            for (std::size_t i = 0; i < m_group.Size(); ++i)
                if (m_group.IsEntry(i))
                    m_observer->OnEntry({m_firstLine + i, m_group.Key(i), m_group.Match(i)});
        m_firstLine += m_group.Size();
        m_group.Clear();
    }

    const TranslationDictionary& m_dictionary;
    AtomicOutputFile* m_output;
    TranslationObserver* m_observer;
    IniLineGroup m_group;
    std::uint64_t m_firstLine = 1; // the number of the group's first line
};

} // namespace

std::u16string TranslatedIniPath(const std::u16string& iniPath, const std::u16string& dictionaryPath)
{
    // The 4 units are cut before the base name is taken, so a name shorter than that lets
    // part of its folder's name through ("dir/ab" gives "di").
    return CutExtension(CleanUpPath(iniPath)) + u"_" + BaseName(CutExtension(CleanUpPath(dictionaryPath))) + u".ini";
}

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
    LineTranslator(dictionary, &output, observer).Run(iniFile);
    output.Commit();
    return outputPath;
}

void LookUpIniEntries(InputFile& iniFile, const TranslationDictionary& dictionary, TranslationObserver& observer)
{
    LineTranslator(dictionary, nullptr, &observer).Run(iniFile);
}

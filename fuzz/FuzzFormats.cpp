// File bytes through a reader of the exchange formats (the PO reader, or the XML one with
// FUZZ_XML), and through the dictionary's load that tells the format by content. Every input
// either fails with a FileError naming the file or gives rows that a dictionary row can hold.
#include <cstdint>
#include <string>
#include <vector>

#include "dictionary/TranslationDictionary.h"
#include "formats/FormatReader.h"
#include "fuzz/FuzzSupport.h"
#include "text/FileError.h"
#include "text/InputFile.h"
#include "text/Text.h"

namespace {

bool Holds(std::u16string_view text, char16_t c)
{
    return text.find(c) != std::u16string_view::npos;
}

DictionaryFormat ReaderFormat(InputFile& file, std::size_t size)
{
#ifdef FUZZ_XML
    const DictionaryFormat detected = DetectDictionaryFormat(file);
    if (detected == DictionaryFormat::Xliff || detected == DictionaryFormat::Tmx || detected == DictionaryFormat::Tbx)
        return detected;
    constexpr DictionaryFormat kDialects[] = {DictionaryFormat::Xliff, DictionaryFormat::Tmx, DictionaryFormat::Tbx};
    return kDialects[size % 3];
#else
    (void)file;
    (void)size;
    return DictionaryFormat::Po;
#endif
}

void CheckFailure(const FileError& error, const std::string& input)
{
    FUZZ_CHECK(error.Path() == U16(input), std::string("a failure names another file: ") + error.what());
    FUZZ_CHECK(!error.Reason().empty() && error.Reason().find('\n') == std::string::npos,
               std::string("a failure is not one line: ") + error.what());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input = ScratchFolder() + "input";
    WriteWholeFile(input, data, size);
    try {
        InputFile file(U16(input));
        const DictionaryFormat format = ReaderFormat(file, size);
        std::size_t lastLine = 0;
        ReadFormatRows(
            file, format,
            [&](const std::u16string& message) {
                FUZZ_CHECK(message.starts_with(U16(input) + u": "), "warning: " + Show(message));
            },
            [&](const FormatRow& row) {
                for (const std::u16string_view text : {row.english, row.translated, row.level, row.description})
                    FUZZ_CHECK(!Holds(text, u'\n') && !Holds(text, u'\r') && !Holds(text, u'\t'),
                               "a row holds a line break or TAB: [" + Show(text) + "]");
                FUZZ_CHECK(row.line >= lastLine || row.line == 0, "rows out of file order");
                lastLine = row.line;
            });
    } catch (const FileError& e) {
        CheckFailure(e, input);
    }
    // The same bytes as a dictionary: rows by the rules of every row, or one failure.
    try {
        const TranslationDictionary dictionary(U16(input), [](const std::u16string&) {});
        for (int i = 0; i < dictionary.GetCount(); ++i) {
            std::u16string english, translated, level, description;
            dictionary.GetEntry(i, english, translated, level, description);
            FUZZ_CHECK(!english.empty() && TrimView(english).size() == english.size(),
                       "English Text empty or not trimmed: [" + Show(english) + "]");
            FUZZ_CHECK(!Holds(translated, u'"') && english != translated,
                       "a translation breaks the rules: [" + Show(translated) + "]");
            FUZZ_CHECK(dictionary.Contains(english), "Contains misses [" + Show(english) + "]");
        }
    } catch (const FileError& e) {
        CheckFailure(e, input);
    }
    return 0;
}

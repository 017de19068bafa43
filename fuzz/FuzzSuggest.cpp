// Any bytes as a query against rows: the first byte picks the minimum, the second how many
// suggestions and which rows lack a translation, the rest is UTF-16 LE texts split at
// U+0000, the key first. The index, built on one thread and on three, must give exactly the
// list that comparing the key with every row gives.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "suggest/SuggestionIndex.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    SuggestionQuery query;
    query.minimum = data[0] % 100 + 1;
    query.count = data[1] % 7 + 1;
    std::u16string text;
    for (std::size_t i = 2; i + 1 < size; i += 2)
        text += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    std::vector<std::u16string> texts(1);
    for (const char16_t c : text) {
        if (c == u'\0')
            texts.emplace_back();
        else
            texts.back() += c;
    }
    const std::u16string key = texts[0];
    const std::vector<std::u16string> english(texts.begin() + 1, texts.end());
    std::vector<std::u16string> translated(english.size(), u"t");
    for (std::size_t row = 0; row < english.size(); ++row)
        if ((row + data[1] / 7) % 5 == 0)
            translated[row].clear();
    if (data[1] & 0x80)
        for (std::uint32_t row = 1; row < english.size(); row += 3)
            query.skipRows.push_back(row);
    const SuggestionRowText englishOf = [&](std::size_t row) { return std::u16string_view(english[row]); };
    const SuggestionRowText translatedOf = [&](std::size_t row) { return std::u16string_view(translated[row]); };
    const std::vector<Suggestion> expected = SuggestionsByEveryRow(key, english.size(), englishOf, translatedOf, query);
    for (const unsigned threads : {1u, 3u}) {
        const SuggestionIndex index(english.size(), englishOf, translatedOf, threads);
        const std::vector<Suggestion> found = index.Query(key, query);
        std::string shown;
        for (const Suggestion& s : found)
            shown += std::to_string(s.score) + "@" + std::to_string(s.row) + " ";
        shown += "/ expected ";
        for (const Suggestion& s : expected)
            shown += std::to_string(s.score) + "@" + std::to_string(s.row) + " ";
        FUZZ_CHECK(found == expected, "key " + Show(key) + ": " + shown);
    }
    return 0;
}

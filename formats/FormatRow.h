#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// One dictionary row as it crosses between a file format and the dictionary: the four
/// columns, as views that last as long as the text they look at.
struct FormatRow {
    std::u16string_view english, translated, level, description;
    std::size_t line = 0; // where a read row starts in its file (1-based), 0 when unknown
};

/// Rows kept one after another in one text, the way they wait for their turn or cross to
/// another process. No field is longer than the longest text a reader keeps.
struct FormatRowBuffer {
    struct Sizes {
        std::uint64_t line = 0;
        std::uint32_t size[4] = {};
    };
    std::vector<Sizes> rows;
    std::u16string text;

    void Append(const FormatRow& row)
    {
        Sizes sizes;
        sizes.line = row.line;
        std::size_t i = 0;
        for (const std::u16string_view field : {row.english, row.translated, row.level, row.description}) {
            text.append(field);
            sizes.size[i++] = static_cast<std::uint32_t>(field.size());
        }
        rows.push_back(sizes);
    }
    /// Calls take(const FormatRow&) for each row, in order.
    template <class Take>
    void ForEach(Take take) const
    {
        const std::u16string_view all = text;
        std::size_t at = 0;
        for (const Sizes& sizes : rows) {
            std::u16string_view fields[4];
            for (std::size_t i = 0; i < 4; ++i) {
                fields[i] = all.substr(at, sizes.size[i]);
                at += sizes.size[i];
            }
            take(FormatRow{fields[0], fields[1], fields[2], fields[3], sizes.line});
        }
    }
    void Clear()
    {
        rows.clear();
        text.clear();
    }
};

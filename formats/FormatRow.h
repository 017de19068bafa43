#pragma once
#include <cstddef>
#include <string_view>

/// One dictionary row as it crosses between a file format and the dictionary: the four
/// columns, as views that last as long as the text they look at.
struct FormatRow {
    std::u16string_view english, translated, level, description;
    std::size_t line = 0; // where a read row starts in its file (1-based), 0 when unknown
};

#pragma once
// Translating row after row: the next row that still needs its translation.
#include <optional>

class DictionaryTable;

struct UntranslatedRow {
    int row = 0;
    bool wrapped = false; ///< found only past the end (the top when going up), round again
    bool operator==(const UntranslatedRow&) const = default;
};

/// The first row after `from` (before it when !forward) whose Translated Text is empty,
/// going round past the end; `from` itself comes last. from may be -1 (no current row).
/// Nothing when every row has a translation.
std::optional<UntranslatedRow> FindUntranslatedRow(const DictionaryTable& table, int from, bool forward);

#pragma once
// A dictionary's rows as plain values, so tests compare them whole and print them readably.
#include <ostream>
#include <string>
#include <vector>

#include "dictionary/TranslationDictionary.h"
#include "text/Text.h"

struct Row {
    std::u16string english, translated, level, description;
    bool operator==(const Row&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Row& row)
{
    return out << '{' << EncodeUtf8Lossless(row.english) << '|' << EncodeUtf8Lossless(row.translated) << '|'
               << EncodeUtf8Lossless(row.level) << '|' << EncodeUtf8Lossless(row.description) << '}';
}

using Rows = std::vector<Row>;

/// Every row of the dictionary, in its order.
inline Rows RowsOf(const TranslationDictionary& dictionary)
{
    Rows rows;
    for (int i = 0; i < dictionary.GetCount(); ++i) {
        Row row;
        dictionary.GetEntry(i, row.english, row.translated, row.level, row.description);
        rows.push_back(row);
    }
    return rows;
}

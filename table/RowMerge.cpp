/*
 * Works out how incoming dictionary rows combine with a table, without changing the table. One
 * pass enters the table's English Texts in a hash map, a second sorts each incoming row into
 * appended, filled in or present, and the last loops copy the chosen texts into the plan. The
 * three counts therefore add up to the number of incoming rows.
 */
#include "table/RowMerge.h"

#include <string_view>
#include <unordered_map>

#include "text/Text.h"

namespace {

// Must fold as FoldEqual does: texts that compare equal need equal hashes, or the map would miss
// them.
struct FoldHash {
    std::size_t operator()(std::u16string_view text) const { return HashNoCase(text); }
};
struct FoldEqual {
    bool operator()(std::u16string_view a, std::u16string_view b) const { return EqualsNoCase(a, b); }
};

} // namespace

RowMerge PlanRowMerge(const DictionaryTable& table, const std::vector<DictionaryTable::Row>& incoming)
{
    RowMerge merge;
    const int count = table.RowCount();

    // The first row of each English Text; the views last while the table is not changed.
    std::unordered_map<std::u16string_view, int, FoldHash, FoldEqual> rowOf;
    rowOf.reserve(static_cast<std::size_t>(count) + incoming.size());
    // emplace leaves an existing key alone, so of several rows with the same English Text the
    // first one counts.
    for (int row = 0; row < count; ++row)
        rowOf.emplace(TrimView(table.Text(row, Col_English)), row);

    // The fill-ins as (row, incoming index), and the incoming rows to append.
    std::vector<std::pair<int, std::size_t>> fills;
    std::vector<std::size_t> appended;
    std::vector<bool> filledRow;
    for (std::size_t i = 0; i < incoming.size(); ++i) {
        const DictionaryTable::Row& in = incoming[i];
        // A new text is entered with the row it will get: with 10 table rows, the second appended
        // one gets 11. A later incoming duplicate then finds a row number of count or more and
        // counts as present.
        const auto [at, isNew] = rowOf.emplace(std::u16string_view(in[Col_English]), count + int(appended.size()));
        if (isNew) {
            appended.push_back(i);
            continue;
        }
        const int row = at->second;
        // Each table row is filled once. A second incoming translation for it counts as present,
        // since the table still shows the cell as empty while planning.
        if (row < count && table.Text(row, Col_Translated).empty() && !in[Col_Translated].empty() &&
            (filledRow.empty() || !filledRow[static_cast<std::size_t>(row)])) {
            if (filledRow.empty())
                filledRow.assign(static_cast<std::size_t>(count), false);
            filledRow[static_cast<std::size_t>(row)] = true;
            fills.emplace_back(row, i);
        } else
            ++merge.present;
    }

    for (const auto& [row, i] : fills) {
        const DictionaryTable::Row& in = incoming[i];
        merge.cells.push_back({row, Col_Translated, in[Col_Translated]});
        // Level and Description come only along with a translation, and a text the table already
        // has there is kept.
        if (table.Text(row, Col_Level).empty() && !in[Col_Level].empty())
            merge.cells.push_back({row, Col_Level, in[Col_Level]});
        if (table.Text(row, Col_Description).empty() && !in[Col_Description].empty())
            merge.cells.push_back({row, Col_Description, in[Col_Description]});
    }
    for (const std::size_t i : appended)
        merge.appended.push_back(incoming[i]);

    merge.filled = static_cast<int>(fills.size());
    merge.added = static_cast<int>(appended.size());
    merge.firstAdded = merge.added > 0 ? count : -1;
    return merge;
}

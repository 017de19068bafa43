#include "table/UntranslatedRows.h"

#include "table/DictionaryTable.h"

std::optional<UntranslatedRow> FindUntranslatedRow(const DictionaryTable& table, int from, bool forward)
{
    const int rows = table.RowCount();
    if (rows == 0)
        return std::nullopt;
    // Without a current row, going down starts at the top and going up at the bottom.
    const bool noCurrent = from < 0 || from >= rows;
    const int start = noCurrent ? (forward ? rows - 1 : 0) : from;
    for (int step = 1; step <= rows; ++step) {
        const int row = forward ? (start + step) % rows : (start - step % rows + rows) % rows;
        if (table.Text(row, Col_Translated).empty()) {
            const bool wrapped = forward ? row <= start : row >= start;
            return UntranslatedRow{row, wrapped && !noCurrent};
        }
    }
    return std::nullopt;
}

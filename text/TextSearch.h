#pragma once
// Finding a text in the cells of a table of rows and columns: the find bar's logic, without a
// window. A table is anything with RowCount() and Text(row, col) returning a u16string_view
// (rows and columns from 0).
#include <string>
#include <string_view>

/// What to look for and how.
struct FindOptions {
    std::u16string strNeedle;
    int nColumn = -1;        // the one column searched (from 0), or -1 for all columns
    bool bMatchCase = false; // off: A-Z and a-z count as equal, as everywhere in the program
    bool bWholeCell = false; // the whole text of the cell, not a part of it
};

struct CellPosition {
    int nRow = -1;
    int nCol = -1;
    bool operator==(const CellPosition&) const = default;
};

struct FindResult {
    bool bFound = false;
    CellPosition cell;
    bool bWrapped = false; // the search went past the last (or first) cell to reach it
};

/// Whether a cell's text matches. An empty needle matches only an empty cell, and only with
/// bWholeCell (so "find the empty ones" works; an empty part would match everywhere).
bool CellMatches(std::u16string_view text, const FindOptions& options);

/// The next matching cell after from (or before it, backwards) in reading order: row by row,
/// in each row the searched columns from left to right. from outside the table starts at the
/// first (last) cell. Wraps around once; the cell from itself is the last one looked at.
template <class Table>
FindResult FindCell(const Table& table, const FindOptions& options, CellPosition from, bool forward, int columns)
{
    const int rows = table.RowCount();
    const int firstCol = options.nColumn < 0 ? 0 : options.nColumn;
    const int lastCol = options.nColumn < 0 ? columns - 1 : options.nColumn;
    if (rows <= 0 || firstCol > lastCol || lastCol >= columns)
        return {};
    if (options.strNeedle.empty() && !options.bWholeCell)
        return {};
    // Cells in reading order are numbered row * width + (col - firstCol).
    const long long width = lastCol - firstCol + 1;
    const long long total = rows * width;
    // start is the index just before (after) the first cell looked at; it need not be a
    // searched cell: a current cell in another column lies between two searched ones.
    long long start = forward ? -1 : total;
    const bool inside = from.nRow >= 0 && from.nRow < rows && from.nCol >= 0 && from.nCol < columns;
    if (inside) {
        const long long rowStart = from.nRow * width;
        if (from.nCol < firstCol)
            start = forward ? rowStart - 1 : rowStart;
        else if (from.nCol > lastCol)
            start = forward ? rowStart + width - 1 : rowStart + width;
        else
            start = rowStart + (from.nCol - firstCol);
    }
    for (long long step = 1; step <= total; ++step) {
        long long index = forward ? start + step : start - step;
        bool wrapped = false;
        if (index >= total) {
            index -= total;
            wrapped = true;
        } else if (index < 0) {
            index += total;
            wrapped = true;
        }
        const int row = int(index / width);
        const int col = firstCol + int(index % width);
        if (CellMatches(table.Text(row, col), options))
            return {true, {row, col}, wrapped && inside};
    }
    return {};
}

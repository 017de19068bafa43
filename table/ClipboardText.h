#pragma once
// The grid's clipboard text, as spreadsheets exchange it: cells separated by tabs, rows by
// "\n" (CR LF accepted when reading); a cell holding a tab, CR, LF or '"' is quoted, with '"'
// doubled.
#include <string>
#include <string_view>
#include <vector>

class DictionaryTable;

/// Whether a cell needs quotes: it holds a tab, CR, LF or '"'.
bool NeedsClipboardQuotes(std::u16string_view cell);
/// The cell appended to out, quoted when it needs to be.
void AppendClipboardCell(std::u16string& out, std::u16string_view cell);
/// The cells top..bottom, left..right (zero-based, both included) of the table as clipboard text.
std::u16string FormatClipboardText(const DictionaryTable& table, int top, int left, int bottom, int right);
/// Rows of cells from clipboard text; a final line end adds no row, a final tab an empty cell.
std::vector<std::vector<std::u16string>> ParseClipboardText(std::u16string_view text);

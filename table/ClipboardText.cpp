/*
 * Converts between a block of table cells and tab-separated text. Writing passes each cell through
 * a quick scan for the characters that would break the layout, and quotes only the cells that have
 * one. Reading is a single pass with one index, which takes a cell, then its separator, and closes
 * a row at each line end.
 */
#include "ClipboardText.h"

#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "DictionaryTable.h"

bool NeedsClipboardQuotes(std::u16string_view cell)
{
    // The run report asks this of every field it writes: eight units at a time where the
    // processor has the instructions for it.
    const char16_t* p = cell.data();
    const std::size_t n = cell.size();
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i tab = _mm_set1_epi16(u'\t'), cr = _mm_set1_epi16(u'\r'), lf = _mm_set1_epi16(u'\n');
    const __m128i quote = _mm_set1_epi16(u'"');
    const auto any = [&](std::size_t at) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, tab), _mm_cmpeq_epi16(v, cr)),
                                         _mm_or_si128(_mm_cmpeq_epi16(v, lf), _mm_cmpeq_epi16(v, quote)));
        return _mm_movemask_epi8(hit) != 0;
    };
    // With 11 units the loop loads 0 to 7 and the last load covers 3 to 10; units checked twice do
    // no harm. Below 8 units, n - 8 would wrap round and a load would read past the cell, so those
    // go to the plain loop.
    if (n >= 8) {
        for (; i + 8 <= n; i += 8)
            if (any(i))
                return true;
        // The last units in one more load that overlaps the one before.
        return i < n && any(n - 8);
    }
#endif
    bool found = false;
    for (; i < n; ++i)
        found |= (p[i] == u'\t') | (p[i] == u'\r') | (p[i] == u'\n') | (p[i] == u'"');
    return found;
}

void AppendClipboardCell(std::u16string& out, std::u16string_view cell)
{
    if (!NeedsClipboardQuotes(cell)) {
        out += cell;
        return;
    }
    out += u'"';
    // A cell a"b comes out as "a""b", which the parser turns back into a"b.
    for (char16_t c : cell) {
        if (c == u'"')
            out += u'"';
        out += c;
    }
    out += u'"';
}

std::u16string FormatClipboardText(const DictionaryTable& table, int top, int left, int bottom, int right)
{
    std::u16string text;
    for (int row = top; row <= bottom; ++row) {
        if (row > top)
            text += u'\n';
        for (int col = left; col <= right; ++col) {
            if (col > left)
                text += u'\t';
            AppendClipboardCell(text, table.Text(row, col));
        }
    }
    return text;
}

std::vector<std::vector<std::u16string>> ParseClipboardText(std::u16string_view text)
{
    std::vector<std::vector<std::u16string>> rows;
    std::vector<std::u16string> row;
    std::u16string cell;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        cell.clear();
        // Quotes have a meaning only at the start of a cell; further in they are ordinary
        // characters. Inside quotes, tabs and line ends belong to the cell, and a quote that is
        // never closed takes in the rest of the text.
        if (text[i] == u'"') {
            ++i;
            while (i < n) {
                if (text[i] == u'"') {
                    if (i + 1 < n && text[i + 1] == u'"') {
                        cell += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                cell += text[i++];
            }
        }
        // Reads a whole unquoted cell, or whatever follows a closing quote, which is joined to the
        // cell: "ab"c gives abc.
        while (i < n && text[i] != u'\t' && text[i] != u'\r' && text[i] != u'\n')
            cell += text[i++];
        row.push_back(cell);
        if (i >= n)
            break;
        if (text[i] == u'\t') {
            ++i;
            // After a final tab the outer loop ends without another pass, so the empty last cell
            // is added here: "a" and a tab make two cells.
            if (i == n)
                row.emplace_back();
            continue;
        }
        // CR LF counts as one line end; a CR alone ends a row too.
        if (text[i] == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        ++i;
        rows.push_back(std::move(row));
        row.clear();
    }
    // Holds the last row when the text stops without a line end. After a final line end row is
    // empty and nothing is added, while a blank line in the middle has already become a row with
    // one empty cell.
    if (!row.empty())
        rows.push_back(std::move(row));
    return rows;
}

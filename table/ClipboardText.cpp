#include "ClipboardText.h"

#include <utility>

#include "DictionaryTable.h"

void AppendClipboardCell(std::u16string& out, std::u16string_view cell)
{
    if (cell.find_first_of(u"\t\r\n\"") == std::u16string_view::npos) {
        out += cell;
        return;
    }
    out += u'"';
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
        while (i < n && text[i] != u'\t' && text[i] != u'\r' && text[i] != u'\n')
            cell += text[i++];
        row.push_back(cell);
        if (i >= n)
            break;
        if (text[i] == u'\t') {
            ++i;
            if (i == n)
                row.emplace_back();
            continue;
        }
        if (text[i] == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        ++i;
        rows.push_back(std::move(row));
        row.clear();
    }
    if (!row.empty())
        rows.push_back(std::move(row));
    return rows;
}

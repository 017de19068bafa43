#include "DictionaryGridTable.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "WxText.h"
#include "text/Text.h"

DictionaryGridTable::DictionaryGridTable(int rows) : m_arrRows(static_cast<std::size_t>(std::max(rows, 0))) {}

int DictionaryGridTable::GetNumberRows() { return RowCount(); }

int DictionaryGridTable::GetNumberCols() { return kColumns; }

bool DictionaryGridTable::IsEmptyCell(int row, int col)
{
    return row < 0 || row >= RowCount() || col < 0 || col >= kColumns || m_arrRows[row][col].empty();
}

wxString DictionaryGridTable::GetValue(int row, int col)
{
    if (row < 0 || row >= RowCount() || col < 0 || col >= kColumns)
        return {};
    return ToWx(m_arrRows[row][col]);
}

void DictionaryGridTable::SetValue(int row, int col, const wxString& value)
{
    if (row < 0 || row >= RowCount() || col < 0 || col >= kColumns)
        return;
    m_arrRows[row][col] = FromWx(value);
}

void DictionaryGridTable::Clear()
{
    for (Row& row : m_arrRows)
        for (std::u16string& text : row)
            text.clear();
}

void DictionaryGridTable::Notify(int message, int pos, int count)
{
    if (wxGrid* view = GetView()) {
        wxGridTableMessage msg(this, message, pos, count);
        view->ProcessTableMessage(msg);
    }
}

bool DictionaryGridTable::InsertRows(size_t pos, size_t numRows)
{
    if (pos > m_arrRows.size())
        return false;
    m_arrRows.insert(m_arrRows.begin() + static_cast<std::ptrdiff_t>(pos), numRows, Row{});
    Notify(wxGRIDTABLE_NOTIFY_ROWS_INSERTED, static_cast<int>(pos), static_cast<int>(numRows));
    return true;
}

bool DictionaryGridTable::AppendRows(size_t numRows)
{
    m_arrRows.resize(m_arrRows.size() + numRows);
    Notify(wxGRIDTABLE_NOTIFY_ROWS_APPENDED, static_cast<int>(numRows), 0);
    return true;
}

bool DictionaryGridTable::DeleteRows(size_t pos, size_t numRows)
{
    if (pos >= m_arrRows.size())
        return false;
    numRows = std::min(numRows, m_arrRows.size() - pos);
    auto first = m_arrRows.begin() + static_cast<std::ptrdiff_t>(pos);
    m_arrRows.erase(first, first + static_cast<std::ptrdiff_t>(numRows));
    Notify(wxGRIDTABLE_NOTIFY_ROWS_DELETED, static_cast<int>(pos), static_cast<int>(numRows));
    return true;
}

wxString DictionaryGridTable::GetColLabelValue(int col)
{
    if (col >= 0 && col < kColumns && !m_arrLabels[col].empty())
        return m_arrLabels[col];
    return wxGridTableBase::GetColLabelValue(col);
}

void DictionaryGridTable::SetColLabelValue(int col, const wxString& label)
{
    if (col >= 0 && col < kColumns)
        m_arrLabels[col] = label;
}

wxString DictionaryGridTable::GetCornerLabelValue() const { return m_strCorner; }

void DictionaryGridTable::SetCornerLabelValue(const wxString& label) { m_strCorner = label; }

void DictionaryGridTable::AssignRows(std::vector<Row> rows)
{
    const int oldCount = RowCount();
    std::deque<Row> fresh(std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    rows.clear();
    m_arrRows.swap(fresh);
    if (oldCount > 0)
        Notify(wxGRIDTABLE_NOTIFY_ROWS_DELETED, 0, oldCount);
    if (RowCount() > 0)
        Notify(wxGRIDTABLE_NOTIFY_ROWS_APPENDED, RowCount(), 0);
}

void DictionaryGridTable::SortRows(int col, bool ascending)
{
    if (col < 0 || col >= kColumns)
        return;
    // Sorting (text, index) pairs keeps the comparisons on contiguous memory; the rows move once.
    std::vector<std::pair<const std::u16string*, std::uint32_t>> keys;
    keys.reserve(m_arrRows.size());
    for (std::size_t i = 0; i < m_arrRows.size(); ++i)
        keys.emplace_back(&m_arrRows[i][col], static_cast<std::uint32_t>(i));
    if (ascending)
        std::stable_sort(keys.begin(), keys.end(),
                         [](const auto& a, const auto& b) { return CompareNoCase(*a.first, *b.first) < 0; });
    else
        std::stable_sort(keys.begin(), keys.end(),
                         [](const auto& a, const auto& b) { return CompareNoCase(*a.first, *b.first) > 0; });
    std::deque<Row> sorted;
    for (const auto& key : keys)
        sorted.push_back(std::move(m_arrRows[key.second]));
    m_arrRows.swap(sorted);
}

#include "DictionaryGridTable.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <utility>

#include "WxText.h"
#include "text/Text.h"

DictionaryGridTable::DictionaryGridTable(int rows)
    : m_arrRows(static_cast<std::size_t>(std::max(rows, 0))), m_arrChunks(1)
{}

int DictionaryGridTable::GetNumberRows()
{
    return RowCount();
}

int DictionaryGridTable::GetNumberCols()
{
    return kColumns;
}

bool DictionaryGridTable::IsEmptyCell(int row, int col)
{
    return row < 0 || row >= RowCount() || col < 0 || col >= kColumns || Text(row, col).empty();
}

wxString DictionaryGridTable::GetValue(int row, int col)
{
    if (row < 0 || row >= RowCount() || col < 0 || col >= kColumns)
        return {};
    return ToWx(Text(row, col));
}

void DictionaryGridTable::SetValue(int row, int col, const wxString& value)
{
    if (row < 0 || row >= RowCount() || col < 0 || col >= kColumns)
        return;
    StoreText(row, col, FromWx(value));
}

void DictionaryGridTable::Clear()
{
    for (RowRefs& row : m_arrRows)
        row.fill(TextRef{});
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
    m_arrRows.insert(m_arrRows.begin() + static_cast<std::ptrdiff_t>(pos), numRows, RowRefs{});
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

wxString DictionaryGridTable::GetCornerLabelValue() const
{
    return m_strCorner;
}

void DictionaryGridTable::SetCornerLabelValue(const wxString& label)
{
    m_strCorner = label;
}

DictionaryGridTable::TextRef DictionaryGridTable::Intern(std::u16string_view text)
{
    if (text.empty())
        return {};
    if (text.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("a grid cell cannot hold more than 4G characters");
    constexpr std::size_t chunkSize = std::size_t(1) << kChunkBits;
    std::vector<char16_t>* chunk = &m_arrChunks.back();
    if (m_arrChunks.size() == 1 || chunk->size() + text.size() > chunkSize) {
        if (m_arrChunks.size() > (std::numeric_limits<std::uint32_t>::max() >> kChunkBits))
            throw std::length_error("the grid holds more text than it can address");
        chunk = &m_arrChunks.emplace_back();
        chunk->reserve(std::max(chunkSize, text.size()));
    }
    const TextRef ref{static_cast<std::uint32_t>(((m_arrChunks.size() - 1) << kChunkBits) | chunk->size()),
                      static_cast<std::uint32_t>(text.size())};
    chunk->insert(chunk->end(), text.begin(), text.end());
    return ref;
}

void DictionaryGridTable::Replaced(int oldCount)
{
    if (oldCount > 0)
        Notify(wxGRIDTABLE_NOTIFY_ROWS_DELETED, 0, oldCount);
    if (RowCount() > 0)
        Notify(wxGRIDTABLE_NOTIFY_ROWS_APPENDED, RowCount(), 0);
}

void DictionaryGridTable::AssignRows(const std::vector<Row>& rows)
{
    AssignRows(static_cast<int>(rows.size()), [&rows](int i, Row& row) { row = rows[static_cast<std::size_t>(i)]; });
}

void DictionaryGridTable::AssignRows(int count, const std::function<void(int, Row&)>& fill)
{
    const int oldCount = RowCount();
    m_arrRows.clear();
    m_arrChunks.resize(1);
    Row row;
    for (int i = 0; i < count; ++i) {
        for (std::u16string& text : row)
            text.clear();
        fill(i, row);
        RowRefs& refs = m_arrRows.emplace_back();
        for (std::size_t col = 0; col < kColumns; ++col)
            refs[col] = Intern(row[col]);
    }
    Replaced(oldCount);
}

void DictionaryGridTable::SortRows(int col, bool ascending)
{
    if (col < 0 || col >= kColumns)
        return;
    // Sorting (text, index) pairs keeps the comparisons on contiguous memory; the rows move once.
    std::vector<std::pair<std::u16string_view, std::uint32_t>> keys;
    keys.reserve(m_arrRows.size());
    for (std::size_t i = 0; i < m_arrRows.size(); ++i)
        keys.emplace_back(Text(static_cast<int>(i), col), static_cast<std::uint32_t>(i));
    if (ascending)
        std::stable_sort(keys.begin(), keys.end(),
                         [](const auto& a, const auto& b) { return CompareNoCase(a.first, b.first) < 0; });
    else
        std::stable_sort(keys.begin(), keys.end(),
                         [](const auto& a, const auto& b) { return CompareNoCase(a.first, b.first) > 0; });
    std::deque<RowRefs> sorted;
    for (const auto& key : keys)
        sorted.push_back(m_arrRows[key.second]);
    m_arrRows.swap(sorted);
}

#pragma once
// wxGrid's view of the dictionary table: the rows live in a DictionaryTable (table/), texts
// are converted to wxString only when a cell is drawn or edited, and every change of the row
// count is told to the grid.
#include <array>
#include <functional>
#include <string_view>
#include <vector>

#include <wx/grid.h>

#include "table/DictionaryTable.h"
#include "table/TableHistory.h"

class DictionaryGridTable : public wxGridTableBase {
public:
    static constexpr int kColumns = DictionaryTable::kColumns;
    using Row = DictionaryTable::Row;

    /// Column labels: empty ones leave wx's default letters.
    explicit DictionaryGridTable(int rows = 1);
    DictionaryGridTable(const DictionaryGridTable&) = delete;
    DictionaryGridTable& operator=(const DictionaryGridTable&) = delete;

    int GetNumberRows() override;
    int GetNumberCols() override;
    bool IsEmptyCell(int row, int col) override;
    wxString GetValue(int row, int col) override;
    void SetValue(int row, int col, const wxString& value) override;
    void Clear() override;
    bool InsertRows(size_t pos, size_t numRows) override;
    bool AppendRows(size_t numRows) override;
    bool DeleteRows(size_t pos, size_t numRows) override;
    wxString GetColLabelValue(int col) override;
    void SetColLabelValue(int col, const wxString& label) override;
    wxString GetCornerLabelValue() const override;
    void SetCornerLabelValue(const wxString& label) override;

    /// The rows themselves, read-only: changes go through this table so the grid hears of them.
    const DictionaryTable& Data() const { return m_table; }

    /// Zero-based access without conversion; the view lasts until the next change.
    std::u16string_view Text(int row, int col) const { return m_table.Text(row, col); }
    void StoreText(int row, int col, std::u16string_view text) { m_table.StoreText(row, col, text); }
    void StoreTexts(const std::vector<DictionaryTable::CellText>& cells) { m_table.StoreTexts(cells); }
    int RowCount() const { return m_table.RowCount(); }

    /// Replaces every row and tells the view.
    void AssignRows(const std::vector<Row>& rows);
    /// Replaces every row with count rows that fill gives, one at a time, in a Row whose
    /// strings are reused (so copying into them does not allocate), and tells the view.
    void AssignRows(int count, const std::function<void(int, Row&)>& fill);
    /// Takes every row of rows, which gets the old ones, and tells the view.
    void AssignTable(DictionaryTable& rows);
    /// Stable sort of the rows by column col (zero-based), A-Z fold then code unit; where each
    /// row came from (DictionaryTable::SortRows).
    std::vector<int> SortRows(int col, bool ascending);
    /// DictionaryTable::ReplaceRows, and tells the view how the row count changed.
    bool ReplaceRows(int pos, int count, const std::vector<Row>& rows);
    /// DictionaryTable::RemoveRowBlocks (zero-based), each removal told to the view.
    void RemoveRowBlocks(const std::vector<DictionaryTable::RowBlock>& blocks);

    /// The undo history of the rows (a load, which assigns them, starts a new one).
    TableHistory& History() { return m_history; }
    const TableHistory& History() const { return m_history; }
    /// Undo (or redo) of one step, telling the view how the row count changed; false when
    /// there was none.
    bool UndoStep(bool redo);
    /// Called after every change of the row count has been told to the view.
    void SetRowCountListener(std::function<void()> listener) { m_onRowCountChanged = std::move(listener); }

private:
    void Notify(int message, int pos, int count);
    void Replaced(int oldCount);

    DictionaryTable m_table;
    TableHistory m_history{m_table};
    std::function<void()> m_onRowCountChanged;
    std::array<wxString, kColumns> m_arrLabels;
    wxString m_strCorner;
};

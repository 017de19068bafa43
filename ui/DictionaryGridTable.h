#pragma once
// The grid's own data: rows of four UTF-16 texts, converted to wxString only when a cell is
// drawn or edited, so a million-row dictionary costs little more than its texts.
#include <array>
#include <deque>
#include <string>
#include <vector>

#include <wx/grid.h>

class DictionaryGridTable : public wxGridTableBase {
public:
    static constexpr int kColumns = 4;
    using Row = std::array<std::u16string, kColumns>;

    /// Column labels: empty ones leave wx's default letters.
    explicit DictionaryGridTable(int rows = 1);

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

    /// Zero-based access without conversion.
    const std::u16string& Text(int row, int col) const { return m_arrRows[row][col]; }
    void StoreText(int row, int col, std::u16string text) { m_arrRows[row][col] = std::move(text); }
    int RowCount() const { return static_cast<int>(m_arrRows.size()); }

    /// Replaces every row and tells the view.
    void AssignRows(std::vector<Row> rows);
    /// Stable sort of the rows by column col (zero-based), A-Z fold then code unit.
    void SortRows(int col, bool ascending);

private:
    void Notify(int message, int pos, int count);

    std::deque<Row> m_arrRows;
    std::array<wxString, kColumns> m_arrLabels;
    wxString m_strCorner;
};

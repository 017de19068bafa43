#pragma once
// The grid's own data: rows of four UTF-16 texts, converted to wxString only when a cell is
// drawn or edited. The texts live in one append-only buffer and the rows hold (offset, length)
// pairs, so filling a million rows is a copy of their characters, without an allocation per
// text, and sorting moves 32-byte rows.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <wx/grid.h>

class DictionaryGridTable : public wxGridTableBase {
public:
    static constexpr int kColumns = 4;
    using Row = std::array<std::u16string, kColumns>;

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

    /// Zero-based access without conversion; the view lasts until the next store.
    std::u16string_view Text(int row, int col) const
    {
        const TextRef& ref = m_arrRows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
        return {m_arrChunks[ref.offset >> kChunkBits].data() + (ref.offset & kChunkMask), ref.length};
    }
    void StoreText(int row, int col, std::u16string_view text)
    {
        m_arrRows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = Intern(text);
    }
    int RowCount() const { return static_cast<int>(m_arrRows.size()); }

    /// Replaces every row and tells the view.
    void AssignRows(const std::vector<Row>& rows);
    /// Replaces every row with count rows that fill gives, one at a time, in a Row whose
    /// strings are reused (so copying into them does not allocate), and tells the view.
    void AssignRows(int count, const std::function<void(int, Row&)>& fill);
    /// Stable sort of the rows by column col (zero-based), A-Z fold then code unit.
    void SortRows(int col, bool ascending);

private:
    // offset: chunk number in the high bits, position in the chunk in the low kChunkBits.
    struct TextRef {
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
    };
    static constexpr unsigned kChunkBits = 20;
    static constexpr std::uint32_t kChunkMask = (1u << kChunkBits) - 1;
    using RowRefs = std::array<TextRef, kColumns>;

    TextRef Intern(std::u16string_view text);
    void Notify(int message, int pos, int count);
    void Replaced(int oldCount);

    std::deque<RowRefs> m_arrRows;
    // Every text stored so far, in chunks that never move (a text longer than a chunk gets
    // one of its own); a changed or removed text leaves its old characters behind until the
    // rows are replaced. Chunk 0 stays empty: the empty text.
    std::vector<std::vector<char16_t>> m_arrChunks;
    std::array<wxString, kColumns> m_arrLabels;
    wxString m_strCorner;
};

#pragma once
// The rows the dictionary grid shows and edits: four UTF-16 texts a row, without any window.
// The texts live in fixed chunks of code units and a row is four (offset, length) pairs, 32
// bytes, so filling a million rows is a copy of their characters without an allocation per
// text, and sorting moves 32-byte rows. Rows and columns count from 0 here. An operation that
// throws (out of memory, a fill that fails) leaves every row as it was.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/DictionaryColumns.h"

class TableHistory;

class DictionaryTable {
public:
    static constexpr int kColumns = Col_Max;
    using Row = std::array<std::u16string, kColumns>;
    /// Rows first..last, both included.
    struct RowBlock {
        int first = 0;
        int last = 0;
    };
    /// A text for one cell.
    struct CellText {
        int row = 0;
        int col = 0;
        std::u16string text;
    };

    /// rows empty rows.
    explicit DictionaryTable(int rows = 0);
    DictionaryTable(const DictionaryTable&) = delete;
    DictionaryTable& operator=(const DictionaryTable&) = delete;

    int RowCount() const { return static_cast<int>(m_arrRows.size()); }
    /// The text of a cell, without a copy; the view lasts until the next change of the table.
    std::u16string_view Text(int row, int col) const
    {
        return TextOf(m_arrChunks, m_arrRows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)]);
    }
    /// The four texts of a row.
    Row GetRow(int row) const;
    /// The same into a Row whose strings are reused.
    void GetRow(int row, Row& out) const;
    /// Counts every change of content: a text that became different, rows inserted, removed,
    /// replaced, assigned or moved by a sort. Equal counts mean equal content.
    std::uint64_t ChangeCount() const { return m_nChanges; }

    void StoreText(int row, int col, std::u16string_view text);
    /// Stores each text in its cell, in order, as one change; running out of memory on the
    /// way changes no cell.
    void StoreTexts(const std::vector<CellText>& cells);
    /// Empties every cell; the rows stay.
    void ClearTexts();
    /// count empty rows before row pos (pos == RowCount() appends); false and nothing done
    /// when pos is outside 0..RowCount().
    bool InsertRows(int pos, int count);
    /// Removes up to count rows from row pos and returns how many went (0 when pos is not a row).
    int RemoveRows(int pos, int count);
    /// Removes the blocks (sorted by first row, disjoint) as one change, the last block first
    /// so the row numbers of the others stay valid; parts outside the table are ignored.
    /// Returns the removals made, in the order made.
    std::vector<RowBlock> RemoveRowBlocks(const std::vector<RowBlock>& blocks);
    /// Removes count rows from row pos and puts rows there, as one change; false and nothing
    /// done when pos..pos+count is not inside the table.
    bool ReplaceRows(int pos, int count, const std::vector<Row>& rows);
    /// Replaces every row.
    void AssignRows(const std::vector<Row>& rows);
    /// Replaces every row with count rows that fill gives, one at a time, in a Row whose
    /// strings are reused (so copying into them does not allocate).
    void AssignRows(int count, const std::function<void(int, Row&)>& fill);
    /// Appends a row of these four texts.
    void AppendRow(std::u16string_view english, std::u16string_view translated, std::u16string_view level,
                   std::u16string_view description);
    /// Keeps the rows not marked in drop (one mark per row), in their order, as one change.
    void KeepRows(const std::vector<std::uint8_t>& drop);
    /// Exchanges every row and text with other's, as one change of each.
    void Swap(DictionaryTable& other);
    /// Stable sort of the rows by column col, A-Z fold then code unit. Returns where each row
    /// came from: result[new row] is its row before the sort (empty for a column the table
    /// does not have), so a view can follow a row it marks.
    std::vector<int> SortRows(int col, bool ascending);

private:
    friend class TableHistory; // records each change as it is made, and undoes it
    // offset: chunk number in the high bits, position in the chunk in the low kChunkBits.
    struct TextRef {
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
    };
    static constexpr unsigned kChunkBits = 20;
    static constexpr std::uint32_t kChunkMask = (1u << kChunkBits) - 1;
    using RowRefs = std::array<TextRef, kColumns>;
    using Chunks = std::vector<std::vector<char16_t>>;
    static std::u16string_view TextOf(const Chunks& chunks, TextRef ref)
    {
        return {chunks[ref.offset >> kChunkBits].data() + (ref.offset & kChunkMask), ref.length};
    }

    TextRef Intern(std::u16string_view text);
    int EraseRows(int pos, int count);
    RowRefs InternRow(const Row& row);

    std::deque<RowRefs> m_arrRows;
    // Every text stored so far, in chunks that never move (a text longer than a chunk gets
    // one of its own); a changed or removed text leaves its old characters behind until the
    // rows are assigned again. Chunk 0 stays empty: the empty text.
    Chunks m_arrChunks;
    std::uint64_t m_nChanges = 0;
    TableHistory* m_pHistory = nullptr; // set by a TableHistory of this table
};

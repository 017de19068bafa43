#pragma once
// Undo and redo for a DictionaryTable. Every change of the table is recorded as it happens;
// the changes made until Seal() form one step (the grid seals when the program goes idle, so
// one user action is one step). A step keeps only what changed, and texts as the table's own
// (offset, length) references: the table's texts never move and stay until its rows are
// assigned again, which starts a new history. So a changed cell costs 24 bytes, a removed or
// replaced row 32, and a sort of a million rows its permutation, 4 MB.
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "DictionaryTable.h"

class TableHistory {
public:
    /// Records the changes of table from now on; the table must outlive the history.
    explicit TableHistory(DictionaryTable& table, std::size_t maxSteps = 100);
    ~TableHistory();
    TableHistory(const TableHistory&) = delete;
    TableHistory& operator=(const TableHistory&) = delete;

    /// Ends the step being recorded; the next change begins a new one.
    void Seal();
    bool CanUndo() const;
    bool CanRedo() const;
    /// Takes the table back to before the last step (sealing the one being recorded first).
    /// False when there is none.
    bool Undo();
    /// Makes the last undone step again; false when there is none (a change after an undo
    /// drops the steps that were undone).
    bool Redo();
    /// Forgets every step (the table's state now is where undo ends).
    void Clear();

    /// The table's state now is the saved one (a load or a save happened); a history starts
    /// with the table's state as the saved one.
    void MarkSaved();
    /// Whether the table is in the state last marked saved, by undo and redo or unchanged.
    bool IsAtSaved() const;
    /// Whether the content differs from the content marked saved, however the table got
    /// there: unchanged or at the saved point of the history it does not; elsewhere the rows
    /// are compared with the saved ones (once per change of the table), so edits that put the
    /// saved texts back are no change. The saved rows are the history's steps from the saved
    /// point; only when those steps go (trimmed, dropped by a new change after undo, cleared)
    /// are the saved rows kept as references, 32 bytes a row. Rows assigned anew with other
    /// content, or filtered by KeepRows, differ until the next MarkSaved.
    bool IsModified() const;
    /// Counts the content as changed until the next MarkSaved.
    void ForgetSaved();

    /// Where the last step undone or redone changed the table first (row, column from 0; the
    /// column is -1 for a change of whole rows).
    struct Place {
        int nRow = 0;
        int nCol = -1;
    };
    Place LastPlace() const { return m_lastPlace; }

    std::size_t UndoCount() const { return m_nPosition; }
    std::size_t RedoCount() const { return m_arrSteps.size() - m_nPosition; }
    /// Memory the steps hold (their own arrays; the texts are the table's).
    std::size_t MemoryUsed() const { return m_nBytes; }
    /// Above this many bytes the oldest steps go, though never the newest one.
    void SetMemoryLimit(std::size_t bytes) { m_nMemoryLimit = bytes; }

private:
    friend class DictionaryTable;
    using TextRef = DictionaryTable::TextRef;
    using RowRefs = DictionaryTable::RowRefs;

    struct CellChange {
        std::int32_t row;
        std::int32_t col;
        TextRef before;
        TextRef after;
    };
    enum class Kind : std::uint8_t { Cells, Inserted, Removed, Replaced, Reordered };
    // Cells: cells[first, first + count). Inserted: count empty rows at pos. Removed: the rows
    // rows[first, first + count) were at pos. Replaced: rows[first, first + count) at pos became
    // rows[first + count, first + count + count2). Reordered: row i became old row order[first + i].
    struct Op {
        Kind kind;
        int pos = 0;
        std::size_t first = 0;
        std::size_t count = 0;
        std::size_t count2 = 0;
    };
    struct Step {
        std::vector<Op> ops;
        std::vector<CellChange> cells;
        std::vector<RowRefs> rows;
        std::vector<std::uint32_t> order;
        std::size_t Bytes() const;
    };

    // The table calls Prepare before a change, with the room its record needs; only Prepare
    // allocates (and may throw, before anything changed), the On... calls that record the
    // change then cannot fail. A change that fails after it was recorded is taken back out
    // with DropLastOp.
    void Prepare(std::size_t ops, std::size_t cells, std::size_t rows, std::size_t order);
    void OnText(int row, int col, TextRef before, TextRef after);
    void OnInserted(int pos, int count);
    void OnRemoved(int pos, std::deque<RowRefs>::const_iterator first, std::deque<RowRefs>::const_iterator last);
    void OnReplaced(int pos, std::deque<RowRefs>::const_iterator first, std::deque<RowRefs>::const_iterator last,
                    const std::vector<RowRefs>& after);
    /// The row now last was appended.
    void OnAppended(const RowRefs& row);
    /// Row i of the sorted table was row from(i).
    template <class From>
    void OnReordered(std::size_t count, From from)
    {
        if (m_bApplying)
            return;
        Step& step = m_arrSteps.back();
        const std::size_t begin = step.order.size();
        for (std::size_t i = 0; i < count; ++i)
            step.order.push_back(from(i));
        step.ops.push_back({Kind::Reordered, 0, begin, count, 0});
    }
    /// Every row was replaced; oldRows and oldChunks are the rows and texts the table had
    /// (nullptr: not known, the saved state is then forgotten).
    void OnAssigned(const std::deque<RowRefs>* oldRows, const DictionaryTable::Chunks* oldChunks);
    /// rows (the table's rows, as they are or were in chunks) with the steps between the
    /// position and the saved point applied: the saved rows.
    std::deque<RowRefs> SavedRows(const std::deque<RowRefs>& rows) const;
    /// Whether the table's rows now hold the saved content; rows and chunks are the table's
    /// rows and texts the history's steps start from (the old ones when they were replaced).
    /// May throw std::bad_alloc when the saved rows must be rebuilt.
    bool SavedRowsEqual(const std::deque<RowRefs>& rows, const DictionaryTable::Chunks& chunks) const;
    /// Keeps the saved rows as references before the steps that lead to them go.
    void KeepSavedRows(const std::deque<RowRefs>& rows);
    template <class RowsA, class RowsB>
    static bool RowsEqual(const RowsA& a, const DictionaryTable::Chunks& chunksA, const RowsB& b,
                          const DictionaryTable::Chunks& chunksB);
    void DropLastOp();

    /// The step being recorded, begun when needed (dropping what was undone).
    Step& Open();
    void Trim();
    void Apply(const Step& step, bool forward);
    static void ApplyOp(const Step& step, const Op& op, bool forward, std::deque<RowRefs>& rows);

    DictionaryTable& m_table;
    std::size_t m_nMaxSteps;
    std::size_t m_nMemoryLimit = std::size_t(1) << 30;
    std::deque<Step> m_arrSteps; // undo steps [0, m_nPosition), redo steps after
    std::size_t m_nPosition = 0;
    bool m_bOpen = false;     // the last undo step is still being recorded
    bool m_bApplying = false; // undo or redo changes the table: nothing is recorded
    // The saved state as a position; none when it can no longer be reached.
    bool m_bSavedReachable = true;
    std::size_t m_nSavedPosition = 0;
    // The saved content: the change count it had; whether it is known at all; its rows as
    // references into the table's texts (which stay until the rows are assigned anew), kept
    // only once the history can no longer lead back to it.
    std::uint64_t m_nSavedChanges = 0;
    bool m_bSavedKnown = true;
    bool m_bSavedRowsKept = false;
    std::vector<RowRefs> m_arrSavedRows;
    // The last comparison with the saved rows, valid while the change count is the same.
    mutable std::uint64_t m_nComparedChanges = 0;
    mutable bool m_bComparedModified = false;
    mutable bool m_bCompared = false;
    std::size_t m_nBytes = 0;
    Place m_lastPlace;
};

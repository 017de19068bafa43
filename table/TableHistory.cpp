/*
 * Records a table's changes as steps, replays them for undo and redo, and decides whether the
 * content still equals the saved one. The table calls Prepare, which opens a step, and then an
 * On... method that appends to that step; Seal closes it, and Undo and Redo run its ops through
 * ApplyOp. m_nPosition divides the steps into done and undone, and the saved position is an index
 * into the same deque. So code that drops steps must first copy out the saved rows if only those
 * steps lead to them, then correct or give up the saved position.
 */
#include "TableHistory.h"

#include <algorithm>
#include <new>

std::size_t TableHistory::Step::Bytes() const
{
    // Counts capacity, not size. The total stays exact because a step is added after Seal has
    // shrunk it and keeps its arrays unchanged until it is subtracted.
    return sizeof(Step) + ops.capacity() * sizeof(Op) + cells.capacity() * sizeof(CellChange) +
           rows.capacity() * sizeof(RowRefs) + order.capacity() * sizeof(std::uint32_t);
}

TableHistory::TableHistory(DictionaryTable& table, std::size_t maxSteps)
    : m_table(table), m_nMaxSteps(std::max<std::size_t>(maxSteps, 1))
{
    m_table.m_pHistory = this;
    MarkSaved();
}

TableHistory::~TableHistory()
{
    // Another history may have registered with the table since; its pointer must stay.
    if (m_table.m_pHistory == this)
        m_table.m_pHistory = nullptr;
}

void TableHistory::Clear()
{
    // Must come before the steps are cleared, since SavedRows walks them to rebuild the saved
    // rows.
    KeepSavedRows(m_table.m_arrRows);
    m_arrSteps.clear();
    m_nPosition = 0;
    m_bOpen = false;
    m_nBytes = 0;
    m_bSavedReachable = false;
}

template <class RowsA, class RowsB>
bool TableHistory::RowsEqual(const RowsA& a, const DictionaryTable::Chunks& chunksA, const RowsB& b,
                             const DictionaryTable::Chunks& chunksB)
{
    if (a.size() != b.size())
        return false;
    // Offsets can be compared only within the same texts. There, equal references mean equal text,
    // but unequal ones prove nothing: a word typed again has a new offset, so the texts are
    // compared below.
    const bool sameChunks = &chunksA == &chunksB;
    for (std::size_t row = 0; row < a.size(); ++row)
        for (std::size_t col = 0; col < DictionaryTable::kColumns; ++col) {
            const TextRef x = a[row][col], y = b[row][col];
            if (sameChunks && x.offset == y.offset && x.length == y.length)
                continue;
            if (x.length != y.length || DictionaryTable::TextOf(chunksA, x) != DictionaryTable::TextOf(chunksB, y))
                return false;
        }
    return true;
}

void TableHistory::MarkSaved()
{
    // Seal may drop an empty step or trim old ones, and both move m_nPosition, so it has to run
    // before the position is noted.
    Seal();
    m_bSavedReachable = true;
    m_nSavedPosition = m_nPosition;
    m_nSavedChanges = m_table.m_nChanges;
    m_bSavedKnown = true;
    m_bSavedRowsKept = false;
    // Swapping with a temporary gives the memory back; clear() would keep the capacity.
    std::vector<RowRefs>().swap(m_arrSavedRows);
    // A cached answer refers to the previous saved content and would be wrong even at the same
    // change count.
    m_bCompared = false;
}

void TableHistory::ForgetSaved()
{
    m_bSavedReachable = false;
    m_bSavedKnown = false;
    m_bSavedRowsKept = false;
    std::vector<RowRefs>().swap(m_arrSavedRows);
}

bool TableHistory::IsAtSaved() const
{
    return m_bSavedReachable && m_nSavedPosition == m_nPosition;
}

bool TableHistory::IsModified() const
{
    if (!m_bSavedKnown)
        return true;
    if (m_table.m_nChanges == m_nSavedChanges || IsAtSaved())
        return false;
    // Undo and redo raise the change count too, so a cached answer is not reused for rows they
    // have altered.
    if (!m_bCompared || m_nComparedChanges != m_table.m_nChanges) {
        try {
            m_bComparedModified = !SavedRowsEqual(m_table.m_arrRows, m_table.m_arrChunks);
        } catch (const std::bad_alloc&) {
            // Nothing is cached here, so the next call tries the comparison again.
            return true; // no room to rebuild the saved rows: a change, to be safe
        }
        m_nComparedChanges = m_table.m_nChanges;
        m_bCompared = true;
    }
    return m_bComparedModified;
}

std::deque<TableHistory::RowRefs> TableHistory::SavedRows(const std::deque<RowRefs>& rows) const
{
    // The steps between are applied to a copy: backward when the saved point lies behind,
    // forward when it lies among the steps undone.
    std::deque<RowRefs> saved = rows;
    // With position 5 and saved position 3, steps 4 and 3 are undone here; with position 2 and
    // saved position 4, the loop below redoes steps 2 and 3.
    for (std::size_t at = m_nPosition; at > m_nSavedPosition; --at) {
        const Step& step = m_arrSteps[at - 1];
        for (auto op = step.ops.rbegin(); op != step.ops.rend(); ++op)
            ApplyOp(step, *op, false, saved);
    }
    for (std::size_t at = m_nPosition; at < m_nSavedPosition; ++at)
        for (const Op& op : m_arrSteps[at].ops)
            ApplyOp(m_arrSteps[at], op, true, saved);
    return saved;
}

bool TableHistory::SavedRowsEqual(const std::deque<RowRefs>& rows, const DictionaryTable::Chunks& chunks) const
{
    const auto& now = m_table.m_arrRows;
    const auto& nowChunks = m_table.m_arrChunks;
    // The kept references point into chunks, which are the old texts when called from OnAssigned,
    // while the current rows are read through nowChunks.
    if (m_bSavedRowsKept)
        return RowsEqual(now, nowChunks, m_arrSavedRows, chunks);
    if (m_nPosition == m_nSavedPosition)
        return RowsEqual(now, nowChunks, rows, chunks);
    return RowsEqual(now, nowChunks, SavedRows(rows), chunks);
}

void TableHistory::KeepSavedRows(const std::deque<RowRefs>& rows)
{
    // Once the saved position is unreachable it no longer matches the steps, so SavedRows would
    // rebuild the wrong rows from it.
    if (!m_bSavedKnown || m_bSavedRowsKept || !m_bSavedReachable)
        return;
    try {
        const std::deque<RowRefs> saved = SavedRows(rows);
        m_arrSavedRows.assign(saved.begin(), saved.end());
        m_bSavedRowsKept = true;
    } catch (const std::bad_alloc&) {
        ForgetSaved(); // no room to keep them: a change until the next save
    }
}

TableHistory::Step& TableHistory::Open()
{
    if (!m_bOpen) {
        // A new change after undo: the undone steps can no longer be redone.
        if (m_bSavedReachable && m_nSavedPosition > m_nPosition)
            KeepSavedRows(m_table.m_arrRows);
        while (m_arrSteps.size() > m_nPosition) {
            m_nBytes -= m_arrSteps.back().Bytes();
            m_arrSteps.pop_back();
        }
        // Tested before m_nPosition goes up. With the saved point at 3 and the position at 2, the
        // new step also ends at 3 and would otherwise pass for the saved state.
        if (m_bSavedReachable && m_nSavedPosition > m_nPosition)
            m_bSavedReachable = false;
        m_arrSteps.emplace_back();
        ++m_nPosition;
        m_bOpen = true;
    }
    return m_arrSteps.back();
}

void TableHistory::Seal()
{
    if (!m_bOpen)
        return;
    m_bOpen = false;
    Step& step = m_arrSteps.back();
    // Prepare opens a step before the change happens, so a change that recorded nothing, or was
    // taken back by DropLastOp, leaves an empty one. Removing it here also guarantees Apply a
    // first op.
    if (step.ops.empty()) {
        m_arrSteps.pop_back();
        --m_nPosition;
        return;
    }
    step.ops.shrink_to_fit();
    step.cells.shrink_to_fit();
    step.rows.shrink_to_fit();
    step.order.shrink_to_fit();
    // Only sealed steps are counted, and only after shrinking; measured earlier, more would be
    // added than is later subtracted.
    m_nBytes += step.Bytes();
    Trim();
}

void TableHistory::Trim()
{
    // The newest step stays even when it alone exceeds the memory limit.
    while (m_nPosition > 1 && (m_arrSteps.size() > m_nMaxSteps || m_nBytes > m_nMemoryLimit)) {
        // Saved position 0 is the state before the oldest step, which cannot be reached once that
        // step goes. A later saved point only shifts with the deque, say from 7 to 6.
        if (m_bSavedReachable && m_nSavedPosition == 0)
            KeepSavedRows(m_table.m_arrRows);
        m_nBytes -= m_arrSteps.front().Bytes();
        m_arrSteps.pop_front();
        --m_nPosition;
        if (m_bSavedReachable) {
            if (m_nSavedPosition == 0)
                m_bSavedReachable = false;
            else
                --m_nSavedPosition;
        }
    }
}

bool TableHistory::CanUndo() const
{
    return m_nPosition > 0;
}

bool TableHistory::CanRedo() const
{
    return !m_bOpen && m_nPosition < m_arrSteps.size();
}

bool TableHistory::Undo()
{
    // Sealing can change m_nPosition, so the test for zero has to follow it.
    Seal();
    if (m_nPosition == 0)
        return false;
    Apply(m_arrSteps[m_nPosition - 1], false);
    --m_nPosition;
    return true;
}

bool TableHistory::Redo()
{
    if (!CanRedo())
        return false;
    Apply(m_arrSteps[m_nPosition], true);
    ++m_nPosition;
    return true;
}

void TableHistory::Apply(const Step& step, bool forward)
{
    m_bApplying = true;
    // Clears the flag on an exception as well; left set, it would make the recording methods
    // ignore every later change.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{m_bApplying};
    if (forward)
        for (const Op& op : step.ops)
            ApplyOp(step, op, true, m_table.m_arrRows);
    else
        for (auto op = step.ops.rbegin(); op != step.ops.rend(); ++op)
            ApplyOp(step, *op, false, m_table.m_arrRows);
    ++m_table.m_nChanges;
    const Op& first = step.ops.front();
    if (first.kind == Kind::Cells)
        m_lastPlace = {step.cells[first.first].row, step.cells[first.first].col};
    else
        m_lastPlace = {first.pos, -1};
}

// Works on the rows passed in, so SavedRows can replay steps on a copy. An op's positions hold
// only for the rows as they were at that op, so callers go through the ops in reverse when
// undoing.
void TableHistory::ApplyOp(const Step& step, const Op& op, bool forward, std::deque<RowRefs>& rows)
{
    const auto at = rows.begin() + op.pos;
    // Only removed and replaced rows have a payload; op.first of the others counts cells or
    // an order, and an offset into the empty rows would be undefined.
    const bool hasRows = op.kind == Kind::Removed || op.kind == Kind::Replaced;
    const auto payload = step.rows.data() + (hasRows ? op.first : 0);
    const auto count = static_cast<std::ptrdiff_t>(op.count);
    switch (op.kind) {
    case Kind::Cells:
        if (forward) {
            for (std::size_t i = op.first; i < op.first + op.count; ++i) {
                const CellChange& cell = step.cells[i];
                rows[std::size_t(cell.row)][std::size_t(cell.col)] = cell.after;
            }
        } else {
            // Backward, because one op may change a cell twice: after A to B and B to C, undoing
            // restores B and then A. The decrement inside the test keeps the unsigned index from
            // wrapping when first is 0.
            for (std::size_t i = op.first + op.count; i-- > op.first;) {
                const CellChange& cell = step.cells[i];
                rows[std::size_t(cell.row)][std::size_t(cell.col)] = cell.before;
            }
        }
        break;
    case Kind::Inserted:
        if (forward)
            rows.insert(at, op.count, RowRefs{});
        else
            rows.erase(at, at + count);
        break;
    case Kind::Removed:
        if (forward)
            rows.erase(at, at + count);
        else
            rows.insert(at, payload, payload + count);
        break;
    // The old rows lie first in the payload and the new ones follow: with count 2 and count2 3,
    // entries 0 and 1 are old and 2 to 4 new. The erase invalidates the iterator, so the insert
    // position is computed again.
    case Kind::Replaced: {
        const auto after = static_cast<std::ptrdiff_t>(op.count2);
        if (forward) {
            rows.erase(at, at + count);
            rows.insert(rows.begin() + op.pos, payload + count, payload + count + after);
        } else {
            rows.erase(at, at + after);
            rows.insert(rows.begin() + op.pos, payload, payload + count);
        }
        break;
    }
    case Kind::Reordered: {
        // With order 2, 0, 1 the rows A B C become C A B, and undoing writes them back to 2, 0 and
        // 1. The op must cover the whole table, as rows beyond count would come out empty.
        std::deque<RowRefs> moved(rows.size());
        for (std::size_t i = 0; i < op.count; ++i) {
            const std::uint32_t from = step.order[op.first + i];
            if (forward)
                moved[i] = rows[from];
            else
                moved[from] = rows[i];
        }
        rows.swap(moved);
        break;
    }
    }
}

namespace {

// Room for n more, growing as push_back would (a reserve of exactly one more each time would
// copy the whole array on every change).
template <class Vector>
void MakeRoom(Vector& vector, std::size_t n)
{
    // With size 5, capacity 8 and n 4, only 3 places are free, so 16 are reserved, the larger of 9
    // and 16.
    if (vector.capacity() - vector.size() < n)
        vector.reserve(std::max(vector.size() + n, 2 * vector.capacity()));
}

} // namespace

void TableHistory::Prepare(std::size_t ops, std::size_t cells, std::size_t rows, std::size_t order)
{
    if (m_bApplying)
        return;
    Step& step = Open();
    MakeRoom(step.ops, ops);
    MakeRoom(step.cells, cells);
    MakeRoom(step.rows, rows);
    MakeRoom(step.order, order);
}

void TableHistory::OnText(int row, int col, TextRef before, TextRef after)
{
    if (m_bApplying)
        return;
    Step& step = m_arrSteps.back();
    // Successive cell changes share one op, so four cells pasted in a row give one op with count
    // 4. Any other op in between starts a new one, which keeps the replay order and each op's
    // cells contiguous.
    if (step.ops.empty() || step.ops.back().kind != Kind::Cells)
        step.ops.push_back({Kind::Cells, 0, step.cells.size(), 0, 0});
    step.cells.push_back({row, col, before, after});
    ++step.ops.back().count;
}

void TableHistory::OnInserted(int pos, int count)
{
    if (m_bApplying)
        return;
    m_arrSteps.back().ops.push_back({Kind::Inserted, pos, 0, std::size_t(count), 0});
}

void TableHistory::OnRemoved(int pos, std::deque<RowRefs>::const_iterator first,
                             std::deque<RowRefs>::const_iterator last)
{
    if (m_bApplying)
        return;
    Step& step = m_arrSteps.back();
    const std::size_t begin = step.rows.size();
    // Copies the references, so the rows must still be in place when this is called.
    step.rows.insert(step.rows.end(), first, last);
    step.ops.push_back({Kind::Removed, pos, begin, step.rows.size() - begin, 0});
}

void TableHistory::OnReplaced(int pos, std::deque<RowRefs>::const_iterator first,
                              std::deque<RowRefs>::const_iterator last, const std::vector<RowRefs>& after)
{
    if (m_bApplying)
        return;
    Step& step = m_arrSteps.back();
    const std::size_t begin = step.rows.size();
    step.rows.insert(step.rows.end(), first, last);
    const std::size_t before = step.rows.size() - begin;
    step.rows.insert(step.rows.end(), after.begin(), after.end());
    step.ops.push_back({Kind::Replaced, pos, begin, before, after.size()});
}

void TableHistory::OnAppended(const RowRefs& row)
{
    if (m_bApplying)
        return;
    Step& step = m_arrSteps.back();
    step.rows.push_back(row);
    // The row is already in the table: with 5 rows now, it is recorded at pos 4 as no rows
    // replaced by one. Redo thus brings back its texts, where Inserted would give an empty row.
    step.ops.push_back({Kind::Replaced, m_table.RowCount() - 1, step.rows.size() - 1, 0, 1});
}

void TableHistory::DropLastOp()
{
    if (m_bApplying || !m_bOpen)
        return;
    Step& step = m_arrSteps.back();
    if (step.ops.empty())
        return;
    Op& last = step.ops.back();
    if (last.kind == Kind::Cells && last.count > 1) {
        // Cells of one op were recorded one change each: only the last one goes.
        --last.count;
        step.cells.pop_back();
        return;
    }
    // A copy, since pop_back destroys the op that last refers to. The last op's payload is at the
    // end of its array, so cutting the array back to op.first removes just that.
    const Op op = last;
    step.ops.pop_back();
    switch (op.kind) {
    case Kind::Cells:
        step.cells.resize(op.first);
        break;
    case Kind::Removed:
    case Kind::Replaced:
        step.rows.resize(op.first);
        break;
    case Kind::Reordered:
        step.order.resize(op.first);
        break;
    case Kind::Inserted:
        break;
    }
}

void TableHistory::OnAssigned(const std::deque<RowRefs>* oldRows, const DictionaryTable::Chunks* oldChunks)
{
    if (m_bApplying)
        return;
    // The table's texts were replaced: the references of every step are gone with them. The
    // saved rows are compared while their texts are still there: the same content keeps its
    // saved state, other content differs until the next MarkSaved.
    bool same = false;
    // The comparison may need the steps and the kept rows, so it comes before both are discarded.
    try {
        same = oldRows && oldChunks && m_bSavedKnown && (m_bSavedRowsKept || m_bSavedReachable) &&
               SavedRowsEqual(*oldRows, *oldChunks);
    } catch (const std::bad_alloc&) {
        // No room to rebuild the saved rows: a change, to be safe.
    }
    m_arrSteps.clear();
    m_nPosition = 0;
    m_bOpen = false;
    m_nBytes = 0;
    if (same) {
        // The steps are gone and m_bOpen is already false, so the Seal inside does nothing and
        // position 0 becomes the saved point.
        MarkSaved();
    } else {
        ForgetSaved();
    }
}

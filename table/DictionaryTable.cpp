/*
 * Keeps the grid's rows as small references into text chunks that only grow, and reports changes
 * to an attached history. Intern stores the characters first and a row's reference is pointed at
 * them afterwards, so an edit exchanges references while older characters stay where they were.
 * Edits that call Prepare on the history do so before the first row or cell changes. A reference
 * has a meaning only together with the chunks it was made in, which is why AssignRows and Swap
 * exchange rows and chunks together. m_nChanges goes up once per edit, however many cells or rows
 * it touched.
 */
#include "DictionaryTable.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>

#include "TableHistory.h"
#include "text/Text.h"

// A negative row count gives an empty table. The one chunk made here is the empty chunk 0: a
// default TextRef is offset 0, length 0, so Text needs it to exist before anything has been
// stored.
DictionaryTable::DictionaryTable(int rows) : m_arrRows(static_cast<std::size_t>(std::max(rows, 0))), m_arrChunks(1) {}

DictionaryTable::Row DictionaryTable::GetRow(int row) const
{
    Row out;
    GetRow(row, out);
    return out;
}

// row is not checked here or in Text, so the caller must pass one below RowCount().
void DictionaryTable::GetRow(int row, Row& out) const
{
    for (int col = 0; col < kColumns; ++col)
        out[static_cast<std::size_t>(col)].assign(Text(row, col));
}

void DictionaryTable::StoreText(int row, int col, std::u16string_view text)
{
    // An equal text ends here, so it uses no chunk space, records no step and leaves ChangeCount
    // as it was.
    if (Text(row, col) == text)
        return;
    if (m_pHistory)
        m_pHistory->Prepare(1, 1, 0, 0);
    TextRef& ref = m_arrRows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
    // The history gets the old and the new reference, not the characters; both stay readable
    // because storing a text never overwrites an earlier one.
    const TextRef before = ref;
    ref = Intern(text);
    ++m_nChanges;
    if (m_pHistory)
        m_pHistory->OnText(row, col, before, ref);
}

void DictionaryTable::StoreTexts(const std::vector<CellText>& cells)
{
    // Every text is stored, and the history has its room, before a cell changes.
    std::vector<TextRef> refs;
    // Texts are stored even for cells that turn out to be unchanged below; those characters are
    // merely unused. refs[i] belongs to cells[i], so the two must stay in step.
    refs.reserve(cells.size());
    for (const CellText& cell : cells)
        refs.push_back(Intern(cell.text));
    // cells.size() is an upper bound, since cells that already hold their text are skipped later.
    if (m_pHistory)
        m_pHistory->Prepare(1, cells.size(), 0, 0);
    bool changed = false;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const CellText& cell = cells[i];
        // Compared with the cell as it is now, after the earlier entries. If one cell is listed
        // twice, with "a" and then "b", both are applied in turn and "b" stays.
        if (Text(cell.row, cell.col) == cell.text)
            continue;
        TextRef& ref = m_arrRows[static_cast<std::size_t>(cell.row)][static_cast<std::size_t>(cell.col)];
        const TextRef before = ref;
        ref = refs[i];
        changed = true;
        if (m_pHistory)
            m_pHistory->OnText(cell.row, cell.col, before, ref);
    }
    if (changed)
        ++m_nChanges;
}

void DictionaryTable::ClearTexts()
{
    bool changed = false;
    // Counts the cells that hold a text, so the history prepares for exactly as many OnText calls
    // as the loop below makes.
    if (m_pHistory) {
        std::size_t texts = 0;
        for (const RowRefs& refs : m_arrRows)
            for (const TextRef& ref : refs)
                texts += ref.length != 0 ? 1 : 0;
        m_pHistory->Prepare(1, texts, 0, 0);
    }
    for (std::size_t row = 0; row < m_arrRows.size(); ++row)
        for (std::size_t col = 0; col < kColumns; ++col) {
            TextRef& ref = m_arrRows[row][col];
            // Length 0 is a reliable test for an empty cell because Intern returns the default
            // reference for an empty text.
            if (ref.length != 0) {
                if (m_pHistory)
                    m_pHistory->OnText(static_cast<int>(row), static_cast<int>(col), ref, TextRef{});
                ref = TextRef{};
                changed = true;
            }
        }
    if (changed)
        ++m_nChanges;
}

bool DictionaryTable::InsertRows(int pos, int count)
{
    if (pos < 0 || pos > RowCount() || count < 0)
        return false;
    if (count == 0)
        return true;
    if (m_pHistory)
        m_pHistory->Prepare(1, 0, 0, 0);
    // New rows are default references to the empty text, so inserting them stores no characters.
    m_arrRows.insert(m_arrRows.begin() + pos, static_cast<std::size_t>(count), RowRefs{});
    ++m_nChanges;
    if (m_pHistory)
        m_pHistory->OnInserted(pos, count);
    return true;
}

// Shared by RemoveRows and RemoveRowBlocks. It neither calls Prepare nor raises m_nChanges: the
// callers do both, so that several blocks still count as one change.
int DictionaryTable::EraseRows(int pos, int count)
{
    if (pos < 0 || pos >= RowCount() || count <= 0)
        return 0;
    // Cuts the range at the table's end: in a table of 10 rows, pos 8 and count 5 remove 2.
    // Subtracting also avoids the overflow that pos + count could have.
    count = std::min(count, RowCount() - pos);
    const auto first = m_arrRows.begin() + pos;
    // Reported before the erase, while the iterators still point at the rows that are going.
    if (m_pHistory)
        m_pHistory->OnRemoved(pos, first, first + count);
    m_arrRows.erase(first, first + count);
    return count;
}

int DictionaryTable::RemoveRows(int pos, int count)
{
    // Repeats the range check and the cut of EraseRows, because the history must prepare for the
    // rows that will really go, before any does.
    if (m_pHistory && pos >= 0 && pos < RowCount() && count > 0)
        m_pHistory->Prepare(1, 0, static_cast<std::size_t>(std::min(count, RowCount() - pos)), 0);
    count = EraseRows(pos, count);
    if (count > 0)
        ++m_nChanges;
    return count;
}

std::vector<DictionaryTable::RowBlock> DictionaryTable::RemoveRowBlocks(const std::vector<RowBlock>& blocks)
{
    std::vector<RowBlock> removed;
    // The only allocations, made before the first row goes.
    removed.reserve(blocks.size());
    if (m_pHistory) {
        std::size_t rows = 0;
        // Counts only the part of a block inside the table: with 10 rows, block 8..20 counts
        // min(20, 9) - 8 + 1 = 2, and a block wholly outside comes out at 0 or less and counts as
        // 0.
        for (const RowBlock& block : blocks)
            rows += static_cast<std::size_t>(
                std::max(std::min(block.last, RowCount() - 1) - std::max(block.first, 0) + 1, 0));
        m_pHistory->Prepare(blocks.size(), 0, rows, 0);
    }
    for (std::size_t i = blocks.size(); i-- > 0;) {
        const int first = std::max(blocks[i].first, 0);
        const int last = std::min(blocks[i].last, RowCount() - 1);
        if (first <= last && EraseRows(first, last - first + 1) > 0)
            removed.push_back({first, last});
    }
    if (!removed.empty())
        ++m_nChanges;
    return removed;
}

bool DictionaryTable::ReplaceRows(int pos, int count, const std::vector<Row>& rows)
{
    // Comparing count with RowCount() - pos, once pos is known to be in range, keeps pos + count
    // from overflowing.
    if (pos < 0 || count < 0 || pos > RowCount() || count > RowCount() - pos)
        return false;
    if (count == 0 && rows.empty())
        return true;
    // Every text is stored before a row changes: running out of memory on the way leaves the
    // rows as they were (the texts stored so far are unused, nothing else).
    std::vector<RowRefs> replacement;
    replacement.reserve(rows.size());
    for (const Row& row : rows)
        replacement.push_back(InternRow(row));
    if (m_pHistory) {
        // Room is asked for the old and the new rows together, as OnReplaced is given both. The
        // step is recorded before the rows change, while the old ones can still be read, so the
        // catch below has to take it back.
        m_pHistory->Prepare(1, 0, static_cast<std::size_t>(count) + rows.size(), 0);
        m_pHistory->OnReplaced(pos, m_arrRows.begin() + pos, m_arrRows.begin() + pos + count, replacement);
    }
    try {
        // Rows replaced in place first, so a same-sized replacement moves no other row. Only the
        // insertion of added rows allocates, and a deque insertion that fails changes nothing.
        const std::size_t kept = std::min(static_cast<std::size_t>(count), rows.size());
        // With count 3 and 5 new rows, kept is 3: new rows 3 and 4 are inserted at pos + 3, then
        // the first three are overwritten. With count 5 and 2 new rows, kept is 2 and three rows
        // are erased from pos + 2.
        if (rows.size() > kept)
            m_arrRows.insert(m_arrRows.begin() + pos + count, replacement.begin() + static_cast<std::ptrdiff_t>(kept),
                             replacement.end());
        // Taken only after the insertion, which invalidates every iterator into the deque.
        const auto at = m_arrRows.begin() + pos;
        std::copy(replacement.begin(), replacement.begin() + static_cast<std::ptrdiff_t>(kept), at);
        if (rows.size() < static_cast<std::size_t>(count)) {
            const auto first = at + static_cast<std::ptrdiff_t>(kept);
            m_arrRows.erase(first, first + (static_cast<std::ptrdiff_t>(count) - static_cast<std::ptrdiff_t>(kept)));
        }
    } catch (...) {
        if (m_pHistory)
            m_pHistory->DropLastOp();
        throw;
    }
    ++m_nChanges;
    return true;
}

// Copies text to the end of the last chunk and returns where it lies. Equal texts are not shared:
// each call stores its own copy. An exception leaves existing references valid.
DictionaryTable::TextRef DictionaryTable::Intern(std::u16string_view text)
{
    if (text.empty())
        return {};
    if (text.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("a grid cell cannot hold more than 4G characters");
    constexpr std::size_t chunkSize = std::size_t(1) << kChunkBits;
    std::vector<char16_t>* chunk = &m_arrChunks.back();
    // Chunk 0 must stay empty, so the first text opens chunk 1. A text is never split: one that
    // does not fit in the rest of the last chunk starts a new one, and the rest stays unused.
    if (m_arrChunks.size() == 1 || chunk->size() + text.size() > chunkSize) {
        // The offset has 32 - 20 = 12 bits for the chunk number, so 4095 is the highest number and
        // a table with 4096 chunks can take no further one.
        if (m_arrChunks.size() > (std::numeric_limits<std::uint32_t>::max() >> kChunkBits))
            throw std::length_error("the grid holds more text than it can address");
        // Reserved before it joins the others, so a failure adds no chunk that would move.
        std::vector<char16_t> fresh;
        // Reserving the full size means later insertions never reallocate the chunk, so views into
        // it stay valid while other texts are added.
        fresh.reserve(std::max(chunkSize, text.size()));
        chunk = &m_arrChunks.emplace_back(std::move(fresh));
    }
    // In chunk 2 with 5 units used, the offset is 2 * 1048576 + 5 = 2097157. The position fits the
    // low 20 bits even in an oversized chunk, because nothing is added after its single text.
    const TextRef ref{static_cast<std::uint32_t>(((m_arrChunks.size() - 1) << kChunkBits) | chunk->size()),
                      static_cast<std::uint32_t>(text.size())};
    chunk->insert(chunk->end(), text.begin(), text.end());
    return ref;
}

DictionaryTable::RowRefs DictionaryTable::InternRow(const Row& row)
{
    RowRefs refs;
    for (std::size_t col = 0; col < kColumns; ++col)
        refs[col] = Intern(row[col]);
    return refs;
}

void DictionaryTable::AssignRows(const std::vector<Row>& rows)
{
    AssignRows(static_cast<int>(rows.size()), [&rows](int i, Row& row) { row = rows[static_cast<std::size_t>(i)]; });
}

void DictionaryTable::AssignRows(int count, const std::function<void(int, Row&)>& fill)
{
    // The new rows are built beside the old ones, which come back when anything fails (out
    // of memory, or fill itself): the table is replaced whole or not at all.
    std::deque<RowRefs> oldRows;
    Chunks oldChunks;
    oldRows.swap(m_arrRows);
    oldChunks.swap(m_arrChunks);
    try {
        // Recreates the empty chunk 0, since the swap left the table with no chunks.
        m_arrChunks.resize(1);
        Row row;
        for (int i = 0; i < count; ++i) {
            // Clears what the previous row left, so a fill that sets only some columns leaves the
            // others empty. While fill runs, this table holds only the rows built so far.
            for (std::u16string& text : row)
                text.clear();
            fill(i, row);
            const RowRefs refs = InternRow(row);
            m_arrRows.push_back(refs);
        }
    } catch (...) {
        m_arrRows.swap(oldRows);
        m_arrChunks.swap(oldChunks);
        throw;
    }
    ++m_nChanges;
    // The old rows go with the old chunks they refer to. Both are locals, so the history must take
    // what it wants during this call.
    if (m_pHistory)
        m_pHistory->OnAssigned(&oldRows, &oldChunks);
}

std::vector<int> DictionaryTable::SortRows(int col, bool ascending)
{
    if (col < 0 || col >= kColumns)
        return {};
    // Sorting (text, index) pairs keeps the comparisons on contiguous memory; the rows move once.
    std::vector<std::pair<std::u16string_view, std::uint32_t>> keys;
    keys.reserve(m_arrRows.size());
    for (std::size_t i = 0; i < m_arrRows.size(); ++i)
        keys.emplace_back(Text(static_cast<int>(i), col), static_cast<std::uint32_t>(i));
    // Descending reverses the comparison instead of the result, so rows with equal keys keep their
    // order both ways.
    if (ascending)
        std::stable_sort(keys.begin(), keys.end(),
                         [](const auto& a, const auto& b) { return CompareNoCase(a.first, b.first) < 0; });
    else
        std::stable_sort(keys.begin(), keys.end(),
                         [](const auto& a, const auto& b) { return CompareNoCase(a.first, b.first) > 0; });
    bool moved = false;
    std::vector<int> from(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // Any row out of place sets moved. Rows "b", "a", "c" sorted ascending give from = {1, 0,
        // 2}; an already sorted table gives 0, 1, 2 and returns without a change or a step.
        moved = moved || keys[i].second != i;
        from[i] = static_cast<int>(keys[i].second);
    }
    if (!moved)
        return from;
    if (m_pHistory)
        m_pHistory->Prepare(1, 0, 0, keys.size());
    // Built beside the old rows, so running out of memory here leaves the order alone. The chunks
    // are not touched, which keeps the views in keys valid.
    std::deque<RowRefs> sorted;
    for (const auto& key : keys)
        sorted.push_back(m_arrRows[key.second]);
    m_arrRows.swap(sorted);
    ++m_nChanges;
    if (m_pHistory)
        m_pHistory->OnReordered(keys.size(), [&keys](std::size_t i) { return keys[i].second; });
    return from;
}

void DictionaryTable::AppendRow(std::u16string_view english, std::u16string_view translated, std::u16string_view level,
                                std::u16string_view description)
{
    if (m_pHistory)
        m_pHistory->Prepare(1, 0, 1, 0);
    const RowRefs refs{Intern(english), Intern(translated), Intern(level), Intern(description)};
    m_arrRows.push_back(refs);
    ++m_nChanges;
    if (m_pHistory)
        m_pHistory->OnAppended(refs);
}

// Moves the kept rows forward in place; kept never passes row, so no row is overwritten before it
// is read. With drop = {0, 1, 0}, row 2 lands on row 1 and the table shrinks to 2. drop needs an
// entry for each row.
void DictionaryTable::KeepRows(const std::vector<std::uint8_t>& drop)
{
    std::size_t kept = 0;
    for (std::size_t row = 0; row < m_arrRows.size(); ++row)
        if (!drop[row])
            m_arrRows[kept++] = m_arrRows[row];
    if (kept == m_arrRows.size())
        return;
    m_arrRows.resize(kept);
    ++m_nChanges;
    // Made for filling a table (a file's rows, before they are shown), not for the grid's
    // edits: it is not recorded, and the history cannot go back past it.
    if (m_pHistory)
        m_pHistory->OnAssigned(nullptr, nullptr);
}

void DictionaryTable::Swap(DictionaryTable& other)
{
    m_arrRows.swap(other.m_arrRows);
    m_arrChunks.swap(other.m_arrChunks);
    ++m_nChanges;
    ++other.m_nChanges;
    // The texts the steps refer to went with the chunks: a new history for both.
    if (m_pHistory)
        m_pHistory->OnAssigned(&other.m_arrRows, &other.m_arrChunks);
    if (other.m_pHistory)
        other.m_pHistory->OnAssigned(&m_arrRows, &m_arrChunks);
}

/*
 * Serves a wxGrid from a DictionaryTable: cell texts become wxString on the way out and edits are
 * converted back on the way in. Operations that change the row count alter m_table first and then
 * message the grid through Notify, because the grid keeps a count of its own that must end up
 * equal to RowCount(). Whole-table replacements share Replaced, while undo and redo act on the
 * same m_table through m_history and report only the difference in count.
 */
#include "ui/DictionaryGridTable.h"

#include <algorithm>
#include <climits>

#include "ui/WxText.h"

DictionaryGridTable::DictionaryGridTable(int rows) : m_table(rows) {}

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
    // The bounds tests come first, so Text is never asked for a cell outside the table; such a
    // cell counts as empty.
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
    m_table.ClearTexts();
}

void DictionaryGridTable::Notify(int message, int pos, int count)
{
    // The listener runs even without a view, and after the view has handled the message. The
    // meaning of pos depends on the message: for ROWS_APPENDED it carries the number of rows and
    // count is unused.
    if (wxGrid* view = GetView()) {
        wxGridTableMessage msg(this, message, pos, count);
        view->ProcessTableMessage(msg);
    }
    if (m_onRowCountChanged)
        m_onRowCountChanged();
}

bool DictionaryGridTable::InsertRows(size_t pos, size_t numRows)
{
    // pos equal to RowCount() is accepted and inserts at the end. The second test keeps the new
    // total within int and makes the narrowing casts below lossless.
    if (pos > static_cast<size_t>(RowCount()) || numRows > static_cast<size_t>(INT_MAX - RowCount()))
        return false;
    m_table.InsertRows(static_cast<int>(pos), static_cast<int>(numRows));
    Notify(wxGRIDTABLE_NOTIFY_ROWS_INSERTED, static_cast<int>(pos), static_cast<int>(numRows));
    return true;
}

bool DictionaryGridTable::AppendRows(size_t numRows)
{
    if (numRows > static_cast<size_t>(INT_MAX - RowCount()))
        return false;
    m_table.InsertRows(RowCount(), static_cast<int>(numRows));
    Notify(wxGRIDTABLE_NOTIFY_ROWS_APPENDED, static_cast<int>(numRows), 0);
    return true;
}

bool DictionaryGridTable::DeleteRows(size_t pos, size_t numRows)
{
    if (pos >= static_cast<size_t>(RowCount()))
        return false;
    // numRows is capped before it is narrowed to int, and the grid is told the number the table
    // returns, which may be less than was asked for.
    const int removed =
        m_table.RemoveRows(static_cast<int>(pos), static_cast<int>(std::min(numRows, static_cast<size_t>(INT_MAX))));
    Notify(wxGRIDTABLE_NOTIFY_ROWS_DELETED, static_cast<int>(pos), removed);
    return true;
}

wxString DictionaryGridTable::GetColLabelValue(int col)
{
    // An empty label means "not set" and falls back to the base class.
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

void DictionaryGridTable::Replaced(int oldCount)
{
    // Going from 3 rows to 5 sends "3 deleted at 0", then "5 appended". m_table already holds the
    // new rows by then, so the old count has to come from the caller, read before the change.
    if (oldCount > 0)
        Notify(wxGRIDTABLE_NOTIFY_ROWS_DELETED, 0, oldCount);
    if (RowCount() > 0)
        Notify(wxGRIDTABLE_NOTIFY_ROWS_APPENDED, RowCount(), 0);
}

void DictionaryGridTable::AssignRows(const std::vector<Row>& rows)
{
    const int oldCount = RowCount();
    m_table.AssignRows(rows);
    Replaced(oldCount);
}

void DictionaryGridTable::AssignRows(int count, const std::function<void(int, Row&)>& fill)
{
    const int oldCount = RowCount();
    m_table.AssignRows(count, fill);
    Replaced(oldCount);
}

void DictionaryGridTable::AssignTable(DictionaryTable& rows)
{
    const int oldCount = RowCount();
    // A swap, so the caller's table is left holding the previous rows.
    m_table.Swap(rows);
    Replaced(oldCount);
}

std::vector<int> DictionaryGridTable::SortRows(int col, bool ascending)
{
    // Sorting keeps the row count, so no message is sent, and nothing here repaints the grid.
    return m_table.SortRows(col, ascending);
}

bool DictionaryGridTable::ReplaceRows(int pos, int count, const std::vector<Row>& rows)
{
    if (!m_table.ReplaceRows(pos, count, rows))
        return false;
    // Only the difference is reported, just past the rows both versions share. With pos 4 and
    // count 3, five new rows give "2 inserted at 7" and one new row gives "2 deleted at 5"; three
    // send nothing.
    const int added = static_cast<int>(rows.size());
    if (added < count)
        Notify(wxGRIDTABLE_NOTIFY_ROWS_DELETED, pos + added, count - added);
    else if (added > count)
        Notify(wxGRIDTABLE_NOTIFY_ROWS_INSERTED, pos + count, added - count);
    return true;
}

void DictionaryGridTable::RemoveRowBlocks(const std::vector<DictionaryTable::RowBlock>& blocks)
{
    // All blocks have left the table before the first message goes out. last is inclusive: a block
    // from 2 to 4 is 3 rows.
    for (const DictionaryTable::RowBlock& removed : m_table.RemoveRowBlocks(blocks))
        Notify(wxGRIDTABLE_NOTIFY_ROWS_DELETED, removed.first, removed.last - removed.first + 1);
}

bool DictionaryGridTable::UndoStep(bool redo)
{
    const int oldCount = RowCount();
    if (!(redo ? m_history.Redo() : m_history.Undo()))
        return false;
    // wx keeps no per-row data here (every row has the default height): the count is enough.
    const int newCount = RowCount();
    // The difference is reported at the end, wherever the step took place: 10 rows becoming 8 is
    // "2 deleted at 8".
    if (newCount < oldCount)
        Notify(wxGRIDTABLE_NOTIFY_ROWS_DELETED, newCount, oldCount - newCount);
    else if (newCount > oldCount)
        Notify(wxGRIDTABLE_NOTIFY_ROWS_APPENDED, newCount - oldCount, 0);
    return true;
}

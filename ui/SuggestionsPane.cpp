/*
 * Finds and shows suggestions for the grid's current row. Idle events drive it: they copy changed
 * grid rows slice by slice, hand the whole copy to the indexer thread, and ask the asker thread
 * when the row, its text or the sources have changed. Both threads return results through
 * CallAfter, so the pane's members are changed on the window's thread and need no lock. Change
 * counts, a sources version and a question generation tell which results are still current.
 */
#include "ui/SuggestionsPane.h"

#include <algorithm>
#include <new>
#include <optional>
#include <utility>

#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>

#include "suggest/TextDifference.h"
#include "table/DictionaryFileTable.h"
#include "table/DictionaryTable.h"
#include "text/FileError.h"
#include "text/TaskThread.h"
#include "text/WorkerThreads.h"
#include "ui/DictionaryGrid.h"
#include "ui/DictionaryGridTable.h"
#include "ui/FailureMessage.h"
#include "ui/Resource.h"
#include "ui/WxText.h"

namespace {

// Escapes the characters that HTML gives a meaning, so that dictionary text is shown and not read
// as markup.
wxString Html(std::u16string_view text)
{
    wxString html;
    for (wxUniChar c : ToWxDisplay(text)) {
        switch (c.GetValue()) {
        case '<':
            html += "&lt;";
            break;
        case '>':
            html += "&gt;";
            break;
        case '&':
            html += "&amp;";
            break;
        case '"':
            html += "&quot;";
            break;
        default:
            html += c;
        }
    }
    return html;
}

// The text with its runs that differ from reference in bold and coloured.
wxString HtmlWithDifferences(std::u16string_view text, std::u16string_view reference)
{
    wxString html;
    std::size_t at = 0;
    // The offsets count in the raw text, so each piece is cut out first and escaped afterwards.
    // The runs must come in ascending order without overlap, as at moves past each one. For "Open
    // file" with a run at 5 of length 4, "Open " stays plain, "file" becomes bold, and substr(9)
    // gives an empty rest.
    for (const TextRun& run : DifferingRuns(text, reference)) {
        html += Html(text.substr(at, run.begin - at));
        html += "<b><font color=\"#c01c28\">" + Html(text.substr(run.begin, run.length)) + "</font></b>";
        at = run.begin + run.length;
    }
    html += Html(text.substr(at));
    return html;
}

} // namespace

DictionaryStore SuggestionTextsOf(const DictionaryTable& table)
{
    // Each row gives one record, empty ones too, so a record's number is its row's number in the
    // table.
    DictionaryStore store;
    store.Reserve(std::size_t(table.RowCount()), 0);
    for (int row = 0; row < table.RowCount(); ++row)
        store.Append(table.Text(row, Col_English), table.Text(row, Col_Translated), u"", u"");
    return store;
}

SuggestionsPane::SuggestionsPane(wxWindow* parent, DictionaryGrid& grid)
    : wxHtmlListBox(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE),
      m_grid(grid),
      m_pIndexer(std::make_unique<TaskThread>()),
      m_pAsker(std::make_unique<TaskThread>())
{
    SetItemCount(0);
    Bind(wxEVT_IDLE, &SuggestionsPane::OnIdle, this);
    Bind(wxEVT_LISTBOX_DCLICK, &SuggestionsPane::OnLineActivated, this);
}

// Defined here because the header merely declares TaskThread, and unique_ptr needs the complete
// type to delete it.
SuggestionsPane::~SuggestionsPane() = default;

wxString SuggestionsPane::OnGetItem(size_t n) const
{
    // The list may ask for a line that is gone already; it then gets an empty one.
    if (n >= m_arrLines.size())
        return {};
    const SuggestionLine& line = m_arrLines[n];
    const wxString origin =
        line.source == 0 && line.origin.empty() ? wxString(IDS_SUGGESTION_FROM_GRID) : Html(line.origin);
    // The differences are marked against m_strLinesKey, the text these lines were found for. The
    // current row's text may have moved on while a new answer is awaited.
    return wxString::Format(
        "<table width=\"100%%\" cellpadding=\"0\" cellspacing=\"0\"><tr>"
        "<td width=\"6%%\">Ctrl+%zu</td><td width=\"5%%\"><b>%d</b></td>"
        "<td width=\"38%%\">%s</td><td width=\"38%%\">%s</td>"
        "<td width=\"13%%\"><font color=\"#77767b\">%s</font></td></tr></table>",
        n + 1, line.score, HtmlWithDifferences(line.english, m_strLinesKey), Html(line.translated), origin);
}

void SuggestionsPane::OnIdle(wxIdleEvent& event)
{
    event.Skip();
    // Hidden, the pane costs nothing: the grid's rows are indexed once it is shown again.
    if (!IsShown())
        return;
    const DictionaryTable& table = m_grid.Table()->Data();
    // m_bGridIndexing stays set from the start of the copy until the finished index arrives, so no
    // second copy starts meanwhile. Changes made during the indexing show up afterwards as a
    // differing count, and a new round begins.
    if (!m_bGridIndexing && (!m_bGridIndexed || table.ChangeCount() != m_nIndexedChanges))
        StartGridCopy();
    // Without RequestMore the next slice would wait until some other event brings the next idle
    // time.
    if (m_pGridCopy && CopyGridRows())
        event.RequestMore();
    AskForCurrentRow(false);
}

void SuggestionsPane::StartGridCopy()
{
    m_bGridIndexing = true;
    m_nIndexingChanges = m_grid.Table()->Data().ChangeCount();
    m_pGridCopy = std::make_shared<DictionaryStore>();
    m_nCopiedRows = 0;
    ++m_nBuilding;
    ReserveGridCopy();
}

void SuggestionsPane::ReserveGridCopy()
{
    // Room for the whole copy at once: a store that grows copies all it holds, far longer
    // than one slice may take.
    const DictionaryTable& table = m_grid.Table()->Data();
    // Adds up the room for both texts of each row, so that one Reserve covers the whole copy.
    std::size_t units = 0;
    for (int row = 0; row < table.RowCount(); ++row)
        units +=
            DictionaryStore::RecordUnits(table.Text(row, Col_English).size() + table.Text(row, Col_Translated).size());
    try {
        m_pGridCopy->Reserve(std::size_t(table.RowCount()), units);
    } catch (const std::bad_alloc&) {
        // The copy then grows as it goes, or fails there and leaves the old index.
    }
}

bool SuggestionsPane::CopyGridRows()
{
    const DictionaryTable& table = m_grid.Table()->Data();
    // The table changes only on this thread, so the copy is made here, a slice at each idle
    // time, and starts again when the rows changed in between; the index is built from the
    // copy on the indexer's thread.
    if (table.ChangeCount() != m_nIndexingChanges) {
        // Rows may have been inserted, removed or edited anywhere, so the part copied so far
        // cannot be kept.
        m_pGridCopy->Clear();
        m_nCopiedRows = 0;
        m_nIndexingChanges = table.ChangeCount();
        ReserveGridCopy();
    }
    constexpr int kRowsPerSlice = 32768;
    try {
        // 100,000 rows take four slices, ending at 32768, 65536, 98304 and 100000. The first three
        // return true; the fourth goes on to post the copy. An empty table is posted at once.
        const int end = std::min(table.RowCount(), m_nCopiedRows + kRowsPerSlice);
        for (; m_nCopiedRows < end; ++m_nCopiedRows)
            m_pGridCopy->Append(table.Text(m_nCopiedRows, Col_English), table.Text(m_nCopiedRows, Col_Translated), u"",
                                u"");
    } catch (const std::bad_alloc&) {
        // Without the room for a copy the old index goes on answering (its lines are held
        // against the rows), until the next change tries again.
        m_pGridCopy.reset();
        --m_nBuilding;
        m_bGridIndexing = false;
        m_nIndexedChanges = m_nIndexingChanges;
        return false;
    }
    if (m_nCopiedRows < table.RowCount())
        return true;
    // Moving the pointer out leaves m_pGridCopy null, which stops OnIdle from copying further. The
    // count goes along with the texts, because the table may change before the index is done.
    std::shared_ptr<DictionaryStore> texts = std::move(m_pGridCopy);
    const std::uint64_t changes = m_nIndexingChanges;
    m_pIndexer->Post([this, texts, changes] {
        auto source = std::make_shared<const SuggestionSource>(u"", std::move(*texts), WorkerThreadCount());
        CallAfter([this, source, changes] {
            --m_nBuilding;
            m_bGridIndexing = false;
            m_bGridIndexed = true;
            m_pGridSource = source;
            m_nIndexedChanges = changes;
            // The new version makes the next AskForCurrentRow ask again, even for the same row and
            // text.
            ++m_nSourcesVersion;
        });
    });
    return false;
}

void SuggestionsPane::AskForCurrentRow(bool force)
{
    const DictionaryTable& table = m_grid.Table()->Data();
    const int row = m_grid.GetGridCursorRow();
    const std::u16string key =
        row >= 0 && row < table.RowCount() ? std::u16string(table.Text(row, Col_English)) : std::u16string();
    // Runs at each idle time while the pane is shown, so it returns unless the row, its text or
    // the sources differ from the last question; force skips this test.
    if (!force && row == m_nAskedRow && key == m_strAskedKey && m_nAskedSources == m_nSourcesVersion)
        return;
    m_nAskedRow = row;
    m_strAskedKey = key;
    m_nAskedSources = m_nSourcesVersion;
    // Raised before the check for an empty key, so that an answer still under way for the previous
    // row is dropped in that case too.
    const std::uint64_t generation = ++m_nGeneration;
    if (row < 0 || key.empty()) {
        ShowLines(generation, {});
        return;
    }
    // Place 0 is kept for the grid's index even while that is null, since ShowLines tells grid
    // lines by source 0.
    std::vector<std::shared_ptr<const SuggestionSource>> sources{m_pGridSource};
    sources.insert(sources.end(), m_arrMemories.begin(), m_arrMemories.end());
    // The row itself is no suggestion; while the grid's index is behind its rows, the
    // lines are held against the rows as they are when the answer comes.
    std::vector<std::vector<std::uint32_t>> skip(1);
    if (m_bGridIndexed && table.ChangeCount() == m_nIndexedChanges)
        skip[0].push_back(std::uint32_t(row));
    // The task gets copies of the key and the source pointers, so a memory removed meanwhile lives
    // on until the search has ended.
    m_pAsker->Replace([this, generation, key, sources = std::move(sources), skip = std::move(skip)] {
        // Fewer would be left when stale grid lines are dropped; one more makes up for the row.
        SuggestionQuery query;
        query.count = SuggestionQuery::kDefaultCount + (skip[0].empty() ? 1 : 0);
        std::vector<SuggestionLine> lines = SuggestFromSources(key, sources, skip, query);
        CallAfter([this, generation, lines = std::move(lines)]() mutable { ShowLines(generation, std::move(lines)); });
    });
}

void SuggestionsPane::ShowLines(std::uint64_t generation, std::vector<SuggestionLine> lines)
{
    if (generation != m_nGeneration)
        return; // the answer to a question no longer asked
    const DictionaryTable& table = m_grid.Table()->Data();
    const int row = m_nAskedRow;
    // Lines from memory files stay. A grid line goes when it is the asked row itself or when its
    // row no longer holds the same two texts. The range is tested before the texts are read, as
    // rows may have been deleted since the index was made.
    std::erase_if(lines, [&](const SuggestionLine& line) {
        if (line.source != 0)
            return false;
        const int at = int(line.row);
        return at == row || at >= table.RowCount() || table.Text(at, Col_English) != line.english ||
               table.Text(at, Col_Translated) != line.translated;
    });
    if (lines.size() > SuggestionQuery::kDefaultCount)
        lines.resize(SuggestionQuery::kDefaultCount);
    m_arrLines = std::move(lines);
    // Rows count from 1 here, so that 0 can stand for none: grid row 4 is kept as 5, and a cursor
    // at -1 gives 0.
    m_nLinesRow = row + 1;
    m_strLinesKey = m_strAskedKey;
    SetItemCount(m_arrLines.size());
    if (!m_arrLines.empty())
        SetSelection(0);
    RefreshAll();
}

bool SuggestionsPane::ApplyLine(std::size_t index)
{
    // After the cursor moves, the old lines stay until the new answer comes. Comparing the rows
    // keeps such a line from being written into the wrong row.
    if (index >= m_arrLines.size() || m_nLinesRow < 1 || m_grid.GetGridCursorRow() + 1 != m_nLinesRow)
        return false;
    return m_grid.SetTranslatedTextAsEdit(m_nLinesRow, m_arrLines[index].translated);
}

void SuggestionsPane::OnLineActivated(wxCommandEvent& event)
{
    // The selection is negative when no line is selected; the cast to size_t must not see that.
    if (event.GetSelection() >= 0)
        ApplyLine(std::size_t(event.GetSelection()));
}

SuggestionsPane::MemoryAdded SuggestionsPane::AddMemoryFile(const std::u16string& path)
{
    if (std::find(m_arrMemoryPaths.begin(), m_arrMemoryPaths.end(), path) != m_arrMemoryPaths.end())
        return MemoryAdded::AlreadyListed;
    if (m_arrMemoryPaths.size() >= std::size_t(kMaxMemoryFiles))
        return MemoryAdded::ListFull;
    // The two lists run in parallel: a path and its source share one index, so entries are added
    // to and erased from both together. The null marks the file as still being read.
    m_arrMemoryPaths.push_back(path);
    m_arrMemories.push_back(nullptr);
    RememberMemoryFiles();
    ++m_nBuilding;
    const std::u16string origin = FromWx(wxFileName(ToWx(path)).GetFullName());
    m_pIndexer->Post([this, path, origin] {
        std::shared_ptr<const SuggestionSource> source;
        std::optional<FileError> failure;
        try {
            DictionaryTable table;
            ReadDictionaryTable(path, {}, table);
            source = std::make_shared<const SuggestionSource>(origin, SuggestionTextsOf(table), WorkerThreadCount());
        } catch (...) {
            // Caught on the worker thread, where an escaping exception would end the program. The
            // failure is carried over as a value, and the box is shown from the window's thread.
            failure = DescribeCurrentException(path);
        }
        CallAfter([this, path, source, failure] {
            --m_nBuilding;
            // The entry is looked up by path and not by a remembered index, because removals
            // during the reading may have shifted the places.
            const auto at = std::find(m_arrMemoryPaths.begin(), m_arrMemoryPaths.end(), path);
            if (at == m_arrMemoryPaths.end())
                return; // removed while it was read
            const std::size_t index = std::size_t(at - m_arrMemoryPaths.begin());
            if (failure) {
                // The entry leaves both lists before the box opens, as events handled while it is
                // open could otherwise meet a file that failed.
                m_arrMemoryPaths.erase(at);
                m_arrMemories.erase(m_arrMemories.begin() + std::ptrdiff_t(index));
                RememberMemoryFiles();
                wxMessageBox(FailureMessage(IDS_MEMORY_FAILED, *failure), IDS_PROGRAM_NAME, wxOK | wxICON_ERROR,
                             wxGetTopLevelParent(this));
                return;
            }
            m_arrMemories[index] = source;
            ++m_nSourcesVersion;
        });
    });
    return MemoryAdded::Added;
}

std::vector<std::shared_ptr<const SuggestionSource>> SuggestionsPane::ReadyMemories() const
{
    // Files still being read are left out, so places in this result need not match those of
    // MemoryFiles().
    std::vector<std::shared_ptr<const SuggestionSource>> ready;
    for (const auto& memory : m_arrMemories)
        if (memory)
            ready.push_back(memory);
    return ready;
}

void SuggestionsPane::RemoveMemoryFile(std::size_t index)
{
    if (index >= m_arrMemoryPaths.size())
        return;
    m_arrMemoryPaths.erase(m_arrMemoryPaths.begin() + std::ptrdiff_t(index));
    m_arrMemories.erase(m_arrMemories.begin() + std::ptrdiff_t(index));
    // The new version has the current row asked again, so lines from the removed file go. A file
    // still being read counts in m_nBuilding until its task reports back.
    ++m_nSourcesVersion;
    RememberMemoryFiles();
}

void SuggestionsPane::RememberMemoryFiles()
{
    // The listener is optional. The list it gets includes files that are still being read.
    if (m_rememberMemoryFiles)
        m_rememberMemoryFiles(m_arrMemoryPaths);
}

void SuggestionsPane::AppendMemoryMenuItems(wxMenu& menu)
{
    menu.Append(IDM_ADD_MEMORY, IDS_MENU_ADD_MEMORY);
    // Returning before the submenu is created leaves nothing to free; AppendSubMenu below hands
    // its ownership to menu.
    if (m_arrMemoryPaths.empty())
        return;
    auto* remove = new wxMenu;
    for (std::size_t i = 0; i < m_arrMemoryPaths.size(); ++i) {
        // One id per place: with 32 files at most, the ids run from 0x7B20 to 0x7B3F. The handler
        // keeps the place too, so the menu fits the list as it was when built and must be built
        // anew after a change.
        const int id = IDM_REMOVE_MEMORY_FIRST + int(i);
        // The name as it is, no mnemonic taken from it.
        wxString label = ToWxDisplay(m_arrMemoryPaths[i]);
        label.Replace("&", "&&");
        remove->Append(id, label);
        remove->Bind(
            wxEVT_MENU, [this, i](wxCommandEvent&) { RemoveMemoryFile(i); }, id);
    }
    menu.AppendSubMenu(remove, IDS_MENU_REMOVE_MEMORY);
}

/*
 * Merges rows into the grid and offers to add the keys a translation left open. PlanRowMerge works
 * out what would change, and ApplyRowMerge carries that plan out on the same table. The summary
 * box takes the number on its button from the plan, before the grid is touched. When suggestions
 * are wanted, they are looked up on another thread and written into the rows first, and a new plan
 * is made from the result.
 */
#include "ui/RowAdditions.h"

#include <chrono>
#include <future>

#include <wx/msgdlg.h>

#include "ui/DictionaryGrid.h"
#include "ui/DictionaryGridTable.h"
#include "ui/Resource.h"
#include "ui/StatusLine.h"
#include "ui/SuggestionsPane.h"
#include "ui/WorkProgress.h"
#include "ui/WxText.h"

#include "dictionary/TranslationDictionary.h"
#include "report/MissingKeys.h"
#include "report/ResultCounts.h"
#include "suggest/SuggestionSource.h"
#include "text/WorkerThreads.h"

RowMerge AddRowsToGrid(DictionaryGrid& grid, const std::vector<DictionaryTable::Row>& incoming)
{
    // The open cell edit is ended before the plan is made, so the plan is held against the text
    // the table will really have.
    grid.CommitEdit();
    RowMerge merge = PlanRowMerge(grid.Table()->Data(), incoming);
    ApplyRowMerge(grid, merge);
    return merge;
}

void ApplyRowMerge(DictionaryGrid& grid, const RowMerge& merge)
{
    if (!merge.ChangesTable())
        return;
    // The count tells the handler below whether ApplyTo changed anything before it threw. Without
    // that test, a failure before the first change would make Undo take back the user's own last
    // step.
    const std::uint64_t changes = grid.Table()->Data().ChangeCount();
    try {
        merge.ApplyTo(*grid.Table());
    } catch (...) {
        // Out of memory half way: what was done goes again, so the grid is as it was.
        if (grid.Table()->Data().ChangeCount() != changes)
            grid.Undo();
        grid.RedrawAll();
        throw;
    }
    // A negative firstAdded means that no row was appended; the cursor then stays where it is.
    if (merge.firstAdded >= 0) {
        // The grid's rows count from 0 here: the first data row is row 0 of wxGrid.
        grid.SetGridCursor(merge.firstAdded, Col_English);
        grid.MakeCellVisible(merge.firstAdded, Col_English);
    }
    grid.RedrawAll();
}

std::vector<DictionaryTable::Row> RowsOf(const TranslationDictionary& dictionary)
{
    std::vector<DictionaryTable::Row> rows(static_cast<std::size_t>(dictionary.GetCount()));
    for (int i = 0; i < dictionary.GetCount(); ++i) {
        DictionaryTable::Row& row = rows[static_cast<std::size_t>(i)];
        dictionary.GetEntry(i, row[Col_English], row[Col_Translated], row[Col_Level], row[Col_Description]);
    }
    return rows;
}

bool ShowTranslationSummary(wxWindow* parent, DictionaryGrid& grid, const std::u16string& outputPath,
                            const MissingKeys& missing,
                            const std::vector<std::shared_ptr<const SuggestionSource>>& memories)
{
    const ResultCounts& counts = missing.Counts();
    wxString message = ToWx(outputPath) + " written.\n" + wxString::FromUTF8(FormatWindowSummary(counts));
    if (counts.NotTranslated() == 0) {
        wxMessageDialog box(parent, message, IDS_PROGRAM_NAME, wxOK | wxICON_INFORMATION);
        box.SetOKLabel(IDS_SUMMARY_CLOSE);
        box.ShowModal();
        return false;
    }
    // The button names what it will do: keys the grid holds already (or that repeat) add no row.
    grid.CommitEdit();
    const RowMerge merge = PlanRowMerge(grid.Table()->Data(), RowsOf(missing.Rows()));
    if (!merge.ChangesTable()) {
        message += "\n";
        message += IDS_SUMMARY_ALL_IN_GRID;
        wxMessageDialog box(parent, message, IDS_PROGRAM_NAME, wxOK | wxICON_INFORMATION);
        box.SetOKLabel(IDS_SUMMARY_CLOSE);
        box.ShowModal();
        return false;
    }
    // Yes adds the rows as they are, the relabelled Help button adds them with suggestions, and
    // any other answer leaves the rows out.
    wxMessageDialog box(parent, message, IDS_PROGRAM_NAME, wxYES_NO | wxHELP | wxICON_INFORMATION);
    box.SetYesNoLabels(merge.added == 1 ? wxString(IDS_SUMMARY_ADD_ONE_KEY)
                                        : wxString::Format(IDS_SUMMARY_ADD_KEYS, FormatCount(merge.added)),
                       IDS_SUMMARY_CLOSE);
    box.SetHelpLabel(IDS_SUMMARY_ADD_WITH_SUGGESTIONS);
    const int answer = box.ShowModal();
    if (answer == wxID_YES) {
        ApplyRowMerge(grid, merge);
        return true;
    }
    if (answer != wxID_HELP)
        return false;
    // The plan above was made from rows without suggestions, so the rows are fetched again, filled
    // in and planned anew.
    std::vector<DictionaryTable::Row> rows = RowsOf(missing.Rows());
    FillInSuggestions(parent, grid, memories, rows);
    ApplyRowMerge(grid, PlanRowMerge(grid.Table()->Data(), rows));
    return true;
}

void FillInSuggestions(wxWindow* parent, const DictionaryGrid& grid,
                       const std::vector<std::shared_ptr<const SuggestionSource>>& memories,
                       std::vector<DictionaryTable::Row>& rows)
{
    WorkProgress progress(parent, IDS_PROGRESS_SUGGESTING, false);
    // The texts are copied here, before the task starts, so the task reads its own copy and not
    // the grid's table. It uses texts, keys and memories by reference; work is declared after the
    // locals, and its destructor waits for the task, so they outlive it even when an exception
    // leaves this method.
    DictionaryStore texts = SuggestionTextsOf(grid.Table()->Data());
    std::vector<std::u16string> keys;
    keys.reserve(rows.size());
    for (const DictionaryTable::Row& row : rows)
        keys.push_back(row[Col_English]);
    // Indexing a million grid rows takes a second or more: it runs on its own threads while
    // the window keeps painting under the progress dialog.
    auto work = std::async(std::launch::async, [&] {
        std::vector<std::shared_ptr<const SuggestionSource>> sources{
            std::make_shared<const SuggestionSource>(u"", std::move(texts), WorkerThreadCount())};
        for (const auto& memory : memories)
            if (memory)
                sources.push_back(memory);
        return BestSuggestions(keys, sources, WorkerThreadCount());
    });
    // Waiting in steps of 20 ms lets the progress dialog be updated in between; a plain get()
    // would block this thread until the end.
    while (work.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
        progress.Update(0, 0);
    // An exception from the task is thrown again here, before any row is changed. Entry i of the
    // result belongs to rows[i], as keys was filled in the same order.
    const std::vector<std::optional<SuggestionLine>> best = work.get();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!best[i])
            continue;
        rows[i][Col_Translated] = best[i]->translated;
        rows[i][Col_Level] = SuggestedLevel(*best[i]);
    }
}

void ShowRowsAdded(wxWindow* parent, const RowMerge& merge)
{
    // With 1 added, 2 filled and 0 present: "1 row added, 2 translations filled in, 0 rows already
    // present."
    const wxString text = FormatRows(merge.added) + " added, " + FormatCount(merge.filled) +
                          (merge.filled == 1 ? " translation" : " translations") + " filled in, " +
                          FormatRows(merge.present) + " already present.";
    wxMessageBox(text, IDS_PROGRAM_NAME, wxOK | wxICON_INFORMATION, parent);
}

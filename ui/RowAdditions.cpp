#include "RowAdditions.h"

#include <wx/msgdlg.h>

#include "DictionaryGrid.h"
#include "DictionaryGridTable.h"
#include "Resource.h"
#include "WxText.h"

#include "dictionary/TranslationDictionary.h"
#include "report/MissingKeys.h"
#include "report/ResultCounts.h"

RowMerge AddRowsToGrid(DictionaryGrid& grid, const std::vector<DictionaryTable::Row>& incoming)
{
    grid.CommitEdit();
    RowMerge merge = PlanRowMerge(grid.Table()->Data(), incoming);
    if (!merge.ChangesTable())
        return merge;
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
    if (merge.firstAdded >= 0) {
        // The grid's rows count from 0 here: the first data row is row 0 of wxGrid.
        grid.SetGridCursor(merge.firstAdded, Col_English);
        grid.MakeCellVisible(merge.firstAdded, Col_English);
    }
    grid.RedrawAll();
    return merge;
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
                            const MissingKeys& missing)
{
    const ResultCounts& counts = missing.Counts();
    const wxString message = ToWx(outputPath) + " written.\n" + wxString::FromUTF8(FormatWindowSummary(counts));
    const std::uint64_t left = counts.NotTranslated();
    if (left == 0) {
        wxMessageDialog box(parent, message, IDS_PROGRAM_NAME, wxOK | wxICON_INFORMATION);
        box.SetOKLabel(IDS_SUMMARY_CLOSE);
        box.ShowModal();
        return false;
    }
    wxMessageDialog box(parent, message, IDS_PROGRAM_NAME, wxYES_NO | wxICON_INFORMATION);
    box.SetYesNoLabels(wxString::Format(IDS_SUMMARY_ADD_KEYS, static_cast<unsigned long long>(left)),
                       IDS_SUMMARY_CLOSE);
    if (box.ShowModal() != wxID_YES)
        return false;
    AddRowsToGrid(grid, RowsOf(missing.Rows()));
    return true;
}

void ShowRowsAdded(wxWindow* parent, const RowMerge& merge)
{
    wxMessageBox(wxString::Format(IDS_ROWS_ADDED, merge.added, merge.filled, merge.present), IDS_PROGRAM_NAME,
                 wxOK | wxICON_INFORMATION, parent);
}

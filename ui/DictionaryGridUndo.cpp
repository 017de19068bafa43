// The grid's undo and redo, over the undo history of its table.
#include "ui/DictionaryGrid.h"

#include "ui/DictionaryGridTable.h"

bool DictionaryGrid::CanUndo() const
{
    return IsCellEditControlShown() || Table()->History().CanUndo();
}

bool DictionaryGrid::CanRedo() const
{
    return !IsCellEditControlShown() && Table()->History().CanRedo();
}

bool DictionaryGrid::Undo()
{
    if (IsCellEditControlShown()) {
        // What is being typed is undone first: the edit is dropped, the cell keeps its text.
        if (wxGridCellEditor* editor = GetCellEditor(GetGridCursorRow(), GetGridCursorCol())) {
            editor->Reset();
            editor->DecRef();
        }
        DisableCellEditControl();
        return true;
    }
    return UndoOrRedo(false);
}

bool DictionaryGrid::Redo()
{
    if (IsCellEditControlShown())
        return false;
    return UndoOrRedo(true);
}

bool DictionaryGrid::UndoOrRedo(bool redo)
{
    ClearSelection();
    bool done;
    {
        wxGridUpdateLocker lock(this);
        done = Table()->UndoStep(redo);
    }
    if (!done)
        return false;
    // The order the arrow promised may be gone.
    UnsetSortingColumn();
    // The place of the change is shown; the current cell stays (moving it would tell the
    // parent of a move the user did not make).
    const TableHistory::Place place = Table()->History().LastPlace();
    if (place.nRow >= 0 && place.nRow < GetRowCount())
        MakeCellWellVisible(place.nRow, std::max(place.nCol, 0));
    RedrawAll();
    return true;
}

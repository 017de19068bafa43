// The grid's undo history.
#include "DictionaryGrid.h"

bool DictionaryGrid::CanUndo() const
{
    return false;
}

bool DictionaryGrid::CanRedo() const
{
    return false;
}

bool DictionaryGrid::Undo()
{
    return false;
}

bool DictionaryGrid::Redo()
{
    return false;
}

void DictionaryGrid::ClearUndo() {}

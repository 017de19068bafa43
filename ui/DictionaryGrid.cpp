#include "DictionaryGrid.h"
#include "DictionaryGridTable.h"
wxDEFINE_EVENT(EVT_DICTIONARY_GRID, wxCommandEvent);
wxIMPLEMENT_DYNAMIC_CLASS(DictionaryGrid, wxGrid);
bool DictionaryGrid::s_bAllowRowDelete = true;
int DictionaryGrid::s_nCellMoveGuard = 0;
int DictionaryGrid::s_nCellAcceptGuard = 0;
DictionaryGrid::DictionaryGrid() { s_bAllowRowDelete = true; }
DictionaryGrid::DictionaryGrid(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style) { s_bAllowRowDelete = true; Create(parent, id, pos, size, style); }
bool DictionaryGrid::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style, const wxString& name)
{
    if (!wxGrid::Create(parent, id, pos, size, style, name)) return false;
    SetTable(new DictionaryGridTable, true);
    return true;
}
DictionaryGrid::~DictionaryGrid() = default;
void DictionaryGrid::Initialise() {}
bool DictionaryGrid::IsModified() const { return m_bModified; }
void DictionaryGrid::SetModified(bool modified) { m_bModified = modified; }
int DictionaryGrid::GetRowCount() const { return GetNumberRows(); }
void DictionaryGrid::SetRowCount(int) {}
std::u16string DictionaryGrid::GetValueText(int, int) const { return {}; }
void DictionaryGrid::StoreValue(int, int, std::u16string) {}
void DictionaryGrid::SetValueText(int, int, const std::u16string&) {}
void DictionaryGrid::AssignRows(std::vector<Row>) {}
void DictionaryGrid::RedrawAll() { ForceRefresh(); Update(); }
void DictionaryGrid::CommitEdit() {}
bool DictionaryGrid::ProcessKey(int, int) { return false; }
bool DictionaryGrid::DeleteSelectedRows() { return false; }
void DictionaryGrid::RemoveRowBlocks(const std::vector<int>&, const std::vector<int>&) {}
void DictionaryGrid::GetSelectedRowBlocks(std::vector<int>&, std::vector<int>&) const {}
bool DictionaryGrid::Copy() { return false; }
bool DictionaryGrid::Cut() { return false; }
bool DictionaryGrid::Paste() { return false; }
bool DictionaryGrid::PasteText(const std::u16string&) { return false; }
void DictionaryGrid::ClearSelectedCells() {}
void DictionaryGrid::SortRows(int, bool) {}
void DictionaryGrid::DrawRowLabel(wxDC& dc, int row) { wxGrid::DrawRowLabel(dc, row); }
void DictionaryGrid::DrawColLabel(wxDC& dc, int col) { wxGrid::DrawColLabel(dc, col); }
void DictionaryGrid::DrawCellHighlight(wxDC& dc, const wxGridCellAttr* attr) { wxGrid::DrawCellHighlight(dc, attr); }
void DictionaryGrid::SendNotification(int) {}
DictionaryGridTable* DictionaryGrid::Table() const { return static_cast<DictionaryGridTable*>(GetTable()); }

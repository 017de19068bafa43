#pragma once
#include <wx/grid.h>
class DictionaryGridTable : public wxGridTableBase {
public:
    int GetNumberRows() override { return 1; }
    int GetNumberCols() override { return 4; }
    wxString GetValue(int, int) override { return {}; }
    void SetValue(int, int, const wxString&) override {}
};

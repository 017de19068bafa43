#include "ui/DictionaryGridXmlHandler.h"

#include "ui/DictionaryGrid.h"

wxIMPLEMENT_DYNAMIC_CLASS(DictionaryGridXmlHandler, wxXmlResourceHandler);

DictionaryGridXmlHandler::DictionaryGridXmlHandler()
{
    AddWindowStyles();
}

wxObject* DictionaryGridXmlHandler::DoCreateResource()
{
    XRC_MAKE_INSTANCE(grid, DictionaryGrid)
    grid->Create(m_parentAsWindow, GetID(), GetPosition(), GetSize(),
                 GetStyle("style", wxWANTS_CHARS | wxBORDER_SIMPLE), GetName());
    // GetText() would turn the '_' of "IDR_TRANS_GRID" into '&' (mnemonic rules); the raw
    // value is the layout's name.
    grid->SetLabel(GetParamValue("layout"));
    SetupWindow(grid);
    return grid;
}

bool DictionaryGridXmlHandler::CanHandle(wxXmlNode* node)
{
    return IsOfClass(node, "DictionaryGrid");
}

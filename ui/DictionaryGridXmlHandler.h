#pragma once
// XRC handler for <object class="DictionaryGrid">: the grid is created as a direct child of
// the dialog with the object's id, place and style, so tab order follows the template; the
// layout name of <layout> becomes the control's label, which Initialise() reads.
#include <wx/xrc/xmlres.h>

class DictionaryGridXmlHandler : public wxXmlResourceHandler {
public:
    DictionaryGridXmlHandler();
    wxObject* DoCreateResource() override;
    bool CanHandle(wxXmlNode* node) override;

private:
    wxDECLARE_DYNAMIC_CLASS(DictionaryGridXmlHandler);
};

#include "AboutDialog.h"

#include "Resource.h"
#include "UiResources.h"

#include <wx/xrc/xmlres.h>

AboutDialog::AboutDialog(wxWindow* parent)
{
    InitUiResources();
    wxXmlResource::Get()->LoadDialog(this, parent, IDR_ABOUT_DIALOG);
    ApplyTemplateSize(this, IDR_ABOUT_DIALOG);
    // The template's 0,0 is the owner's client origin.
    if (parent)
        Move(parent->ClientToScreen(wxPoint(0, 0)));
}

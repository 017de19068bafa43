#include "AboutDialog.h"

#include "Resource.h"
#include "UiResources.h"

#include <wx/statbmp.h>
#include <wx/xrc/xmlres.h>

AboutDialog::AboutDialog(wxWindow* parent)
{
    InitUiResources();
    wxXmlResource::Get()->LoadDialog(this, parent, IDR_ABOUT_DIALOG);
    ApplyTemplateSize(this, IDR_ABOUT_DIALOG);
    // The 32 px icon as it is, centred in the control.
    if (auto* icon = XRCCTRL(*this, "IDC_ABOUT_ICON", wxStaticBitmap))
        icon->SetBitmap(wxXmlResource::Get()->LoadBitmap(IDR_APP_ICON_32));
    // The template's 0,0 is the owner's client origin.
    if (parent)
        Move(parent->ClientToScreen(wxPoint(0, 0)));
}

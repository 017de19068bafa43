#include "ui/AboutDialog.h"

#include "ui/Resource.h"
#include "ui/UiResources.h"

#include <algorithm>

#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/xrc/xmlres.h>

AboutDialog::AboutDialog(wxWindow* parent)
{
    InitUiResources();
    wxXmlResource::Get()->LoadDialog(this, parent, IDR_ABOUT_DIALOG);
    ApplyTemplateSize(this, IDR_ABOUT_DIALOG);
    // The template's text widths were made for a narrower face; a line that would be cut
    // grows to the right (below the OK button there is room) up to the dialog's margin.
    const int rightMargin = GetClientSize().x - ConvertDialogToPixels(wxSize(7, 0)).x;
    for (const char* name : {"IDC_ABOUT_VERSION", "IDC_ABOUT_COPYRIGHT"}) {
        if (auto* text = XRCCTRL(*this, name, wxStaticText)) {
            const wxRect rect = text->GetRect();
            const int width = std::min(std::max(rect.width, text->GetBestSize().x), rightMargin - rect.x);
            text->SetSize(rect.x, rect.y, width, rect.height);
        }
    }
    // The 32 px icon as it is, centred in the control.
    if (auto* icon = XRCCTRL(*this, "IDC_ABOUT_ICON", wxStaticBitmap))
        icon->SetBitmap(wxXmlResource::Get()->LoadBitmap(IDR_APP_ICON_32));
    // Over the middle of the window, where the eye is (the template's 0,0 would put it in
    // the window's corner).
    if (parent)
        CentreOnParent();
}

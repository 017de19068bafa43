#pragma once
// The About box (template 100): the icon, the version and the copyright line, and OK.
// OK, Esc and the close box end it through wxDialog.
#include <wx/dialog.h>

class AboutDialog : public wxDialog {
public:
    explicit AboutDialog(wxWindow* parent);
};

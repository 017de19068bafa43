// Writes the README's screenshots: the main dialog with a loaded dictionary and the About
// box. Run under Xvfb: dialog_screenshots DICTIONARY.csv DIALOG.png ABOUT.png
#include "tests/support/GuiWaits.h"
#include "ui/AboutDialog.h"
#include "ui/DictionaryGrid.h"
#include "ui/FileChooser.h"
#include "ui/Resource.h"
#include "ui/TranslationDialog.h"

#include <cstdio>
#include <memory>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/utils.h>

namespace {

bool Shoot(const wxWindow& window, const char* path)
{
    const wxRect rect(window.GetScreenPosition(), window.GetClientSize());
    const wxString command =
        wxString::Format("import -window root -crop %dx%d+%d+%d %s", rect.width, rect.height, rect.x, rect.y, path);
    wxArrayString output;
    return wxExecute(command, output, wxEXEC_SYNC) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: dialog_screenshots DICTIONARY.csv DIALOG.png ABOUT.png\n");
        return 2;
    }
    // The paths are ours, not options for wx.
    int toolkitArgc = 1;
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(toolkitArgc, argv) || !wxTheApp->CallOnInit())
        return 1;
    int result = 0;
    {
        TranslationDialog dialog;
        auto chooser = std::make_unique<ScriptedFileChooser>();
        chooser->Answer(argv[1]);
        dialog.SetFileChooser(std::move(chooser));
        dialog.Show();
        WaitForPaint(*dialog.GetGrid()->GetGridWindow());
        wxCommandEvent load(wxEVT_BUTTON, IDC_LOAD_DICTIONARY);
        dialog.GetEventHandler()->ProcessEvent(load);
        dialog.GetGrid()->GoToCell(1, 1);
        dialog.GetGrid()->SetFocus();
        WaitForPaint(dialog);
        // The status line follows the grid's checks once they are told.
        ProcessArrivedEvents();
        WaitForPaint(dialog);
        if (!Shoot(dialog, argv[2]))
            result = 1;

        AboutDialog about(&dialog);
        about.Move(dialog.GetScreenPosition() + wxPoint(60, 60));
        about.Show();
        WaitForPaint(about);
        if (!Shoot(about, argv[3]))
            result = 1;
        about.Hide();
        dialog.Hide();
        dialog.GetGrid()->SetModified(false);
    }
    wxEntryCleanup();
    return result;
}

// Writes the README's screenshots: the main dialog with a loaded dictionary and the About
// box, and with SUGGESTIONS.png the suggestions pane for a row added to the dictionary's.
// Run under Xvfb: dialog_screenshots DICTIONARY.csv DIALOG.png ABOUT.png [SUGGESTIONS.png]
#include "tests/support/GuiWaits.h"
#include "ui/AboutDialog.h"
#include "ui/DictionaryGrid.h"
#include "ui/FileChooser.h"
#include "ui/Resource.h"
#include "ui/SuggestionsPane.h"
#include "ui/TranslationDialog.h"

#include <cstdio>
#include <memory>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

namespace {

// A window draws in GTK's backdrop state (grey headers and labels) until the focus reaches
// it, which on a busy machine may come after its first paint.
bool WaitUntilActive(wxTopLevelWindow& window)
{
    return WaitUntil([&] { return window.IsActive(); }) && WaitForPaint(window);
}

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
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: dialog_screenshots DICTIONARY.csv DIALOG.png ABOUT.png [SUGGESTIONS.png]\n");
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
        if (!WaitUntilActive(dialog) || !WaitForPaint(*dialog.GetGrid()->GetGridColLabelWindow()) ||
            !Shoot(dialog, argv[2]))
            result = 1;

        AboutDialog about(&dialog);
        about.Move(dialog.GetScreenPosition() + wxPoint(60, 60));
        about.Show();
        WaitForPaint(about);
        if (!Shoot(about, argv[3]))
            result = 1;
        about.Hide();

        if (argc == 5) {
            DictionaryGrid& grid = *dialog.GetGrid();
            const int row = grid.GetRowCount() + 1;
            grid.SetRowCount(row);
            grid.SetValueText(row, 1, u"Save As...\\tCtrl+Shift+S");
            dialog.ShowSuggestions(true);
            grid.GoToCell(row - 1, 1);
            grid.SetFocus();
            SuggestionsPane& pane = *dialog.GetSuggestionsPane();
            if (!WaitUntil([&] { return pane.LinesRow() == row && !pane.Lines().empty(); }))
                result = 1;
            WaitForPaint(pane);
            if (!WaitUntilActive(dialog) || !Shoot(dialog, argv[4]))
                result = 1;
            dialog.ShowSuggestions(false);
        }
        dialog.Hide();
        dialog.GetGrid()->SetModified(false);
    }
    wxEntryCleanup();
    return result;
}

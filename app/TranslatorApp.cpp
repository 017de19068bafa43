#include "app/TranslatorApp.h"

#include "ui/FailureMessage.h"
#include "ui/Resource.h"
#include "ui/TranslationDialog.h"
#include "ui/UiResources.h"

#include "text/TerminalText.h"
#include "text/Text.h"

#include <wx/log.h>

#include <cstdio>
#include <cstdlib>
#include <string>

bool TranslatorApp::Initialize(int& toolkitArgc, wxChar** toolkitArgv)
{
    bool started = false;
    {
        // The toolkit's only failure here is a display it cannot open, which wx would log
        // with a time stamp and its own wording.
        wxLogNull quiet;
        started = wxApp::Initialize(toolkitArgc, toolkitArgv);
    }
    if (!started) {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display)
            display = std::getenv("WAYLAND_DISPLAY");
        const std::string line = "glossmith: cannot open display " +
                                 EscapeForTerminal(DecodeUtf8Lossless(display ? display : "")) + "; see --help\n";
        std::fputs(line.c_str(), stderr);
    }
    return started;
}

bool TranslatorApp::OnInit()
{
    SetAppName(IDS_PROGRAM_NAME);
    InitUiResources();
    return true;
}

int TranslatorApp::OnRun()
{
    TranslationDialog dialog;
    dialog.ShowModal();
    return 0;
}

namespace {

/// Inside a catch block: the one box for an exception that no handler caught.
void ShowUncaughtException()
{
    try {
        ShowCurrentFailure(nullptr, IDS_OPERATION_FAILED);
    } catch (...) {
        // Not even the box could be made (out of memory): the terminal still hears of it.
        std::fputs("glossmith: the last operation could not be completed\n", stderr);
    }
}

} // namespace

bool TranslatorApp::OnExceptionInMainLoop()
{
    // Called inside wx's catch block, so the exception is still the current one. The operation
    // that threw left the grid as it was; the program goes on.
    ShowUncaughtException();
    return true;
}

void TranslatorApp::OnUnhandledException()
{
    ShowUncaughtException();
}

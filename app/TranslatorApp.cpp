#include "app/TranslatorApp.h"

#include "ui/FailureMessage.h"
#include "ui/Resource.h"
#include "ui/TranslationDialog.h"
#include "ui/UiResources.h"

#include <cstdio>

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

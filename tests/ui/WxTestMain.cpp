// Main of the GUI test programs: a real wxApp on the X display; a missing display fails the
// run. wx assertions fail the running test, logs go to stderr, and a modal dialog that no test
// expected is refused at once instead of waiting for a user. GLOSSMITH_GUI_TESTS names the
// program in its messages; GLOSSMITH_TEST_APP (from GLOSSMITH_TEST_APP_HEADER) replaces wxApp.
#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/modalhook.h>

// A test program may run its tests under the program's own application object.
#ifdef GLOSSMITH_TEST_APP_HEADER
#include GLOSSMITH_TEST_APP_HEADER
#endif
#ifndef GLOSSMITH_TEST_APP
#define GLOSSMITH_TEST_APP wxApp
#endif

/// Set by a test that lets a modal dialog really run (it closes it itself).
bool g_bAllowRealModals = false;

namespace {

void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg)
{
    ADD_FAILURE_AT(file.utf8_str(), line)
        << "wx assertion in " << func.utf8_string() << ": " << cond.utf8_string() << " " << msg.utf8_string();
}

class RefuseUnexpectedModals : public wxModalDialogHook {
protected:
    int Enter(wxDialog* dialog) override
    {
        if (g_bAllowRealModals)
            return wxID_NONE;
        ADD_FAILURE() << "unexpected modal dialog \"" << dialog->GetTitle().utf8_string() << "\"";
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();

    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        std::fprintf(stderr, GLOSSMITH_GUI_TESTS ": no display (DISPLAY is not set); run them under Xvfb\n");
        return 1;
    }
    wxApp::SetInstance(new GLOSSMITH_TEST_APP);
    if (!wxEntryStart(argc, argv) || !wxTheApp || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, GLOSSMITH_GUI_TESTS ": cannot start the GUI on display %s\n", display);
        return 1;
    }
    wxSetAssertHandler(FailOnAssert);
    delete wxLog::SetActiveTarget(new wxLogStderr);
    RefuseUnexpectedModals refuse;
    refuse.Register();

    int result;
    {
        wxEventLoop loop;
        wxEventLoopActivator activate(&loop);
        result = RUN_ALL_TESTS();
    }
    refuse.Unregister();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}

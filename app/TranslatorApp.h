#pragma once
// The application object of the interactive mode: runs the main dialog modally and ends
// when it closes. Batch mode never gets here (main decides before any GUI toolkit starts).
#include <wx/app.h>

class TranslatorApp : public wxApp {
public:
    /// Starts the toolkit; a display it cannot open is the program's own line on stderr
    /// ("glossmith: cannot open display :N; see --help") instead of wx's log message.
    bool Initialize(int& toolkitArgc, wxChar** toolkitArgv) override;
    /// Registers the resources; the command line was read by main, so wx parses nothing.
    bool OnInit() override;
    /// Runs TranslationDialog modally; 0 when it has closed.
    int OnRun() override;
    /// An exception that escaped an event handler: one box captioned "glossmith" through
    /// DescribeCurrentException, and the program goes on (true).
    bool OnExceptionInMainLoop() override;
    /// An exception that escaped the main loop itself: the same box before the program ends.
    void OnUnhandledException() override;
};

wxDECLARE_APP(TranslatorApp);

#pragma once
// The real program as a test drives it: started as a child with its output captured, and its
// top-level windows found on the display by their titles.
#include <string>
#include <vector>

#include <wx/gdicmn.h>

#include "tests/support/TestFiles.h"
#include "tests/support/TestProcess.h"

/// A started program; killed if the test leaves it running.
class Child {
public:
    /// Starts the binary with args and the environment less the named variables.
    explicit Child(const std::vector<std::string>& unset, const std::vector<std::string>& args = {});
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool Started() const { return m_process.pid > 0; }
    /// The exit status once the program has ended within the time, else -1.
    int WaitForExit(int seconds);
    /// Everything the program wrote to stderr (call after it ended).
    std::string Stderr() const { return ReadBytes(m_process.errPath); }

private:
    TempFolder m_capture;
    Process m_process;
    bool m_bReaped = false;
};

/// What the shell command printed on stdout.
std::string RunCommand(const std::string& command);

struct TopWindow {
    std::string id;
    wxRect rect; // absolute
};

/// The top-level X window with this title, from xwininfo's tree of the root window.
bool FindWindowByTitle(const std::string& title, TopWindow& found);

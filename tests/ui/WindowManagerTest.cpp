// The window's place and size under a real window manager (openbox, when installed): the
// frame the manager adds and its placing of windows differ from bare X.
#include "WindowTestSupport.h"

#include "ui/StatusLine.h"

#include <csignal>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

bool WindowManagerRuns()
{
    return std::system("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'") == 0;
}

/// openbox in this display while this lives (other tests of the run share the display: it
/// goes before the next one starts).
class Openbox {
public:
    Openbox()
    {
        if (std::system("command -v openbox >/dev/null 2>&1") != 0 || WindowManagerRuns())
            return;
        char program[] = "openbox";
        char noSession[] = "--sm-disable";
        char* argv[] = {program, noSession, nullptr};
        if (posix_spawnp(&m_pid, "openbox", nullptr, nullptr, argv, environ) != 0)
            m_pid = 0;
        else
            m_bRunning = WaitUntil(WindowManagerRuns);
    }
    ~Openbox()
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGTERM);
        int status = 0;
        waitpid(m_pid, &status, 0);
        WaitUntil([] { return !WindowManagerRuns(); });
    }
    bool Running() const { return m_bRunning; }

private:
    pid_t m_pid = 0;
    bool m_bRunning = false;
};

class WindowManagerTest : public WindowTest {
protected:
    void SetUp() override
    {
        if (!m_wm.Running())
            GTEST_SKIP() << "openbox is not installed";
        WindowTest::SetUp();
    }
    void TearDown() override
    {
        if (m_wm.Running())
            WindowTest::TearDown();
    }
    Openbox m_wm; // before the window: it comes to a managed screen
};

TEST_F(WindowManagerTest, TheMinimumHoldsTheFrameAndThePlaceComesBackAsSaved)
{
    // The minimum holds the template's client area and the status line inside the frame.
    m_pDialog->SetSize(200, 200);
    ASSERT_TRUE(WaitUntil(
        [&] { return m_pDialog->GetMinSize() == m_pDialog->ClientToWindowSize(m_pDialog->GetMinClientSize()); }));
    ASSERT_TRUE(WaitUntil([&] { return m_pDialog->GetClientSize().y >= m_pDialog->GetMinClientSize().y; }));
    const wxWindow* exit = m_pDialog->FindWindow(wxID_OK);
    EXPECT_GT(m_pDialog->GetStatusLine()->GetPosition().y, exit->GetRect().GetBottom()) << "below the buttons";
    EXPECT_LE(m_pDialog->GetStatusLine()->GetRect().GetBottom(), m_pDialog->GetClientSize().y);

    // A place and size of the user's come back in the next run.
    const wxSize size = m_pDialog->GetMinClientSize() + wxSize(100, 60);
    m_pDialog->SetClientSize(size);
    m_pDialog->Move(120, 90);
    ASSERT_TRUE(
        WaitUntil([&] { return m_pDialog->GetClientSize() == size && m_pDialog->GetPosition() == wxPoint(120, 90); }));
    ProcessArrivedEvents();
    Close();
    Open();
    EXPECT_TRUE(WaitUntil([&] {
        return m_pDialog->GetClientSize() == size && m_pDialog->GetPosition() == wxPoint(120, 90);
    })) << m_pDialog->GetPosition().x
        << "," << m_pDialog->GetPosition().y;
}

} // namespace

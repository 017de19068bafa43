// The window's place and size under a real window manager (openbox): the frame the manager
// adds, its placing of windows and its maximizing differ from bare X.
#include "ProgramUnderTest.h"
#include "WindowTestSupport.h"

#include "ui/DialogSettings.h"
#include "ui/StatusLine.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include <X11/Xlib.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

/// Whether a window manager holds the screen's manager selection (it lets go when it ends,
/// unlike the properties it leaves on the root window).
bool WindowManagerRuns()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const std::string selection = "WM_S" + std::to_string(DefaultScreen(display));
    const bool owned = XGetSelectionOwner(display, XInternAtom(display, selection.c_str(), False)) != None;
    XCloseDisplay(display);
    return owned;
}

/// openbox in this display for the tests of this program.
class Openbox {
public:
    static bool Installed() { return std::system("command -v openbox >/dev/null 2>&1") == 0; }

    /// Starts it; false (with the reason) when it does not take the screen.
    testing::AssertionResult Start()
    {
        if (WindowManagerRuns())
            return testing::AssertionFailure() << "a window manager runs in this display already";
        char program[] = "openbox";
        char noSession[] = "--sm-disable";
        char* argv[] = {program, noSession, nullptr};
        if (const int error = posix_spawnp(&m_pid, "openbox", nullptr, nullptr, argv, environ); error != 0) {
            m_pid = 0;
            return testing::AssertionFailure() << "openbox: " << std::strerror(error);
        }
        if (!WaitUntil([this] { return WindowManagerRuns() || Ended(); }) || !WindowManagerRuns())
            return testing::AssertionFailure() << "openbox did not take the screen";
        return testing::AssertionSuccess();
    }

    void Stop()
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGTERM);
        if (!WaitUntil([this] { return Ended(); })) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        m_pid = 0;
    }

private:
    bool Ended() { return waitpid(m_pid, nullptr, WNOHANG) == m_pid; }

    pid_t m_pid = 0;
};

class WindowManagerTest : public WindowTest {
protected:
    static void SetUpTestSuite()
    {
        if (Openbox::Installed())
            s_started = s_openbox.Start();
    }
    static void TearDownTestSuite() { s_openbox.Stop(); }

    void SetUp() override
    {
        if (!Openbox::Installed())
            GTEST_SKIP() << "openbox is not installed";
        ASSERT_TRUE(s_started);
        WindowTest::SetUp();
        ASSERT_TRUE(WaitForTheFrame());
        // Without a remembered place the window opens at its smallest client size.
        m_minimum = m_pDialog->GetClientSize();
    }

    /// The window manager has framed the window and wx knows the frame's size.
    testing::AssertionResult WaitForTheFrame()
    {
        if (WaitUntil(
                [&] { return m_pDialog->IsShownOnScreen() && m_pDialog->GetSize().y > m_pDialog->GetClientSize().y; }))
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "the window got no frame";
    }

    /// Waits until the window is normal with this client size and its frame at the place, up to
    /// the frame's thickness (a manager may place the frame or the client there), then for what
    /// that caused.
    testing::AssertionResult WaitForNormal(const wxSize& client, const wxPoint& place)
    {
        const auto there = [&] {
            const wxSize frame = m_pDialog->GetSize() - m_pDialog->GetClientSize();
            const wxPoint offset = m_pDialog->GetPosition() - place;
            return !m_pDialog->IsMaximized() && m_pDialog->GetClientSize() == client && std::abs(offset.x) <= frame.x &&
                   std::abs(offset.y) <= frame.y;
        };
        const bool arrived = WaitUntil(there);
        ProcessArrivedEvents();
        if (arrived && there())
            return testing::AssertionSuccess();
        const wxRect rect = m_pDialog->GetRect();
        return testing::AssertionFailure()
               << "frame " << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height << ", client "
               << m_pDialog->GetClientSize().x << "x" << m_pDialog->GetClientSize().y << ", maximized "
               << m_pDialog->IsMaximized() << "; wanted client " << client.x << "x" << client.y << " at " << place.x
               << "," << place.y;
    }

    testing::AssertionResult WaitForMaximized()
    {
        if (WaitUntil([&] { return m_pDialog->IsMaximized() && m_pDialog->GetClientSize().x > m_minimum.x + 200; }))
            return testing::AssertionSuccess();
        return testing::AssertionFailure()
               << "not maximized: client " << m_pDialog->GetClientSize().x << "x" << m_pDialog->GetClientSize().y;
    }

    /// Opens the window again with this place remembered, as a user's earlier run left it.
    void ReopenWith(const DialogSettings::WindowPlace& place)
    {
        Close();
        DialogSettings().SetWindowPlace(place);
        Reopen();
    }

    void Reopen()
    {
        Close();
        Open();
        ASSERT_TRUE(WaitForTheFrame());
    }

    static inline Openbox s_openbox;
    static inline testing::AssertionResult s_started = testing::AssertionFailure() << "openbox was not started";
    wxSize m_minimum;
};

TEST_F(WindowManagerTest, TheMinimumHoldsTheFrameAndTheStatusLineBelowTheButtons)
{
    // The frame is known once the window is on screen; the smallest frame holds the template's
    // client area and the status line.
    ASSERT_TRUE(WaitUntil([&] { return m_pDialog->GetMinSize() == m_pDialog->ClientToWindowSize(m_minimum); }))
        << m_pDialog->GetMinSize().x << "x" << m_pDialog->GetMinSize().y;
    EXPECT_GT(m_pDialog->GetMinSize().y, m_minimum.y);
    const wxWindow* exit = m_pDialog->FindWindow(wxID_OK);
    EXPECT_GT(m_pDialog->GetStatusLine()->GetPosition().y, exit->GetRect().GetBottom()) << "below the buttons";
    EXPECT_LE(m_pDialog->GetStatusLine()->GetRect().GetBottom(), m_pDialog->GetClientSize().y);
}

TEST_F(WindowManagerTest, TheRememberedPlaceAndSizeComeBackInEachRun)
{
    const wxSize size = m_minimum + wxSize(100, 60);
    ReopenWith({wxPoint(120, 90), size, false});
    ASSERT_TRUE(WaitForNormal(size, wxPoint(120, 90)));
    const wxPoint place = m_pDialog->GetPosition();
    // Closed and opened again: the program remembered what it had.
    Reopen();
    EXPECT_TRUE(WaitForNormal(size, place));
    Reopen();
    EXPECT_TRUE(WaitForNormal(size, place));
}

TEST_F(WindowManagerTest, ClosedMaximizedItComesBackMaximizedAndRestoresItsNormalPlace)
{
    const wxSize size = m_minimum + wxSize(80, 40);
    ReopenWith({wxPoint(150, 110), size, false});
    ASSERT_TRUE(WaitForNormal(size, wxPoint(150, 110)));
    const wxPoint place = m_pDialog->GetPosition();
    // wx's Restore() leaves a maximized window as it is under GTK; the manager's own restore
    // asks what Maximize(false) does.
    m_pDialog->Maximize();
    ASSERT_TRUE(WaitForMaximized());
    m_pDialog->Maximize(false);
    EXPECT_TRUE(WaitForNormal(size, place)) << "restored in the same run";
    m_pDialog->Maximize();
    ASSERT_TRUE(WaitForMaximized());
    ProcessArrivedEvents();

    // The normal place is remembered, not the thinner frame of the maximized window, also by a
    // run that never showed the window normal.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        Close();
        const std::optional<DialogSettings::WindowPlace> saved = DialogSettings().GetWindowPlace();
        ASSERT_TRUE(saved);
        EXPECT_TRUE(saved->bMaximized);
        EXPECT_EQ(saved->position, place);
        EXPECT_EQ(saved->clientSize, size);
        Open();
        ASSERT_TRUE(WaitForTheFrame());
        EXPECT_TRUE(WaitForMaximized()) << "comes back maximized";
        ProcessArrivedEvents();
    }
    m_pDialog->Maximize(false);
    EXPECT_TRUE(WaitForNormal(size, place)) << "restored after it came back maximized";
}

TEST_F(WindowManagerTest, TheStartedProgramOpensAtTheRememberedPlaceAndSize)
{
    // The frame openbox gives this kind of window, seen here once.
    const wxSize frame = m_pDialog->GetSize() - m_pDialog->GetClientSize();
    const wxSize size = m_minimum + wxSize(60, 30);
    const wxPoint place(200, 140);
    ReopenWith({place, size, false});
    Close();

    // The first window of its process: wx knows no frame yet when it places it.
    Child child({});
    ASSERT_TRUE(child.Started());
    TopWindow window;
    // Another process: its window is looked for on the display, a few times a second. Its client
    // area lies within the frame that is at the place.
    const auto there = [&] {
        if (!FindWindowByTitle("Edit Velmora Dictonary for translation", window))
            return false;
        const wxPoint offset = window.rect.GetPosition() - place;
        return window.rect.GetSize() == size && offset.x >= 0 && offset.x <= frame.x && offset.y >= 0 &&
               offset.y <= frame.y;
    };
    EXPECT_TRUE(WaitUntil(there, 20000, 50)) << "client " << window.rect.width << "x" << window.rect.height << " at "
                                             << window.rect.x << "," << window.rect.y;
}

} // namespace

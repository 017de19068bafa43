// The waits of the GUI tests themselves: they end when their condition holds, give up at the
// deadline, and keep clicks apart or together as asked.
#include <chrono>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/settings.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "tests/support/GuiWaits.h"

namespace {

using Clock = std::chrono::steady_clock;

long long MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// A frame on screen with a panel that counts its clicks.
class ClickTarget {
public:
    ClickTarget()
    {
        m_pFrame = new wxFrame(nullptr, wxID_ANY, "waits", wxPoint(0, 0), wxSize(300, 200));
        m_pFrame->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) { ++m_nDowns; });
        m_pFrame->Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent&) { ++m_nDoubleClicks; });
        m_pFrame->Show();
    }
    ~ClickTarget()
    {
        m_pFrame->Destroy();
        ProcessArrivedEvents();
    }
    wxPoint Centre() const { return m_pFrame->GetScreenPosition() + m_pFrame->GetSize() / 2; }

    wxFrame* m_pFrame;
    int m_nDowns = 0;
    int m_nDoubleClicks = 0;
};

} // namespace

TEST(GuiWaits, WaitUntilEndsWhenTheConditionHoldsOrAtTheDeadline)
{
    // Work that others post is done while waiting: three CallAfter, each posting the next.
    int steps = 0;
    std::function<void()> step = [&] {
        if (++steps < 3)
            wxTheApp->CallAfter(step);
    };
    wxTheApp->CallAfter(step);
    EXPECT_TRUE(WaitUntil([&] { return steps == 3; }));

    // A timer fires while waiting.
    bool fired = false;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { fired = true; });
    timer.StartOnce(30);
    EXPECT_TRUE(WaitUntil([&] { return fired; }));

    // A condition that never holds gives up at the deadline, not much later.
    const auto start = Clock::now();
    EXPECT_FALSE(WaitUntil([] { return false; }, 100));
    EXPECT_GE(MillisecondsSince(start), 100);
    EXPECT_LT(MillisecondsSince(start), 5000);
}

TEST(GuiWaits, ProcessArrivedEventsDoesWhatIsPendingWithoutWaiting)
{
    int calls = 0;
    wxTheApp->CallAfter([&] {
        ++calls;
        wxTheApp->CallAfter([&] { ++calls; });
    });
    ProcessArrivedEvents();
    EXPECT_EQ(calls, 2);
}

TEST(GuiWaits, WaitForPaintSeesTheFirstPaintAndLaterOnes)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "paint", wxPoint(0, 0), wxSize(200, 100));
    PaintCounter paints(*frame);
    frame->Show();
    EXPECT_TRUE(WaitForPaint(*frame));
    const int first = paints.Count();
    EXPECT_GE(first, 1);
    EXPECT_TRUE(WaitForPaint(*frame));
    EXPECT_GT(paints.Count(), first);

    // A hidden window does not paint: the wait gives up.
    frame->Hide();
    ProcessArrivedEvents();
    EXPECT_FALSE(WaitForPaint(*frame, 200));
    frame->Destroy();
    ProcessArrivedEvents();
}

TEST(GuiWaits, ClicksApartStaySingleAndADoubleClickIsOne)
{
    ClickTarget target;
    ASSERT_TRUE(WaitForPaint(*target.m_pFrame));
    wxUIActionSimulator sim;
    sim.MouseMove(target.Centre());
    ProcessArrivedEvents();
    for (int i = 0; i < 3; ++i) {
        WaitOutDoubleClickTime();
        sim.MouseClick();
        ProcessArrivedEvents();
    }
    EXPECT_EQ(target.m_nDowns, 3);
    EXPECT_EQ(target.m_nDoubleClicks, 0);

    // Presses far apart never make a double click: no wait is needed between them.
    const auto start = Clock::now();
    for (const wxPoint offset : {wxPoint(-60, 0), wxPoint(60, 0), wxPoint(0, 40)}) {
        const wxPoint point = target.Centre() + offset;
        WaitOutDoubleClickTime(point);
        sim.MouseMove(point);
        sim.MouseClick();
        ProcessArrivedEvents();
    }
    EXPECT_LT(MillisecondsSince(start), 3 * wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC) + 5000);
    EXPECT_EQ(target.m_nDowns, 6);
    EXPECT_EQ(target.m_nDoubleClicks, 0);
    sim.MouseMove(target.Centre());
    ProcessArrivedEvents();

    const int seen = DoubleClicksSeen();
    DoubleClickHere();
    EXPECT_EQ(target.m_nDoubleClicks, 1);
    EXPECT_EQ(DoubleClicksSeen(), seen + 1);
    // And the next click is a click of its own again, not the third of a triple.
    WaitOutDoubleClickTime();
    sim.MouseClick();
    ProcessArrivedEvents();
    EXPECT_EQ(target.m_nDoubleClicks, 1);
    EXPECT_EQ(target.m_nDowns, 8);
}

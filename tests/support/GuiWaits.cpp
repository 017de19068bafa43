#include "GuiWaits.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include <wx/app.h>
#include <wx/event.h>
#include <wx/evtloop.h>
#include <wx/gdicmn.h>
#include <wx/settings.h>
#include <wx/utils.h>
#include <wx/window.h>

// After wx: Xlib's macros (None, Bool, Status) would clash with its headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

using Clock = std::chrono::steady_clock;

struct Press {
    Clock::time_point time;
    wxPoint point; // on the screen
    bool valid = false;
    bool startsDoubleClick = false;
};

// Sees every event before it is handled and remembers the last two mouse button presses, as
// GTK does to make double and triple clicks. wxGTK drops the press event that comes with a
// double click: the double click stands for that press.
class PressRecorder : public wxEventFilter {
public:
    int FilterEvent(wxEvent& event) override
    {
        const wxEventType type = event.GetEventType();
        const bool doubleClick = type == wxEVT_LEFT_DCLICK || type == wxEVT_RIGHT_DCLICK || type == wxEVT_MIDDLE_DCLICK;
        if (!doubleClick && type != wxEVT_LEFT_DOWN && type != wxEVT_RIGHT_DOWN && type != wxEVT_MIDDLE_DOWN)
            return Event_Skip;
        Press press{Clock::now(), wxDefaultPosition, true, false};
        auto* window = wxDynamicCast(event.GetEventObject(), wxWindow);
        if (auto* mouse = dynamic_cast<wxMouseEvent*>(&event); mouse && window)
            press.point = window->ClientToScreen(mouse->GetPosition());
        m_previous = m_last;
        m_last = press;
        if (doubleClick) {
            m_previous.startsDoubleClick = true;
            if (type == wxEVT_LEFT_DCLICK)
                ++m_nLeftDoubleClicks;
        }
        return Event_Skip;
    }

    Press m_last, m_previous;
    int m_nLeftDoubleClicks = 0;
};

PressRecorder& Presses()
{
    // Registered on first use and never removed: the program ends with it.
    static PressRecorder* recorder = [] {
        auto* created = new PressRecorder;
        wxEvtHandler::AddFilter(created);
        return created;
    }();
    return *recorder;
}

void RoundTripToTheServer()
{
    // XSync returns when the server has answered, and everything it sent before its answer
    // (input events, expose and configure notices) is then in the queue GDK reads.
    if (Display* display = wxGetX11Display())
        XSync(display, False);
}

} // namespace

void ProcessArrivedEvents()
{
    Presses();
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    // Each round may cause more (a handler posts an event, asks the server for something);
    // the rounds end when one finds nothing to do. The bound only guards against a handler
    // that asks for idle time for ever.
    for (int round = 0; round < 200; ++round) {
        RoundTripToTheServer();
        const bool pending = (loop && loop->Pending()) || wxTheApp->HasPendingEvents();
        wxTheApp->Yield(true);
        const bool moreIdle = wxTheApp->ProcessIdle();
        if (!pending && !moreIdle)
            return;
    }
}

bool WaitUntil(const std::function<bool()>& condition, int milliseconds, int pollMilliseconds)
{
    const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
    const auto poll = std::chrono::milliseconds(std::max(pollMilliseconds, 1));
    for (;;) {
        ProcessArrivedEvents();
        if (condition())
            return true;
        const auto nextAsk = std::min(Clock::now() + poll, end);
        if (Clock::now() >= end)
            return false;
        // Until the next question the loop sleeps in the toolkit, which wakes it as soon as
        // something arrives (a timer, GTK's next frame, the X server's answer).
        for (auto now = Clock::now(); now < nextAsk; now = Clock::now()) {
            if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) {
                const auto left = std::chrono::ceil<std::chrono::milliseconds>(nextAsk - now);
                loop->DispatchTimeout(static_cast<unsigned long>(left.count()));
            }
            ProcessArrivedEvents();
        }
    }
}

PaintCounter::PaintCounter(wxWindow& window) : m_pWindow(&window)
{
    m_pWindow->Bind(wxEVT_PAINT, &PaintCounter::OnPaint, this);
    m_pWindow->Bind(wxEVT_DESTROY, &PaintCounter::OnDestroy, this);
}

PaintCounter::~PaintCounter()
{
    if (!m_pWindow)
        return;
    m_pWindow->Unbind(wxEVT_PAINT, &PaintCounter::OnPaint, this);
    m_pWindow->Unbind(wxEVT_DESTROY, &PaintCounter::OnDestroy, this);
}

void PaintCounter::OnDestroy(wxWindowDestroyEvent& event)
{
    event.Skip();
    // The event also comes up from the window's children.
    if (event.GetEventObject() == m_pWindow)
        m_pWindow = nullptr;
}

void PaintCounter::OnPaint(wxPaintEvent& event)
{
    ++m_nPaints;
    event.Skip();
}

bool WaitForPaint(wxWindow& window, int milliseconds)
{
    PaintCounter paints(window);
    window.Refresh();
    return WaitUntil([&] { return paints.Count() > 0; }, milliseconds);
}

void WaitOutDoubleClickTime(const wxPoint& next)
{
    const PressRecorder& presses = Presses();
    int doubleClick = wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC);
    if (doubleClick <= 0)
        doubleClick = 500;
    // Larger than GTK's double-click distance (the metric is twice it).
    int distance = wxSystemSettings::GetMetric(wxSYS_DCLICK_X);
    if (distance <= 0)
        distance = 10;
    const auto near = [&](const Press& press) {
        return next == wxDefaultPosition || press.point == wxDefaultPosition ||
               (std::abs(next.x - press.point.x) <= distance && std::abs(next.y - press.point.y) <= distance);
    };
    // GTK makes a press into a double click within the double-click time of the press before,
    // into a triple click within twice that time of the first press of a double click, in both
    // cases only near that press. The margin covers the difference between the X server's
    // clock and ours.
    const auto margin = std::chrono::milliseconds(30);
    Clock::time_point until;
    if (presses.m_last.valid && near(presses.m_last))
        until = presses.m_last.time + std::chrono::milliseconds(doubleClick) + margin;
    if (presses.m_previous.valid && presses.m_previous.startsDoubleClick && near(presses.m_previous))
        until = std::max(until, presses.m_previous.time + std::chrono::milliseconds(2 * doubleClick) + margin);
    WaitUntil([&] { return Clock::now() > until; }, 2 * doubleClick + 1000);
}

void DoubleClickHere()
{
    Display* display = wxGetX11Display();
    if (!display)
        return;
    WaitOutDoubleClickTime(wxGetMousePosition());
    const int before = DoubleClicksSeen();
    for (int click = 0; click < 2; ++click) {
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
    }
    XFlush(display);
    WaitUntil([&] { return DoubleClicksSeen() > before; });
    ProcessArrivedEvents();
}

int DoubleClicksSeen()
{
    return Presses().m_nLeftDoubleClicks;
}

bool HasWindowManager()
{
    Display* display = wxGetX11Display();
    if (!display)
        return false;
    // A window manager of this century announces itself with this property of the root window.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &items, &after, &data) == Success &&
                       type == XA_WINDOW && items == 1;
    if (data)
        XFree(data);
    return found;
}

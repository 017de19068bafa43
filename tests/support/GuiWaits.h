#pragma once
// GUI tests wait for what they expect (a condition, a paint, the end of what an action
// caused), never for a fixed time: wx and GTK handle their events meanwhile, and a deadline
// ends a wait that would never end. A busy machine makes a wait longer, not a test red.
#include <functional>

#include <wx/gdicmn.h>

class wxPaintEvent;
class wxWindow;
class wxWindowDestroyEvent;

/// The deadline of a wait unless told otherwise: long, since only a failing test waits it out.
constexpr int kWaitMilliseconds = 10000;

/// Handles every event that has arrived, and what handling them caused: the input the X server
/// has sent so far (one round trip to it makes sure of that), posted events and CallAfter,
/// idle handlers, windows waiting to be deleted. Waits for nothing else.
void ProcessArrivedEvents();

/// Handles events until condition() holds or the deadline passes; the condition's last value.
/// A condition that is costly to ask (another program, the screen) is asked every
/// pollMilliseconds; events are handled all the same.
bool WaitUntil(const std::function<bool()>& condition, int milliseconds = kWaitMilliseconds, int pollMilliseconds = 2);

/// Counts the paint events of one window (the window's own painting still runs); the window
/// may go first.
class PaintCounter {
public:
    explicit PaintCounter(wxWindow& window);
    ~PaintCounter();
    PaintCounter(const PaintCounter&) = delete;
    PaintCounter& operator=(const PaintCounter&) = delete;
    int Count() const { return m_nPaints; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnDestroy(wxWindowDestroyEvent& event);

    wxWindow* m_pWindow;
    int m_nPaints = 0;
};

/// Asks the window for a repaint and waits until it has been painted; a window that is not on
/// screen yet paints when it first shows. False when no paint came before the deadline.
bool WaitForPaint(wxWindow& window, int milliseconds = kWaitMilliseconds);

/// Waits until a mouse button press at next (a point of the screen; anywhere when not given)
/// cannot join an earlier press into a double or triple click: the double-click time has passed
/// since the last press the program saw near that point. This is the one wait for time
/// itself; it is none when the last press is long past or far from next.
void WaitOutDoubleClickTime(const wxPoint& next = wxDefaultPosition);

/// Left double click where the pointer is. Both clicks go to the X server in one go: the
/// simulator's clicks handle events and sleep between them, which a busy machine can stretch
/// past the double-click time. Returns when the program has handled it.
void DoubleClickHere();

/// Left double clicks the program has seen so far.
int DoubleClicksSeen();

/// Whether a window manager runs on the display (a bare Xvfb has none: nobody maximizes,
/// decorates or places windows there).
bool HasWindowManager();

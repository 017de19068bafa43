#pragma once
// Long work shows it: a busy cursor at once, and once the work has taken about half a second
// a progress dialog that advances with Update (with Cancel where the work can stop and leave
// everything as it was). Work that ends sooner shows nothing but the cursor.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <wx/stopwatch.h>
#include <wx/string.h>
#include <wx/utils.h>

#include "ui/FocusReturn.h"

class wxProgressDialog;
class wxWindow;

/// Thrown by WorkProgress::Check once the user chose Cancel.
struct WorkCancelled {};

class WorkProgress {
public:
    /// showNow: the dialog comes at once (work known to be long that cannot report steps).
    WorkProgress(wxWindow* parent, const wxString& message, bool cancellable, bool showNow = false);
    ~WorkProgress();
    WorkProgress(const WorkProgress&) = delete;
    WorkProgress& operator=(const WorkProgress&) = delete;

    /// done of total (total 0: not known, the bar pulses). False once the user cancelled.
    bool Update(std::uint64_t done, std::uint64_t total);
    /// Update, throwing WorkCancelled when the user cancelled: for a callback deep in the work.
    void Check(std::uint64_t done, std::uint64_t total);
    bool WasCancelled() const { return m_bCancelled; }

    /// Tests: the delay before the dialog comes (500 ms normally), and a hook that runs after
    /// each update of a shown dialog.
    static void SetShowDelay(long milliseconds);
    /// Tests: the least time between two updates of a shown dialog (50 ms normally).
    static void SetUpdateInterval(long milliseconds);
    static void SetUpdateHook(std::function<void(wxProgressDialog&)> hook);

private:
    void Show();

    wxBusyCursor m_busy;
    wxWindow* m_pParent;
    wxString m_strMessage;
    bool m_bCancellable;
    wxStopWatch m_watch;
    long m_nLastUpdate = -1000;
    std::unique_ptr<wxProgressDialog> m_pDialog;
    std::optional<FocusReturn> m_focusReturn; // from the dialog's showing to its end
    bool m_bCancelled = false;
};

/*
 * The caller's own calls drive everything here: no timer or thread runs, so the dialog appears,
 * moves and notices Cancel only inside Update. Check wraps Update and turns a cancel into an
 * exception. The delay, the interval and the hook are statics shared by all instances.
 */
#include "ui/WorkProgress.h"

#include "ui/Resource.h"

#include <algorithm>

#include <wx/progdlg.h>

namespace {

long s_nShowDelay = 500;
std::function<void(wxProgressDialog&)> s_updateHook;

// The dialog's bar counts to this; the work's own units may be bytes or rows, up to 2^64.
constexpr int kRange = 1000;
// Updating the dialog handles events; a few times a second is enough to look alive.
long s_nUpdateEvery = 50;

} // namespace

void WorkProgress::SetShowDelay(long milliseconds)
{
    s_nShowDelay = milliseconds;
}

void WorkProgress::SetUpdateInterval(long milliseconds)
{
    s_nUpdateEvery = milliseconds;
}

void WorkProgress::SetUpdateHook(std::function<void(wxProgressDialog&)> hook)
{
    s_updateHook = std::move(hook);
}

WorkProgress::WorkProgress(wxWindow* parent, const wxString& message, bool cancellable, bool showNow)
    : m_pParent(parent), m_strMessage(message), m_bCancellable(cancellable)
{
    if (showNow) {
        Show();
        // A total of 0 makes the bar pulse. The call passes the interval test because
        // m_nLastUpdate starts at -1000: at time 0 the difference is 1000, above the default 50.
        Update(0, 0);
    }
}

WorkProgress::~WorkProgress()
{
    if (!m_pDialog)
        return;
    m_pDialog.reset();
    m_focusReturn.reset();
}

void WorkProgress::Show()
{
    m_focusReturn.emplace();
    int style = wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_SMOOTH;
    if (m_bCancellable)
        style |= wxPD_CAN_ABORT;
    m_pDialog = std::make_unique<wxProgressDialog>(IDS_PROGRESS_TITLE, m_strMessage, kRange, m_pParent, style);
}

bool WorkProgress::Update(std::uint64_t done, std::uint64_t total)
{
    if (m_bCancelled)
        return false;
    const long now = m_watch.Time();
    if (!m_pDialog) {
        if (now < s_nShowDelay)
            return true;
        Show();
    } else if (now - m_nLastUpdate < s_nUpdateEvery) {
        return true;
    }
    m_nLastUpdate = now;
    bool goOn;
    if (total == 0) {
        goOn = m_pDialog->Pulse();
    } else {
        const auto value = static_cast<int>(std::min<std::uint64_t>(done, total) * kRange / total);
        // With wxPD_AUTO_HIDE, reaching the maximum would end the dialog while work may go on, so
        // a full 1000 is held at 999; 3 of 4 gives 750.
        goOn = m_pDialog->Update(std::min(value, kRange - 1));
    }
    if (s_updateHook)
        s_updateHook(*m_pDialog);
    // Cancel is kept for good: later calls return false before touching the dialog.
    if (!goOn || m_pDialog->WasCancelled())
        m_bCancelled = true;
    return !m_bCancelled;
}

void WorkProgress::Check(std::uint64_t done, std::uint64_t total)
{
    if (!Update(done, total))
        throw WorkCancelled{};
}

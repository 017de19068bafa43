#pragma once
// The temporary files of outputs being written, known to a signal handler: an interrupted run
// (Ctrl+C, kill, a closed terminal, a broken pipe) removes them before it ends, so only
// SIGKILL or a power cut can leave one behind.
#include <signal.h>

/// Makes SIGINT, SIGTERM, SIGHUP and SIGPIPE remove every registered temporary file and then
/// end the process by the same signal with its default action, so the parent sees 128 + n.
/// A signal ignored when this is called (nohup, a background job) stays ignored. Call once,
/// early in main, before any output is written.
void RemoveTemporaryFilesOnSignals();

/// Registers a temporary file for removal on those signals; returns its slot, or -1 when the
/// path is too long or every slot is taken (then the file is only removed as usual). The path
/// is copied into storage made beforehand: the handler only reads it and calls unlink.
int RegisterTemporaryFile(const char* path);
/// Forgets the slot again (-1 does nothing); the file itself is not touched.
void ForgetTemporaryFile(int slot);

/// Holds those signals back on this thread while it lives, so that creating, renaming or
/// removing a temporary file and telling the handler about it happen without one in between.
class SignalsHeld {
public:
    SignalsHeld();
    ~SignalsHeld();
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t m_previous; // the thread's signal mask before
};

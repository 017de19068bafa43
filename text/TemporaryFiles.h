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

/// Registers a temporary file, name in the folder open as folderFd, for removal on those
/// signals; returns its slot, or -1 when the name is longer than a file name can be or every
/// slot is taken (then the file is only removed as usual). The name is copied into storage made
/// beforehand: the handler only reads it and calls unlinkat. folderFd stays open while the
/// slot is registered.
int RegisterTemporaryFile(int folderFd, const char* name);
/// Forgets the slot again (-1 does nothing); the file itself is not touched.
void ForgetTemporaryFile(int slot);

/// For a program that ends once its outputs are in place (the command line): from the rename
/// of the first output on, those signals stay held on the thread that renamed it until the
/// process ends, so one that arrives during or after the rename is never delivered and the
/// run that replaced its output ends with its own status, not 128 + n. Call once, in main;
/// without it (the window) the signals act again once each rename is done.
void KeepSignalsHeldOnceAnOutputIsInPlace();
/// Whether KeepSignalsHeldOnceAnOutputIsInPlace was called.
bool SignalsStayHeldOnceAnOutputIsInPlace();

/// Holds those signals back on this thread while it lives, so that creating, renaming or
/// removing a temporary file and telling the handler about it happen without one in between.
class SignalsHeld {
public:
    SignalsHeld();
    ~SignalsHeld();
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;
    /// The signals stay held on this thread after this object is gone.
    void KeepHeld() { m_keep = true; }

private:
    sigset_t m_previous; // the thread's signal mask before
    bool m_keep = false;
};

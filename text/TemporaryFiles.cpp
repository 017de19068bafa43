#include "text/TemporaryFiles.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// A slot is free, being filled by its owner, or holds a path the handler removes.
enum SlotState : int { kFree = 0, kFilling = 1, kActive = 2 };

constexpr int kSlots = 16;
constexpr std::size_t kNameSize = 256; // NAME_MAX and its NUL: a longer name cannot have been created

struct Slot {
    std::atomic<int> state{kFree};
    int folderFd = -1;
    char name[kNameSize];
};
static_assert(std::atomic<int>::is_always_lock_free, "the handler may only touch lock-free atomics");

Slot g_slots[kSlots];
std::atomic<bool> g_keepHeldOnceInPlace{false};

sigset_t HandledSignals()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signalNumber : kSignals)
        sigaddset(&set, signalNumber);
    return set;
}

// Async-signal-safe: atomics, unlinkat, sigaction, sigprocmask and raise only.
extern "C" void RemoveTemporariesAndReraise(int signalNumber)
{
    for (Slot& slot : g_slots)
        if (slot.state.load(std::memory_order_acquire) == kActive)
            ::unlinkat(slot.folderFd, slot.name, 0);
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signalNumber, &fallback, nullptr);
    // The signal is blocked while its handler runs: raised again and let through, its default
    // action ends the process here.
    ::raise(signalNumber);
    sigset_t self;
    sigemptyset(&self);
    sigaddset(&self, signalNumber);
    ::pthread_sigmask(SIG_UNBLOCK, &self, nullptr);
}

} // namespace

void RemoveTemporaryFilesOnSignals()
{
    struct sigaction action {};
    action.sa_handler = RemoveTemporariesAndReraise;
    // One signal at a time: a second one waits until the first has ended the process.
    action.sa_mask = HandledSignals();
    for (const int signalNumber : kSignals) {
        struct sigaction previous {};
        if (::sigaction(signalNumber, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
            continue;
        ::sigaction(signalNumber, &action, nullptr);
    }
}

int RegisterTemporaryFile(int folderFd, const char* name)
{
    const std::size_t length = std::strlen(name);
    if (length >= kNameSize)
        return -1;
    for (int i = 0; i < kSlots; ++i) {
        int expected = kFree;
        if (!g_slots[i].state.compare_exchange_strong(expected, kFilling, std::memory_order_acquire))
            continue;
        g_slots[i].folderFd = folderFd;
        std::memcpy(g_slots[i].name, name, length + 1);
        g_slots[i].state.store(kActive, std::memory_order_release);
        return i;
    }
    return -1;
}

void ForgetTemporaryFile(int slot)
{
    if (slot >= 0 && slot < kSlots)
        g_slots[slot].state.store(kFree, std::memory_order_release);
}

SignalsHeld::SignalsHeld()
{
    const sigset_t held = HandledSignals();
    ::pthread_sigmask(SIG_BLOCK, &held, &m_previous);
}

SignalsHeld::~SignalsHeld()
{
    if (!m_keep)
        ::pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
}

void KeepSignalsHeldOnceAnOutputIsInPlace()
{
    g_keepHeldOnceInPlace.store(true);
}

bool SignalsStayHeldOnceAnOutputIsInPlace()
{
    return g_keepHeldOnceInPlace.load();
}

/*
 * Replaces the global operator new and delete with malloc and free, and lets one chosen allocation
 * fail. The two Fail functions set a size threshold and a countdown, then arm; ShouldFail counts
 * down on each allocation that is large enough and disarms itself when it hits the chosen one. The
 * state is atomic because any thread may allocate while a test runs.
 */
#include "tests/support/AllocationFailures.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> g_armed{false};
std::atomic<bool> g_failed{false};
std::atomic<std::size_t> g_countdown{0}; // allocations still to let through
std::atomic<std::size_t> g_minBytes{0};
std::atomic<std::size_t> g_seen{0};

// Whether this allocation is the chosen one; then nothing else fails.
bool ShouldFail(std::size_t size)
{
    if (!g_armed.load(std::memory_order_relaxed) || size < g_minBytes.load(std::memory_order_relaxed))
        return false;
    ++g_seen;
    // fetch_sub gives the value before the subtraction. With n = 3 the countdown starts at 2, the
    // calls see 2, 1 and 0, and the third fails.
    if (g_countdown.fetch_sub(1) != 0)
        return false;
    g_armed = false;
    g_failed = true;
    return true;
}

void* Allocate(std::size_t size)
{
    if (ShouldFail(size))
        return nullptr;
    // malloc(0) may return null, which would look like a failed allocation.
    return std::malloc(size == 0 ? 1 : size);
}

} // namespace

void FailAllocationNumber(std::size_t n)
{
    // Disarmed first and armed last, so no allocation is judged by half-changed settings.
    g_armed = false;
    g_failed = false;
    g_minBytes = 0;
    g_countdown = n == 0 ? 0 : n - 1;
    g_armed = true;
}

void FailLargeAllocation(std::size_t minBytes, std::size_t skip)
{
    g_armed = false;
    g_failed = false;
    g_minBytes = minBytes;
    g_seen = 0;
    g_countdown = skip;
    g_armed = true;
}

void StopFailingAllocations()
{
    g_armed = false;
}

bool AllocationFailed()
{
    return g_failed;
}

std::size_t LargeAllocationsSeen()
{
    return g_seen;
}

void* operator new(std::size_t size)
{
    if (void* p = Allocate(size))
        return p;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
    // Forwards to the single-object form, so an array allocation is counted once.
    return ::operator new(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return Allocate(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return Allocate(size);
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete[](void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}

void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}

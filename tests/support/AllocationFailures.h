#pragma once
// Makes one chosen allocation fail, to test what an operation leaves behind when it runs out
// of memory. Linking this replaces the global operator new and delete of the test program
// (malloc and free underneath), so only the tests that need it link it.
#include <cstddef>

/// The n-th allocation through operator new from now on (n from 1) fails once: it throws
/// std::bad_alloc, or gives null to a nothrow new.
void FailAllocationNumber(std::size_t n);
/// The next allocation of at least minBytes fails once, after skip such allocations went through.
void FailLargeAllocation(std::size_t minBytes, std::size_t skip = 0);
/// No allocation fails any more.
void StopFailingAllocations();
/// Whether the chosen allocation has failed since it was chosen.
bool AllocationFailed();
/// The allocations of at least minBytes since the last FailLargeAllocation (the failed one
/// too); with a skip beyond them all, it counts the large allocations of an operation.
std::size_t LargeAllocationsSeen();

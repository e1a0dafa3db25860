#pragma once

#include <cstddef>

namespace nolu::test
{
// Counts the heap allocations and mutex locks made by the calling thread while it lives, so that a
// test can show that an audio-thread operation allocates nothing and takes no lock. Other threads
// (a message thread, an analysis thread) are not counted. Link tests/support/AllocationCounter.cpp
// into the test binary: it replaces the global operator new and wraps pthread_mutex_lock.
class AllocationScope
{
public:
    AllocationScope() noexcept;
    ~AllocationScope();

    AllocationScope (const AllocationScope&) = delete;
    AllocationScope& operator= (const AllocationScope&) = delete;

    std::size_t allocations() const noexcept;
    std::size_t locks() const noexcept;

private:
    std::size_t allocationsAtStart = 0;
    std::size_t locksAtStart = 0;
    bool wasCounting = false;
};
}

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
    // Decides whether an allocation or lock the scope sees counts; called on the counted thread at
    // the moment of the call, with counting paused, so that it may itself allocate or lock.
    using Filter = bool (*)() noexcept;

    AllocationScope() noexcept;
    explicit AllocationScope (Filter countsWhen) noexcept;
    ~AllocationScope();

    AllocationScope (const AllocationScope&) = delete;
    AllocationScope& operator= (const AllocationScope&) = delete;

    std::size_t allocations() const noexcept;
    std::size_t locks() const noexcept;

private:
    std::size_t allocationsAtStart = 0;
    std::size_t locksAtStart = 0;
    bool wasCounting = false;
    Filter previousFilter = nullptr;
};
}

/*
 * Counts, per thread, the heap allocations and pthread mutex locks made while an AllocationScope
 * is alive. It does this by replacing the global operator new and delete and by wrapping
 * pthread_mutex_lock and pthread_mutex_trylock. The thread-local counters only ever grow. A scope
 * records their values when it is built and reports the difference, and on destruction it restores
 * the previous counting flag and filter, so scopes can nest. Lock calls are forwarded to the next
 * definition of the same symbol.
 */
#include "AllocationCounter.h"

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
// thread_local keeps each thread's flag, filter and counts separate, so allocations on other
// threads never reach a scope.
thread_local bool counting = false;
thread_local nolu::test::AllocationScope::Filter filter = nullptr;
thread_local std::size_t allocationCount = 0;
thread_local std::size_t lockCount = 0;

// Whether the calling thread counts the allocation or lock it is making now.
bool countsNow() noexcept
{
    if (! counting)
        return false;

    if (filter == nullptr)
        return true;

    // Counting is switched off while the filter runs, so any allocation or lock the filter itself
    // makes is neither counted nor sent back into the filter.
    counting = false;
    const bool counts = filter();
    counting = true;
    return counts;
}

void* allocate (std::size_t size)
{
    if (countsNow())
        ++allocationCount;

    // new must return a distinct non-null pointer even for size 0, and malloc(0) may return null,
    // which would be mistaken for failure.
    if (size == 0)
        size = 1;

    if (void* p = std::malloc (size))
        return p;

    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    if (countsNow())
        ++allocationCount;

    const auto align = static_cast<std::size_t> (alignment);
    // aligned_alloc needs a size that is a multiple of the alignment, so the size is rounded up.
    // For example, size 10 with alignment 64 gives (10 + 63) / 64 * 64 = 64, and size 0 also gives
    // 64.
    const auto rounded = ((size == 0 ? 1 : size) + align - 1) / align * align;

    if (void* p = std::aligned_alloc (align, rounded))
        return p;

    throw std::bad_alloc();
}

using MutexFunction = int (*) (pthread_mutex_t*);

// Looked up on first use; no function-local static, whose guard could itself take a lock.
MutexFunction nextFunction (std::atomic<MutexFunction>& cache, const char* name) noexcept
{
    auto function = cache.load();

    if (function == nullptr)
    {
        // RTLD_NEXT finds the definition that comes after this one in lookup order. Calling
        // pthread_mutex_lock directly here would land back in the wrapper and recurse.
        function = reinterpret_cast<MutexFunction> (dlsym (RTLD_NEXT, name));
        cache.store (function);
    }

    return function;
}

std::atomic<MutexFunction> nextLock { nullptr };
std::atomic<MutexFunction> nextTryLock { nullptr };
}

namespace nolu::test
{
AllocationScope::AllocationScope() noexcept
    : AllocationScope (nullptr)
{
}

// The counters are snapshotted rather than reset, so an enclosing scope still sees everything
// counted inside a nested one.
AllocationScope::AllocationScope (Filter countsWhen) noexcept
    : allocationsAtStart (allocationCount)
    , locksAtStart (lockCount)
    , wasCounting (counting)
    , previousFilter (filter)
{
    filter = countsWhen;
    counting = true;
}

AllocationScope::~AllocationScope()
{
    counting = wasCounting;
    filter = previousFilter;
}

// The difference covers everything since construction, including counts taken under any nested
// scope.
std::size_t AllocationScope::allocations() const noexcept { return allocationCount - allocationsAtStart; }

std::size_t AllocationScope::locks() const noexcept { return lockCount - locksAtStart; }
}

// The replaced global allocation functions. Every form of new goes through allocate(), so a counted
// thread cannot allocate unseen.
void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    // The nothrow form turns the bad_alloc thrown by allocate into a null return.
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[] (std::size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new (size, tag);
}
void* operator new (std::size_t size, std::align_val_t alignment)
{
    return allocateAligned (size, alignment);
}
void* operator new[] (std::size_t size, std::align_val_t alignment)
{
    return allocateAligned (size, alignment);
}

// Every form of delete calls free, which releases memory from both malloc and aligned_alloc.
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }

// Locks taken through pthreads (std::mutex, juce::CriticalSection) are counted the same way.
extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    // The lock is counted before it is forwarded, so a trylock counts even when it fails to take
    // the mutex.
    if (countsNow())
        ++lockCount;

    return nextFunction (nextLock, "pthread_mutex_lock") (mutex);
}

extern "C" int pthread_mutex_trylock (pthread_mutex_t* mutex)
{
    if (countsNow())
        ++lockCount;

    return nextFunction (nextTryLock, "pthread_mutex_trylock") (mutex);
}

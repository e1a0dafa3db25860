/*
 * Checks that a 4096-point Fft transforms without allocating or locking inside an AllocationScope,
 * and that such a scope does count a plain new.
 */
#include "AllocationCounter.h"
#include "engine/Fft.h"

#include <gtest/gtest.h>

#include <complex>
#include <vector>

TEST (FftRealtime, TransformsAllocateNothing)
{
    const nolu::Fft fft (12);
    std::vector<std::complex<double>> data (4096, 1.0);

    // The scope opens only after the tables and buffer exist, so it counts only the transform
    // calls.
    const nolu::test::AllocationScope scope;
    fft.forward (data.data());
    fft.inverse (data.data());
    fft.run (data.data(), true);

    EXPECT_EQ (scope.allocations(), 0u);
    EXPECT_EQ (scope.locks(), 0u);
}

// Guards the guard: the counter must see an allocation made inside its scope.
TEST (FftRealtime, TheCounterSeesAnAllocation)
{
    const nolu::test::AllocationScope scope;
    auto* volatile p = new int (7);
    delete p;
    EXPECT_EQ (scope.allocations(), 1u);
}

#include "AllocationCounter.h"
#include "engine/DelayLine.h"
#include "engine/Meters.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr int blockSize = 512;

// Everything the audio thread calls on a prepared stereo delay line: direct and fractional taps,
// a crossfade with a request queued during it, a jump and a reset.
TEST (DelayLineMetersRealtime, DelayLineOperationsAllocateNothingAndTakeNoLock)
{
    nolu::DelayLine line;
    line.prepare (48000.0, 2);
    std::vector<float> left (blockSize, 0.25f);
    std::vector<float> right (blockSize, -0.5f);
    float* channels[] = { left.data(), right.data() };

    const nolu::test::AllocationScope scope;
    line.process (channels, 2, blockSize); // direct tap
    line.jumpTo (3.5, false);
    line.process (channels, 2, blockSize); // fractional tap
    line.setTarget (-100.25, true);
    line.process (channels, 2, blockSize); // crossfade
    line.setTarget (7.0, false);
    line.process (channels, 2, blockSize); // crossfade, then the queued one
    line.process (channels, 1, blockSize);
    line.reset();
    line.process (channels, 2, blockSize);

    EXPECT_EQ (scope.allocations(), 0u);
    EXPECT_EQ (scope.locks(), 0u);
}

TEST (DelayLineMetersRealtime, MetersAllocateNothingAndTakeNoLock)
{
    nolu::Meters meters;
    meters.prepare (48000.0);
    const std::vector<float> corrected (blockSize, 0.5f);
    const std::vector<float> dry (blockSize, -0.25f);
    const std::vector<float> reference (blockSize, 0.4f);

    const nolu::test::AllocationScope scope;
    meters.process (corrected.data(), dry.data(), reference.data(), blockSize);
    meters.reset();
    meters.process (corrected.data(), dry.data(), reference.data(), blockSize);
    meters.process (corrected.data(), dry.data(), reference.data(), 0);

    EXPECT_EQ (scope.allocations(), 0u);
    EXPECT_EQ (scope.locks(), 0u);
}
} // namespace

#include "AllocationCounter.h"
#include "engine/Aligner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

// The analysis thread drives the aligner while the audio thread fills its FIFO; once prepared, nothing it
// calls may allocate or lock.
TEST (AlignerRealtime, AnalysisAllocatesNothingOncePrepared)
{
    constexpr int length = 48000; // enough frames for an estimate
    constexpr int block = 512;

    std::mt19937 random (5u);
    std::uniform_real_distribution<float> noise (-0.5f, 0.5f);
    std::vector<float> track (length);

    for (auto& sample : track)
        sample = noise (random);

    std::vector<float> reference (track.rbegin(), track.rend());

    nolu::Aligner aligner;
    aligner.prepare (48000.0);

    const nolu::test::AllocationScope scope;
    aligner.reset (nolu::midsHighs);

    for (int start = 0; start < length; start += block)
    {
        aligner.push (track.data() + start, reference.data() + start, std::min (block, length - start));
        static_cast<void> (aligner.usefulSeconds());
    }

    const auto result = aligner.result();
    aligner.reset (nolu::all);

    EXPECT_EQ (scope.allocations(), 0u);
    EXPECT_EQ (scope.locks(), 0u);
    EXPECT_TRUE (result.valid); // the whole analysis ran, up to the correlation
}

#include "engine/Aligner.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

namespace
{
// One complete analysis as the analysis thread runs it: two seconds of 48 kHz audio pushed in 512-sample
// blocks after a reset, then the estimate.
void alignerTwoSecondAnalysis (benchmark::State& state)
{
    constexpr double sampleRate = 48000.0;
    constexpr int length = 2 * 48000;
    constexpr int block = 512;
    constexpr int delay = 37;

    std::mt19937 random (3u);
    std::uniform_real_distribution<float> noise (-0.5f, 0.5f);
    std::vector<float> source (length + delay);

    for (auto& sample : source)
        sample = noise (random);

    const float* const track = source.data() + delay;
    const float* const reference = source.data();

    nolu::Aligner aligner;
    aligner.prepare (sampleRate);

    for (auto _ : state)
    {
        aligner.reset (nolu::all);

        for (int start = 0; start < length; start += block)
            aligner.push (track + start, reference + start, std::min (block, length - start));

        benchmark::DoNotOptimize (aligner.result());
    }
}
} // namespace

BENCHMARK (alignerTwoSecondAnalysis)->Unit (benchmark::kMillisecond);

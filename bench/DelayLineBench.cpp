// Multiples of real time for the delay line at 48 kHz, stereo, 512-sample blocks, on one core.
#include "engine/DelayLine.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

struct StereoBlock
{
    std::vector<float> left = std::vector<float> (blockSize);
    std::vector<float> right = std::vector<float> (blockSize);
    float* channels[2] = { left.data(), right.data() };

    StereoBlock()
    {
        for (std::size_t i = 0; i < left.size(); ++i)
        {
            left[i] = static_cast<float> (std::sin (0.01 * static_cast<double> (i)));
            right[i] = static_cast<float> (std::cos (0.013 * static_cast<double> (i)));
        }
    }
};

void reportRealtime (benchmark::State& state)
{
    const double audioSeconds = static_cast<double> (state.iterations()) * blockSize / sampleRate;
    state.counters["xRealtime"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);
}

// Benchmarks a line held at one correction (samples): whole for a direct tap, else fractional.
void delayLineSteady (benchmark::State& state, double correction)
{
    nolu::DelayLine line;
    line.prepare (sampleRate, 2);
    line.jumpTo (correction, false);
    StereoBlock block;

    for (auto _ : state)
    {
        line.process (block.channels, 2, blockSize);
        benchmark::ClobberMemory();
    }

    reportRealtime (state);
}

void delayLineDirect (benchmark::State& state) { delayLineSteady (state, 120.0); }
void delayLineFractional (benchmark::State& state) { delayLineSteady (state, 120.37); }

// Two fractional targets requested alternately, one per block: as a crossfade (960 samples) lasts
// longer than a block, a new one is always queued and starts as soon as the last ends.
void delayLineCrossfade (benchmark::State& state)
{
    nolu::DelayLine line;
    line.prepare (sampleRate, 2);
    line.jumpTo (-50.25, false);
    StereoBlock block;
    bool flip = false;

    for (auto _ : state)
    {
        flip = ! flip;
        line.setTarget (flip ? 200.6 : -50.25, flip);
        line.process (block.channels, 2, blockSize);
        benchmark::ClobberMemory();
    }

    reportRealtime (state);
}
} // namespace

BENCHMARK (delayLineDirect);
BENCHMARK (delayLineFractional);
BENCHMARK (delayLineCrossfade);

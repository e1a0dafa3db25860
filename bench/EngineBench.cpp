#include "engine/Fft.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <complex>
#include <random>
#include <vector>

namespace
{
// The aligner's frame (4096) and padded (16384) lengths. Transforming the same buffer again and again would
// grow it by up to n each time until it overflowed, and infinite or NaN values take the slow path of the
// complex product; so every iteration starts again from the same noise. The copy is timed with the
// transform but costs little beside it.
void fftForward (benchmark::State& state)
{
    const auto order = static_cast<int> (state.range (0));
    const nolu::Fft fft (order);

    std::mt19937 random (1u);
    std::uniform_real_distribution<double> noise (-1.0, 1.0);
    std::vector<std::complex<double>> input (static_cast<std::size_t> (fft.size));

    for (auto& value : input)
        value = noise (random);

    auto data = input;

    for (auto _ : state)
    {
        std::copy (input.begin(), input.end(), data.begin());
        fft.forward (data.data());
        benchmark::DoNotOptimize (data.data());
        benchmark::ClobberMemory();
    }
}
} // namespace

BENCHMARK (fftForward)->Arg (12)->Arg (14)->Unit (benchmark::kMicrosecond);

#include "engine/Fft.h"

#include <benchmark/benchmark.h>

#include <complex>
#include <vector>

namespace
{
void fftForward (benchmark::State& state)
{
    const auto order = static_cast<int> (state.range (0));
    const nolu::Fft fft (order);
    std::vector<std::complex<double>> data (static_cast<std::size_t> (fft.size), 0.5);

    for (auto _ : state)
    {
        fft.forward (data.data());
        benchmark::DoNotOptimize (data.data());
        benchmark::ClobberMemory();
    }
}
} // namespace

BENCHMARK (fftForward)->Arg (12)->Arg (14)->Unit (benchmark::kMicrosecond);

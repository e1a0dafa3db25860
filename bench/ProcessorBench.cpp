#include "processor/NoluProcessor.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// One host block after another at 48 kHz: stereo track, stereo reference, a fractional correction
// and an alignment capturing into the FIFO the whole time. The reference stays below the analysis's
// level gate, so the capture runs its full 15 seconds; it is restarted every 10 seconds of audio.
void processBlock (benchmark::State& state)
{
    NoluProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);
    processor.parameters.getParameter ("delay")->setValueNotifyingHost (0.5173f); // 0.346 ms, 16.6 samples

    juce::AudioBuffer<float> buffer (4, blockSize);
    juce::Random random (1);

    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (c, i, (c < 2 ? 0.5f : 0.001f) * (2.0f * random.nextFloat() - 1.0f));

    juce::MidiBuffer midi;
    processor.startAlign();
    constexpr int restartEvery = static_cast<int> (10.0 * sampleRate / blockSize);
    int blocks = 0;

    for (auto _ : state)
    {
        if (++blocks == restartEvery)
        {
            state.PauseTiming();
            processor.cancelAlign();
            processor.startAlign();
            blocks = 0;
            state.ResumeTiming();
        }

        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        benchmark::ClobberMemory();
    }

    // Seconds of audio per second of processing: the multiple of real time.
    state.counters["realtime"] =
        benchmark::Counter (static_cast<double> (state.iterations()) * blockSize / sampleRate,
                            benchmark::Counter::kIsRate);
}
}

BENCHMARK (processBlock)->Unit (benchmark::kMicrosecond);

// JUCE is set up once, as a host would have it, before the processor is made.
int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

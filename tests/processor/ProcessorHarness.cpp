/*
 * Hosts a NoluProcessor the way a DAW does and builds the test signals fed to it. The constructor
 * sets a bus layout with a main input, a second input for the reference and a matching main
 * output, then prepares the processor. process copies track and reference samples into one shared
 * buffer, runs a normal or bypassed block, and leaves the output in that buffer. stream cuts long
 * signals into host-sized blocks and gathers the main output. The free helpers write parameters
 * inside a gesture, read raw values, make seeded white noise and make a fractionally delayed copy
 * by shifting spectral phase.
 */
#include "ProcessorHarness.h"

#include "engine/Fft.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace nolu::test
{
// Returns 0 for disabled, and also for any value outside the three cases, because those fall
// through the switch.
int channelCount (Sidechain sidechain) noexcept
{
    switch (sidechain)
    {
        case Sidechain::mono:
            return 1;
        case Sidechain::stereo:
            return 2;
        case Sidechain::disabled:
            break;
    }

    return 0;
}

juce::AudioProcessor::BusesLayout makeLayout (int mainChannels, Sidechain sidechain)
{
    const auto main = juce::AudioChannelSet::canonicalChannelSet (mainChannels);
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (main);
    // The second input bus is always added; with a disabled sidechain it gets an empty channel set
    // rather than being left out.
    layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (channelCount (sidechain)));
    layout.outputBuses.add (main);
    return layout;
}

HostedProcessor::HostedProcessor (int mainChannelCount, Sidechain sidechain, double sampleRate, int blockSize)
    : mainChannels (mainChannelCount)
    , referenceChannels (channelCount (sidechain))
{
    // The layout must be set before prepare, so the buffer and the processor agree on the channel
    // count; the jassert only fires in debug builds.
    const bool accepted = processor.setBusesLayout (makeLayout (mainChannels, sidechain));
    jassert (accepted);
    juce::ignoreUnused (accepted);
    prepare (sampleRate, blockSize);
}

void HostedProcessor::prepare (double sampleRate, int blockSize)
{
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    // The buffer keeps at least one sample even when blockSize is 0.
    buffer.setSize (mainChannels + referenceChannels, std::max (1, blockSize));
}

void HostedProcessor::process (const float* track, const float* reference, int numSamples)
{
    // With avoidReallocating set, shrinking or regrowing within the prepared capacity reuses
    // memory; old contents are not kept.
    buffer.setSize (mainChannels + referenceChannels, numSamples, false, false, true);

    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        // Main channels come first, then the reference: with 2 main and 1 reference channel,
        // channels 0 and 1 both take the same mono track and channel 2 takes the reference.
        const float* source = c < mainChannels ? track : reference;

        if (source != nullptr)
            buffer.copyFrom (c, 0, source, numSamples);
        else
            buffer.clear (c, 0, numSamples);
    }

    if (bypassed)
        processor.processBlockBypassed (buffer, midi);
    else
        processor.processBlock (buffer, midi);
}

void HostedProcessor::stream (const std::vector<float>& track,
                              const std::vector<float>& reference,
                              int offset,
                              int numSamples,
                              int blockSize,
                              std::vector<std::vector<float>>* out)
{
    // blockSize must be positive. For example, numSamples 1000 with blockSize 256 runs blocks of
    // 256, 256, 256 and 232, read from offset, offset+256 and so on; the vectors must hold
    // offset+numSamples samples.
    for (int pos = 0; pos < numSamples; pos += blockSize)
    {
        const int n = std::min (blockSize, numSamples - pos);
        const auto at = static_cast<size_t> (offset + pos);
        process (track.empty() ? nullptr : track.data() + at,
                 reference.empty() ? nullptr : reference.data() + at,
                 n);

        if (out != nullptr)
        {
            // resize keeps what earlier blocks or calls appended, so output only grows.
            out->resize (static_cast<size_t> (mainChannels));

            for (int c = 0; c < mainChannels; ++c)
            {
                auto& channel = (*out)[static_cast<size_t> (c)];
                channel.insert (channel.end(), buffer.getReadPointer (c), buffer.getReadPointer (c) + n);
            }
        }
    }
}

void setParameter (NoluProcessor& processor, const char* id, float plainValue)
{
    auto* parameter = processor.parameters.getParameter (id);
    parameter->beginChangeGesture();
    // The plain value is mapped into the 0..1 range first; for the -10..10 ms delay, 5 becomes
    // 0.75.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    parameter->endChangeGesture();
}

float parameterValue (NoluProcessor& processor, const char* id)
{
    // The raw value is in plain units, not normalised.
    return processor.parameters.getRawParameterValue (id)->load();
}

std::vector<float> whiteNoise (int numSamples, juce::int64 seed, float level)
{
    juce::Random random (seed);
    std::vector<float> signal (static_cast<size_t> (numSamples));

    // nextFloat lies in [0, 1), so each sample lies in [-level, level).
    for (auto& sample : signal)
        sample = level * (2.0f * random.nextFloat() - 1.0f);

    return signal;
}

std::vector<float> delayedCopy (const std::vector<float>& signal, double delaySamples)
{
    const auto size = signal.size();
    // The order is log2 of the size, so a size of 1024 gives order 10; other sizes would be
    // truncated to a smaller order.
    const nolu::Fft fft (static_cast<int> (std::log2 (static_cast<double> (size))));
    std::vector<std::complex<double>> spectrum (signal.begin(), signal.end());
    fft.forward (spectrum.data());

    // k starts at 1 because a delay leaves the DC bin unchanged.
    for (size_t k = 1; k < size; ++k)
    {
        const auto half = size / 2;
        // Bins above half stand for negative frequencies: with size 8, k = 6 is bin -2. This keeps
        // the conjugate pairs in step.
        const double bin =
            k <= half ? static_cast<double> (k) : static_cast<double> (k) - static_cast<double> (size);
        // With size 8, a delay of 1 and k = 1, the phase is -π/4.
        const double phase = -2.0 * std::numbers::pi * bin * delaySamples / static_cast<double> (size);

        // The Nyquist bin has no sign of its own: keep it real.
        spectrum[k] *= k == half ? std::complex<double> (std::cos (phase)) : std::polar (1.0, phase);
    }

    fft.inverse (spectrum.data());
    std::vector<float> delayed (size);
    // Only the real parts are kept; the matched phases on conjugate bins leave the imaginary parts
    // close to zero.
    std::transform (spectrum.begin(),
                    spectrum.end(),
                    delayed.begin(),
                    [] (const std::complex<double>& value) { return static_cast<float> (value.real()); });
    return delayed;
}
}

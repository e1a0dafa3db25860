#pragma once

#include <cstddef>
#include <vector>

namespace nolu
{
// Delays one or two float channels in place by a fixed base latency plus a signed, fractional
// correction, with a polarity switch. Whole-sample delays are read straight from a ring; any other
// delay goes through a 32-tap Kaiser-windowed sinc interpolator. Every change of setting is queued
// and crossfaded over 20 ms with a raised-cosine law, so the output never jumps.
//
// Only prepare() allocates. The owner serialises all calls; setTarget(), jumpTo(), reset() and
// process() run on the audio thread.
class DelayLine
{
public:
    // One way of reading the ring.
    struct Tap
    {
        int integerDelay = 0;    // whole part of the total delay, samples
        bool fractional = false; // false: a direct read integerDelay samples back
        bool invert = false;
        // Coefficient k weights the sample that is integerDelay - 15 + k samples old.
        double coeffs[32] = {};
    };

    // Sizes, clears and idles the line at correction 0, polarity normal. numChannels is clamped
    // to 1 ... 2. Allocates.
    void prepare (double newSampleRate, int newNumChannels);

    // Requests a correction (samples, relative to latency) and polarity, reached by a crossfade.
    // Only the newest request waits while a crossfade runs.
    void setTarget (double delay, bool invert) noexcept;

    // Sets correction (samples) and polarity at once, without crossfade; drops a queued change.
    void jumpTo (double delay, bool invert) noexcept;

    // Clears the audio history but keeps the setting.
    void reset() noexcept;

    // Processes numSamples samples of channelData[0 ... channelCount - 1] in place; channels beyond
    // the prepared count are left untouched.
    void process (float* const* channelData, int channelCount, int numSamples) noexcept;

private:
    double sampleRate = 48000.0;
    int maxDelay = 480; // largest correction magnitude, samples

public:
    // Base delay in samples, the latency to report to the host. Read on the message thread after
    // prepare().
    int latency = 496;

private:
    int bufferSize = 1;
    int writePos = 0;
    int numChannels = 1;
    std::vector<float> buffers[2];
    Tap current;
    Tap previous;
    double currentDelay = 0.0;
    double pendingDelay = 0.0;
    bool currentInvert = false;
    bool pendingInvert = false;
    bool pending = false;
    int rampLength = 960; // crossfade length, samples
    int rampPos = 0;      // rampLength while no crossfade runs

    void makeTap (Tap& tap, double delay, bool invert) const noexcept;
    double clampedTarget (double delay) const noexcept;
    int wrapped (int index) const noexcept;

    // Fills window[0 ... length + 30] with the channel's samples from integerDelay + 16 steps before
    // the current one on: past steps from the ring, this chunk's from input. Enough for length
    // outputs of the tap.
    void fillWindow (const Tap& tap,
                     int channel,
                     const float* input,
                     int length,
                     double* window) const noexcept;

    // The tap's output for length consecutive steps from the current one, from its window; the same
    // values a read of the ring at each step gives.
    void read (const Tap& tap, const double* window, int length, double* out) const noexcept;

    template <std::size_t numRings>
    void processChannels (float* const* channelData, int numSamples) noexcept;
};
}

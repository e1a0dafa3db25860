#pragma once

#include <atomic>

namespace nolu
{
// Smoothed correlation of the corrected track with the reference, and the gain of the corrected sum
// (corrected + reference) over the uncorrected sum (dry + reference). One-pole smoothing with a
// 0.3 s time constant; the outputs are republished after every process() call.
class Meters
{
public:
    // Sets the smoothing for the rate and clears powers and outputs. Not on the audio thread while
    // process() may run.
    void prepare (double sampleRate) noexcept;

    // Clears powers and outputs; keeps the smoothing.
    void reset() noexcept;

    // Audio thread: smooths numSamples samples of three equally long, time-aligned mono signals,
    // then publishes the outputs.
    void process (const float* corrected, const float* dry, const float* reference, int numSamples) noexcept;

private:
    double coeff = 0.0;
    double crossPower = 0.0;
    double correctedPower = 0.0;
    double referencePower = 0.0;
    double sumPower = 0.0;
    double drySumPower = 0.0;

    void publish() noexcept;

public:
    // Outputs, written by the audio thread and read by any thread without a lock.
    std::atomic<float> correlation { 0.0f }; // -1 ... 1
    std::atomic<float> sumGainDb { 0.0f };   // dB, -60 ... 60
    std::atomic<bool> active { false };      // both the corrected track and the reference carry power
};
}

#pragma once

#include "engine/Fft.h"

#include <complex>
#include <memory>
#include <vector>

namespace nolu
{
// The analysis band. Unscoped with an int base because the processor holds it in a std::atomic<int>,
// saves it as a number and offers it as combo-box item ID value + 1. Any value other than lows or
// midsHighs weighs like all.
enum Band : int
{
    all = 0,      // 30 Hz to 0.9 x Nyquist
    lows = 1,     // 30 Hz to 250 Hz
    midsHighs = 2 // 250 Hz to 0.9 x Nyquist
};

// Estimates the delay and polarity that line a track up with a reference recording of the same source:
// a band-weighted generalised cross-correlation with phase transform (GCC-PHAT, Knapp and Carter 1976)
// accumulated over Hann-windowed, half-overlapping frames, read four times interpolated within +-10 ms.
//
// Only prepare allocates; the other calls allocate nothing and take no lock. The owner serialises all
// calls: in the plug-in, prepareToPlay prepares while the analysis thread is stopped, and afterwards only
// the analysis thread touches the aligner.
class Aligner
{
public:
    struct Result
    {
        bool valid = false;        // enough useful audio and a finite, positive correlation peak
        double delaySamples = 0.0; // samples of the prepared rate; positive: the track is ahead, delay it
        bool invert = false;       // the track's polarity is opposite to the reference's
        int confidence = 0;        // 0 none, 1 medium, 2 high
        double peakRatio = 0.0;    // peak over the largest side lobe, 100 when there is none
    };

    // Sizes everything for the rate (Hz) and clears the analysis; keeps the band. Allocates.
    void prepare (double newSampleRate);

    // Starts a new analysis in the given band.
    void reset (Band newBand) noexcept;

    // Appends numSamples sample-aligned samples of both signals and analyses every frame they complete.
    // The order matters: the track first, the reference second. Needs prepare first.
    void push (const float* track, const float* reference, int numSamples) noexcept;

    // Seconds of audio accepted since the last reset: one hop per frame that passed the level gate.
    double usefulSeconds() const noexcept;

    // The estimate from everything accepted so far; touches only its own scratch, so it may be repeated.
    Result result() const noexcept;

    // The weight result gives the cross-spectrum bin at this frequency (Hz), for the current band and
    // rate: 1 inside the band, raised-cosine transitions of at most half an octave, 0 outside.
    double bandWeight (double frequency) const noexcept;

private:
    void frame() noexcept;

    double sampleRate = 48000.0;
    Band band = all;
    int frameSize = 4096;
    int fill = 0;
    int frames = 0;
    std::unique_ptr<Fft> frameFft;
    std::unique_ptr<Fft> paddedFft;
    std::vector<float> trackBuffer;
    std::vector<float> referenceBuffer;
    std::vector<float> window;
    std::vector<std::complex<double>> trackSpectrum;
    std::vector<std::complex<double>> referenceSpectrum;
    std::vector<std::complex<double>> cross;
    mutable std::vector<std::complex<double>> padded;
};
}

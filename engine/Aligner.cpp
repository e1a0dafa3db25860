#include "engine/Aligner.h"

// Generalised cross-correlation with phase transform (GCC-PHAT; Knapp and Carter, "The generalized
// correlation method for estimation of time delay", 1976). Each bin of the accumulated cross-spectrum
// keeps only its phase, so every frequency in the band votes equally and a loud low end cannot smear the
// peak. Zero-padding the weighted spectrum to four times the frame length interpolates the correlation
// to quarter samples; a parabola through the peak and its neighbours refines it further.

#include <algorithm>
#include <cmath>
#include <numbers>

namespace nolu
{
namespace
{
    // The level gate: a mean square above 1e-5 (-50 dBFS RMS) in both signals.
    constexpr double gateMeanSquare = 1e-5;

    // Half a second of useful audio is the least an estimate is made from.
    constexpr double minimumUsefulSeconds = 0.5;

    using Complex = std::complex<double>;
}

void Aligner::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    frameSize = sampleRate <= 50000.0 ? 4096 : 8192;

    const int order = frameSize == 4096 ? 12 : 13;
    frameFft = std::make_unique<Fft> (order);
    paddedFft = std::make_unique<Fft> (order + 2);

    const auto n = static_cast<std::size_t> (frameSize);
    trackBuffer.assign (n, 0.0f);
    referenceBuffer.assign (n, 0.0f);

    // Periodic Hann (denominator N), so that half-overlapping frames sum to a constant.
    window.resize (n);

    for (int i = 0; i < frameSize; ++i)
        window[static_cast<std::size_t> (i)] =
            static_cast<float> (std::cos ((i * 6.283185307179586) / frameSize) * -0.5 + 0.5);

    trackSpectrum.assign (n, Complex {});
    referenceSpectrum.assign (n, Complex {});
    cross.assign (n, Complex {});
    padded.assign (4 * n, Complex {});

    fill = 0;
    frames = 0;
}

void Aligner::reset (Band newBand) noexcept
{
    band = newBand;
    fill = 0;
    frames = 0;
    std::fill (cross.begin(), cross.end(), Complex {});
}

void Aligner::push (const float* track, const float* reference, int numSamples) noexcept
{
    const int hop = frameSize / 2;
    float* const trackFrame = trackBuffer.data();
    float* const referenceFrame = referenceBuffer.data();

    for (int done = 0; done < numSamples;)
    {
        const int take = std::min (frameSize - fill, numSamples - done);
        std::copy_n (track + done, take, trackFrame + fill);
        std::copy_n (reference + done, take, referenceFrame + fill);
        fill += take;
        done += take;

        if (fill == frameSize)
        {
            frame();

            // Keep the newer half: the next frame needs only one hop of new samples.
            std::copy_n (trackFrame + hop, hop, trackFrame);
            std::copy_n (referenceFrame + hop, hop, referenceFrame);
            fill = hop;
        }
    }
}

double Aligner::usefulSeconds() const noexcept { return ((frameSize / 2) * frames) / sampleRate; }

void Aligner::frame() noexcept
{
    const int n = frameSize;
    const float* const track = trackBuffer.data();
    const float* const reference = referenceBuffer.data();

    double trackEnergy = 0.0;
    double referenceEnergy = 0.0;

    for (int i = 0; i < n; ++i)
    {
        const auto t = static_cast<double> (track[i]);
        const auto r = static_cast<double> (reference[i]);
        trackEnergy += t * t;
        referenceEnergy += r * r;
    }

    // A NaN or infinite sample must never reach the accumulated cross-spectrum.
    if (! std::isfinite (trackEnergy) || ! std::isfinite (referenceEnergy))
        return;

    const double gate = n * gateMeanSquare;

    if (! (trackEnergy > gate && referenceEnergy > gate))
        return;

    const float* const w = window.data();
    Complex* const trackBins = trackSpectrum.data();
    Complex* const referenceBins = referenceSpectrum.data();

    for (int i = 0; i < n; ++i)
    {
        trackBins[i] = { static_cast<double> (track[i] * w[i]), 0.0 };
        referenceBins[i] = { static_cast<double> (w[i] * reference[i]), 0.0 };
    }

    frameFft->forward (trackBins);
    frameFft->forward (referenceBins);

    // Only bins 0 ... N/2 are kept: the spectra of real frames are conjugate-symmetric.
    Complex* const accumulated = cross.data();

    for (int k = 0; k <= n / 2; ++k)
        accumulated[k] += referenceBins[k] * std::conj (trackBins[k]);

    ++frames;
}

double Aligner::bandWeight (double frequency) const noexcept
{
    const double nyquist = 0.5 * sampleRate;
    const double low = band == midsHighs ? 250.0 : 30.0;
    const double high = band == lows ? 250.0 : 0.9 * nyquist;
    const double stop = std::min (nyquist, 1.4142135623730951 * high);

    if (frequency <= 0.0)
        return 0.0;

    if (frequency < low)
    {
        // Rises over the half octave below the low edge.
        const double octaves = std::log2 (frequency / low);
        const double t = octaves + octaves + 1.0;
        return t <= 0.0 ? 0.0 : 0.5 - 0.5 * std::cos (std::numbers::pi * t);
    }

    if (frequency <= high)
        return 1.0;

    // Falls over at most half an octave above the high edge, ending at Nyquist.
    if (frequency < stop)
        return 0.5 + 0.5 * std::cos (std::numbers::pi * (frequency - high) / (stop - high));

    return 0.0;
}

Aligner::Result Aligner::result() const noexcept
{
    Result estimate;

    if (usefulSeconds() < minimumUsefulSeconds)
        return estimate;

    const int n = frameSize;
    const int paddedSize = 4 * n;
    Complex* const correlation = padded.data();
    std::fill (padded.begin(), padded.end(), Complex {});

    // Phase transform, weighted by the band; DC and Nyquist stay out.
    for (int k = 1; k < n / 2; ++k)
    {
        const Complex c = cross[static_cast<std::size_t> (k)];
        const double magnitude = std::hypot (c.real(), c.imag());

        if (magnitude <= 1e-30)
            continue;

        const double weight = bandWeight (k * sampleRate / n);
        const Complex phase { c.real() / magnitude * weight, c.imag() / magnitude * weight };
        correlation[k] = phase;
        correlation[paddedSize - k] = std::conj (phase);
    }

    // Real part of entry j: the correlation at a lag of j / 4 samples; negative lags wrap to the end.
    paddedFft->inverse (correlation);

    const auto valueAt = [correlation, paddedSize] (int lag) noexcept
    { return correlation[((lag % paddedSize) + paddedSize) % paddedSize].real(); };
    const auto magnitudeAt = [valueAt] (int lag) noexcept { return std::abs (valueAt (lag)); };

    // +-10 ms in quarter samples.
    const int limit = 4 * static_cast<int> (std::lround (sampleRate * 0.01));

    // The first of equal maxima wins: the most negative lag.
    double best = -1.0;
    int bestLag = 0;

    for (int lag = -limit; lag <= limit; ++lag)
    {
        const double value = magnitudeAt (lag);

        if (value > best)
        {
            best = value;
            bestLag = lag;
        }
    }

    // A parabola through the peak and its neighbours, which may lie just outside the limit.
    const double left = magnitudeAt (bestLag - 1);
    const double right = magnitudeAt (bestLag + 1);
    const double den = (left - 2.0 * best) + right;
    const double frac = std::abs (den) <= 1e-30 ? 0.0 : std::clamp (0.5 * (left - right) / den, -0.5, 0.5);

    // The main lobe runs downhill from the peak on both sides.
    int lo = bestLag;

    while (lo > -limit && magnitudeAt (lo) > magnitudeAt (lo - 1))
        --lo;

    int hi = bestLag;

    while (hi < limit && magnitudeAt (hi) > magnitudeAt (hi + 1))
        ++hi;

    double side = 0.0;

    for (int lag = -limit; lag <= limit; ++lag)
        if (lag < lo || lag > hi)
            side = std::max (side, magnitudeAt (lag));

    if (! std::isfinite (best) || ! (best > 0.0))
        return estimate;

    estimate.valid = true;
    estimate.delaySamples = (frac + bestLag) * 0.25;
    estimate.invert = valueAt (bestLag) < 0.0;
    estimate.peakRatio = side > 0.0 ? best / side : 100.0;

    // A peak within one sample of the limit may be the flank of one beyond it.
    if (std::abs (bestLag) >= limit - 4)
        estimate.confidence = 0;
    else if (estimate.peakRatio >= 3.0)
        estimate.confidence = 2;
    else if (estimate.peakRatio >= 1.8)
        estimate.confidence = 1;

    return estimate;
}
}

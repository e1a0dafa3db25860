// Fractional delay by a 32-tap windowed-sinc interpolator: the ideal band-limited interpolator
// sin(pi x) / (pi x) truncated by a Kaiser window (beta 8, half-width 16 samples), with the modified
// Bessel function I0 summed from its power series. Coefficients are normalised to unity gain at 0 Hz.
#include "engine/DelayLine.h"

#include <algorithm>
#include <cmath>

namespace nolu
{
namespace
{
    constexpr double pi = 3.141592653589793;
    constexpr int numTaps = 32;
    // I0(8), so that the window is 1 at its centre.
    constexpr double kaiserNorm = 427.56411572180474;

    double besselI0 (double a) noexcept
    {
        double term = 1.0;
        double sum = 1.0;

        for (int m = 1; m < 40; ++m)
        {
            const double q = a / (2.0 * m);
            term *= q * q;
            sum += term;
        }

        return sum;
    }

    bool isFinite (float x) noexcept { return std::isfinite (x); }

    // The sample at the ring position, or 0 for a non-finite input.
    float sanitised (float x) noexcept { return isFinite (x) ? x : 0.0f; }

    // The 32-tap dot products of numRings rings (one per channel), each summed in tap order; the
    // rings are read backwards from index start, wrapping from 0 to size - 1. The channels are
    // accumulated side by side so that their dependency chains overlap, and the loop is split where
    // it wraps so that no tap needs a modulo.
    template <std::size_t numRings>
    void interpolate (const double* coeffs,
                      const float* const* rings,
                      int start,
                      int size,
                      double* out) noexcept
    {
        double sums[numRings] = {};
        const int firstRun = std::min (numTaps, start + 1);
        int k = 0;

        for (; k < firstRun; ++k)
            for (std::size_t c = 0; c < numRings; ++c)
                sums[c] += coeffs[k] * static_cast<double> (rings[c][start - k]);

        for (; k < numTaps; ++k)
            for (std::size_t c = 0; c < numRings; ++c)
                sums[c] += coeffs[k] * static_cast<double> (rings[c][start - k + size]);

        for (std::size_t c = 0; c < numRings; ++c)
            out[c] = sums[c];
    }
}

void DelayLine::prepare (double newSampleRate, int newNumChannels)
{
    sampleRate = newSampleRate;
    numChannels = std::clamp (newNumChannels, 1, 2);
    maxDelay = static_cast<int> (std::lround (sampleRate * 0.01));
    latency = maxDelay + 16;
    bufferSize = 2 * maxDelay + 34;

    for (auto& ring : buffers)
        ring.assign (static_cast<std::size_t> (bufferSize), 0.0f);

    const auto ramp = static_cast<int> (std::lround (sampleRate * 0.02));
    rampLength = ramp < 2 ? 1 : ramp;

    writePos = 0;
    currentDelay = pendingDelay = 0.0;
    currentInvert = pendingInvert = pending = false;
    makeTap (current, 0.0, false);
    rampPos = rampLength;
}

double DelayLine::clampedTarget (double delay) const noexcept
{
    if (! std::isfinite (delay))
        return 0.0;

    return std::clamp (delay, static_cast<double> (-maxDelay), static_cast<double> (maxDelay));
}

void DelayLine::setTarget (double delay, bool invert) noexcept
{
    delay = clampedTarget (delay);

    const double lastDelay = pending ? pendingDelay : currentDelay;
    const bool lastInvert = pending ? pendingInvert : currentInvert;

    if (delay == lastDelay && invert == lastInvert)
        return;

    pendingDelay = delay;
    pendingInvert = invert;
    pending = true;
}

void DelayLine::jumpTo (double delay, bool invert) noexcept
{
    delay = clampedTarget (delay);
    currentDelay = delay;
    currentInvert = invert;
    makeTap (current, delay, invert);
    pending = false;
    rampPos = rampLength;
}

void DelayLine::reset() noexcept
{
    for (auto& ring : buffers)
        std::fill (ring.begin(), ring.end(), 0.0f);

    writePos = 0;
    makeTap (current, currentDelay, currentInvert);
    pending = false;
    rampPos = rampLength;
}

void DelayLine::makeTap (Tap& tap, double delay, bool invert) const noexcept
{
    const double d = static_cast<double> (latency) + delay;
    double i = std::floor (d);
    double f = d - i;

    // A fraction within 1e-9 below the next whole sample snaps up to it.
    if (f > 0.999999999)
    {
        i += 1.0;
        f = 0.0;
    }

    tap.integerDelay = static_cast<int> (i);
    tap.invert = invert;
    tap.fractional = f > 1e-9;

    if (! tap.fractional)
        return;

    double sum = 0.0;

    for (int k = 0; k < numTaps; ++k)
    {
        const double x = (k - 15) - f;
        const double sinc = std::abs (x) < 1e-12 ? 1.0 : std::sin (x * pi) / (x * pi);
        const double t = x * 0.0625;
        const double window =
            std::abs (t) >= 1.0 ? 0.0 : besselI0 (8.0 * std::sqrt (1.0 - t * t)) / kaiserNorm;

        tap.coeffs[k] = sinc * window;
        sum += tap.coeffs[k];
    }

    for (auto& c : tap.coeffs)
        c /= sum;
}

double DelayLine::read (const Tap& tap, int channel) const noexcept
{
    double value = 0.0;
    readChannels (tap, channel, 1, &value);
    return value;
}

void DelayLine::readChannels (const Tap& tap, int firstChannel, int count, double* out) const noexcept
{
    const int base = writePos - tap.integerDelay;

    if (! tap.fractional)
    {
        const auto index = static_cast<std::size_t> (base < 0 ? base + bufferSize : base);

        for (int c = 0; c < count; ++c)
            out[c] = static_cast<double> (buffers[firstChannel + c][index]);
    }
    else
    {
        const float* rings[2] = { buffers[firstChannel].data(),
                                  buffers[count > 1 ? 1 : firstChannel].data() };
        const int start = base + 15 < 0 ? base + 15 + bufferSize : base + 15;

        if (count > 1)
            interpolate<2> (tap.coeffs, rings, start, bufferSize, out);
        else
            interpolate<1> (tap.coeffs, rings, start, bufferSize, out);
    }

    if (tap.invert)
        for (int c = 0; c < count; ++c)
            out[c] = -out[c];
}

void DelayLine::process (float* const* channelData, int channelCount, int numSamples) noexcept
{
    if (numSamples < 1)
        return;

    const int n = std::min (numChannels, channelCount);

    for (int s = 0; s < numSamples; ++s)
    {
        if (pending && rampPos >= rampLength)
        {
            previous = current;
            makeTap (current, pendingDelay, pendingInvert);
            currentDelay = pendingDelay;
            currentInvert = pendingInvert;
            pending = false;
            rampPos = 0;
        }

        for (int c = 0; c < n; ++c)
            buffers[c][static_cast<std::size_t> (writePos)] = sanitised (channelData[c][s]);

        // Both channels are read together, so their sums can run side by side.
        double now[2] = {};
        readChannels (current, 0, n, now);

        if (rampPos >= rampLength)
        {
            for (int c = 0; c < n; ++c)
                channelData[c][s] = static_cast<float> (now[c]);
        }
        else
        {
            double before[2] = {};
            readChannels (previous, 0, n, before);

            const int k = rampPos + 1;
            const double g = std::cos ((k * pi) / rampLength) * -0.5 + 0.5;

            for (int c = 0; c < n; ++c)
                channelData[c][s] = static_cast<float> (before[c] * (1.0 - g) + now[c] * g);

            rampPos = k;
        }

        if (++writePos == bufferSize)
            writePos = 0;
    }
}
}

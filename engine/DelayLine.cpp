// Fractional delay by a 32-tap windowed-sinc interpolator: the ideal band-limited interpolator
// sin(pi x) / (pi x) truncated by a Kaiser window (beta 8, half-width 16 samples), with the modified
// Bessel function I0 summed from its power series. Coefficients are normalised to unity gain at 0 Hz.
#include "engine/DelayLine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <iterator>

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

    // What the ring stores for an input sample: a NaN or infinity never enters it.
    float sanitised (float x) noexcept { return std::isfinite (x) ? x : 0.0f; }

    // Samples computed together: the interpolator then runs across consecutive outputs, which
    // keeps each output's sum in tap order while the CPU works on several sums at once.
    constexpr int chunk = 64;
    constexpr int windowLength = chunk + numTaps - 1;

    // out[j] = sum over k of coeffs[k] * window[j + 31 - k], each accumulated from 0 in tap order.
    void interpolate (const double* coeffs, const double* window, int length, double* out) noexcept
    {
        constexpr int group = 8;
        int first = 0;

        for (; first + group <= length; first += group)
        {
            double sums[group] = {};

            for (int k = 0; k < numTaps; ++k)
            {
                const double c = coeffs[k];
                const double* samples = window + first + numTaps - 1 - k;

                for (int j = 0; j < group; ++j)
                    sums[j] += c * samples[j];
            }

            std::copy (std::begin (sums), std::end (sums), out + first);
        }

        for (; first < length; ++first)
        {
            double sum = 0.0;

            for (int k = 0; k < numTaps; ++k)
                sum += coeffs[k] * window[first + numTaps - 1 - k];

            out[first] = sum;
        }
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

int DelayLine::wrapped (int index) const noexcept { return index < 0 ? index + bufferSize : index; }

void DelayLine::fillWindow (const Tap& tap,
                            int channel,
                            const float* input,
                            int length,
                            double* window) const noexcept
{
    const auto& ring = buffers[channel];
    const int count = length + numTaps - 1;
    const int past = std::min (count, tap.integerDelay + 16); // entries before the current step
    int index = wrapped (writePos - tap.integerDelay - 16);

    for (int i = 0; i < past; ++i)
    {
        window[i] = static_cast<double> (ring[static_cast<std::size_t> (index)]);

        if (++index == bufferSize)
            index = 0;
    }

    for (int i = past; i < count; ++i)
        window[i] = static_cast<double> (sanitised (input[i - past]));
}

void DelayLine::read (const Tap& tap, const double* window, int length, double* out) const noexcept
{
    if (tap.fractional)
        interpolate (tap.coeffs, window, length, out);
    else
        std::copy (window + 16, window + 16 + length, out);

    if (tap.invert)
        for (int j = 0; j < length; ++j)
            out[j] = -out[j];
}

void DelayLine::process (float* const* channelData, int channelCount, int numSamples) noexcept
{
    if (numSamples < 1)
        return;

    switch (std::min (numChannels, channelCount))
    {
        case 2:
            processChannels<2> (channelData, numSamples);
            break;
        case 1:
            processChannels<1> (channelData, numSamples);
            break;
        default:
            processChannels<0> (channelData, numSamples);
            break;
    }
}

// Works in chunks in which the taps stay the same: a queued change can only start at a chunk's
// first sample, since a chunk never runs past the end of a crossfade.
template <std::size_t numRings>
void DelayLine::processChannels (float* const* channelData, int numSamples) noexcept
{
    for (int s = 0; s < numSamples;)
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

        const bool fading = rampPos < rampLength;
        const int length = std::min ({ numSamples - s, chunk, fading ? rampLength - rampPos : chunk });

        // The windows hold the history and this chunk's input, so the rings can be written before
        // the outputs are computed, and the outputs can replace the input.
        std::array<std::array<double, chunk>, numRings> now;
        std::array<std::array<double, chunk>, numRings> before;
        double window[windowLength];

        for (std::size_t c = 0; c < numRings; ++c)
        {
            const auto ch = static_cast<int> (c);
            fillWindow (current, ch, channelData[c] + s, length, window);
            read (current, window, length, now[c].data());

            if (fading)
            {
                fillWindow (previous, ch, channelData[c] + s, length, window);
                read (previous, window, length, before[c].data());
            }
        }

        for (std::size_t c = 0; c < numRings; ++c)
            for (int j = 0; j < length; ++j)
                buffers[c][static_cast<std::size_t> ((writePos + j) % bufferSize)] =
                    sanitised (channelData[c][s + j]);

        if (! fading)
        {
            for (std::size_t c = 0; c < numRings; ++c)
                for (int j = 0; j < length; ++j)
                    channelData[c][s + j] = static_cast<float> (now[c][static_cast<std::size_t> (j)]);
        }
        else
        {
            for (int j = 0; j < length; ++j)
            {
                const int k = rampPos + 1;

                if constexpr (numRings > 0)
                {
                    const double g = std::cos ((k * pi) / rampLength) * -0.5 + 0.5;
                    const auto at = static_cast<std::size_t> (j);

                    for (std::size_t c = 0; c < numRings; ++c)
                        channelData[c][s + j] =
                            static_cast<float> (before[c][at] * (1.0 - g) + now[c][at] * g);
                }

                rampPos = k;
            }
        }

        writePos = (writePos + length) % bufferSize;
        s += length;
    }
}
}

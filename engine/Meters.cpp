/*
 * Keeps five one-pole-smoothed power sums, updated every sample: the corrected-times-reference
 * cross product, each signal's power, and the powers of the corrected and dry sums with the
 * reference. publish() turns these into the correlation and the sum gain in dB and stores them in
 * the atomics.
 */
#include "engine/Meters.h"

#include <algorithm>
#include <cmath>

namespace nolu
{
namespace
{
    // A non-finite sample counts as silence, because one NaN would otherwise stay in every
    // smoothed power for good.
    double finiteOrZero (float x) noexcept { return std::isfinite (x) ? static_cast<double> (x) : 0.0; }

    void smooth (double& power, double x, double coeff) noexcept { power = power + (x - power) * coeff; }
}

void Meters::prepare (double sampleRate) noexcept
{
    // The decay time is 0.3 s measured in samples. At 48 kHz that is 14400 samples, so coeff is
    // about 6.94e-5.
    coeff = 1.0 - std::exp (-1.0 / (sampleRate * 0.3));
    reset();
}

void Meters::reset() noexcept
{
    crossPower = correctedPower = referencePower = sumPower = drySumPower = 0.0;
    publish();
}

void Meters::process (const float* corrected,
                      const float* dry,
                      const float* reference,
                      int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        const double a = finiteOrZero (corrected[i]);
        const double b = finiteOrZero (dry[i]);
        const double c = finiteOrZero (reference[i]);
        const double sum = a + c;
        const double drySum = b + c;

        smooth (crossPower, a * c, coeff);
        smooth (correctedPower, a * a, coeff);
        smooth (referencePower, c * c, coeff);
        smooth (sumPower, sum * sum, coeff);
        smooth (drySumPower, drySum * drySum, coeff);
    }

    publish();
}

void Meters::publish() noexcept
{
    // Below about -60 dBFS in either signal the quotients mean nothing: read inactive instead.
    if (correctedPower > 1e-6 && referencePower > 1e-6)
    {
        // The 1e-20 terms keep the log finite when either sum is silent. For example, if corrected
        // equals the reference while dry is uncorrelated with the same power, the ratio is 4P /
        // 2P, which gives about +3 dB.
        const double ratioDb = 10.0 * std::log10 ((sumPower + 1e-20) / (drySumPower + 1e-20));

        active.store (true);
        correlation.store (static_cast<float> (crossPower / std::sqrt (correctedPower * referencePower)));
        sumGainDb.store (static_cast<float> (std::max (std::min (ratioDb, 60.0), -60.0)));
    }
    else
    {
        active.store (false);
        correlation.store (0.0f);
        sumGainDb.store (0.0f);
    }
}
}

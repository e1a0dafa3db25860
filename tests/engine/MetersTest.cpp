/*
 * Checks nolu::Meters, which reads three sample streams (corrected, dry and reference) and
 * publishes atomic active, correlation and sumGainDb readings. The tests call prepare at 48 kHz,
 * feed scaled copies of one fixed noise and compare the settled readings. Correlation is taken
 * between corrected and reference. The gain is the level of corrected plus reference against dry
 * plus reference in dB, held within ±60 dB. Other tests cover reset, the 0.3 s smoothing, a
 * zero-length process and non-finite samples.
 */
#include "engine/Meters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace
{
using Signal = std::vector<float>;

constexpr double sampleRate = 48000.0;

Signal noise (std::size_t length)
{
    // The fixed seed gives the same noise on every call, so each test's scaled copies are exactly
    // proportional.
    std::mt19937 generator (7);
    std::uniform_real_distribution<float> distribution (-0.5f, 0.5f);
    Signal signal (length);

    for (auto& x : signal)
        x = distribution (generator);

    return signal;
}

Signal scaled (const Signal& signal, float scale)
{
    Signal result (signal);

    for (auto& x : result)
        x *= scale;

    return result;
}

void feed (nolu::Meters& meters, const Signal& corrected, const Signal& dry, const Signal& reference)
{
    meters.process (corrected.data(), dry.data(), reference.data(), static_cast<int> (corrected.size()));
}

// Each signal is the reference noise times a scale; 3 s is ten time constants, so the meters have
// settled to their final readings.
struct SettledCase
{
    const char* name;
    float correctedScale;
    float dryScale;
    float referenceScale;
    bool active;
    float correlation;
    // This is the expected level of the corrected-plus-reference sum against the
    // dry-plus-reference sum, in dB.
    float sumGainDb;
};

class MetersSettle : public testing::TestWithParam<SettledCase>
{
};
} // namespace

TEST_P (MetersSettle, ReadsTheSteadyRelation)
{
    const auto& c = GetParam();
    // This is 144000 samples, fed in one process call.
    const auto source = noise (static_cast<std::size_t> (3.0 * sampleRate));

    nolu::Meters meters;
    meters.prepare (sampleRate);
    feed (meters,
          scaled (source, c.correctedScale),
          scaled (source, c.dryScale),
          scaled (source, c.referenceScale));

    EXPECT_EQ (meters.active.load(), c.active);
    EXPECT_NEAR (meters.correlation.load(), c.correlation, 1e-5);
    EXPECT_NEAR (meters.sumGainDb.load(), c.sumGainDb, 1e-3);
}

// In halfLevel the corrected sum is 1.5 times the reference and the dry sum 1 times, so the gain
// is 20·log10 1.5 = 3.5218 dB. A corrected sum that cancels exactly reads -60 dB, and two
// cancelling sums read 0.
INSTANTIATE_TEST_SUITE_P (
    Relations,
    MetersSettle,
    testing::Values (SettledCase { "identical", 1.0f, 1.0f, 1.0f, true, 1.0f, 0.0f },
                     SettledCase { "correctedInverted", -1.0f, 1.0f, 1.0f, true, -1.0f, -60.0f },
                     SettledCase { "polarityFixed", 1.0f, -1.0f, 1.0f, true, 1.0f, 60.0f },
                     SettledCase { "bothSumsSilent", -1.0f, -1.0f, 1.0f, true, -1.0f, 0.0f },
                     SettledCase { "drySumBarelyAudible", -1.0f, -0.999999f, 1.0f, true, -1.0f, -60.0f },
                     SettledCase { "halfLevel", 0.5f, 0.0f, 1.0f, true, 1.0f, 3.5218f },
                     SettledCase { "silentReference", 1.0f, 1.0f, 0.0f, false, 0.0f, 0.0f },
                     SettledCase { "silentCorrected", 0.0f, 1.0f, 1.0f, false, 0.0f, 0.0f },
                     SettledCase { "belowThreshold", 5e-4f, 1.0f, 1.0f, false, 0.0f, 0.0f }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (Meters, StartsAndResetsInactive)
{
    nolu::Meters meters;
    meters.prepare (sampleRate);
    EXPECT_FALSE (meters.active.load());
    EXPECT_EQ (meters.correlation.load(), 0.0f);
    EXPECT_EQ (meters.sumGainDb.load(), 0.0f);

    const auto source = noise (48000);
    // Corrected equals the reference and dry is inverted, which is enough to set active before the
    // reset.
    feed (meters, source, scaled (source, -1.0f), source);
    ASSERT_TRUE (meters.active.load());

    meters.reset();
    EXPECT_FALSE (meters.active.load());
    EXPECT_EQ (meters.correlation.load(), 0.0f);
    EXPECT_EQ (meters.sumGainDb.load(), 0.0f);

    // The powers are cleared too, not just the outputs.
    meters.process (nullptr, nullptr, nullptr, 0);
    EXPECT_FALSE (meters.active.load());
}

// With the reference long settled, the correlation of a corrected track that steps in from silence
// is sqrt of its smoothed power's fraction of the final value: 1 - 1/e after one time constant.
TEST (Meters, SmoothsWithAThreeTenthsOfASecondTimeConstant)
{
    // That is 144000 samples to settle and 14400 samples for one time constant.
    const auto settleLength = static_cast<std::size_t> (3.0 * sampleRate);
    const auto timeConstant = static_cast<std::size_t> (0.3 * sampleRate);

    nolu::Meters meters;
    meters.prepare (sampleRate);
    const Signal silence (settleLength, 0.0f);
    const Signal ones (settleLength, 1.0f);
    // The reference power settles at 1 while the corrected power stays at 0.
    feed (meters, silence, silence, ones);

    const Signal stepped (timeConstant, 1.0f);
    feed (meters, stepped, stepped, stepped);

    // Squared, the correlation should be 1 - 1/e, about 0.632.
    const double fraction = std::pow (meters.correlation.load(), 2.0);
    EXPECT_NEAR (fraction, 1.0 - std::exp (-1.0), 1e-4);
}

TEST (Meters, ProcessingNoSamplesRepublishesTheOutputs)
{
    nolu::Meters meters;
    meters.prepare (sampleRate);
    const auto source = noise (24000);
    feed (meters, source, scaled (source, 0.2f), scaled (source, 0.7f));

    const float correlation = meters.correlation.load();
    const float sumGainDb = meters.sumGainDb.load();
    ASSERT_TRUE (meters.active.load());

    // These are junk values that only a republication from the kept state can replace.
    meters.active.store (false);
    meters.correlation.store (5.0f);
    meters.sumGainDb.store (5.0f);
    // This passes zero samples with valid pointers, unlike the null pointers in the reset test.
    meters.process (source.data(), source.data(), source.data(), 0);

    EXPECT_TRUE (meters.active.load());
    EXPECT_EQ (meters.correlation.load(), correlation);
    EXPECT_EQ (meters.sumGainDb.load(), sumGainDb);
}

TEST (Meters, NonFiniteSamplesCountAsZero)
{
    for (const float bad : { std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity() })
    {
        const auto source = noise (24000);
        auto corrected = source;
        auto dry = scaled (source, -0.5f);
        auto reference = scaled (source, 0.8f);
        // These twin copies hold zeros in place of the bad samples.
        auto zeroed = std::vector<Signal> { corrected, dry, reference };

        for (std::size_t i = 100; i < source.size(); i += 37)
        {
            // Because 37 leaves remainder 1 modulo 3, the hits rotate: sample 100 goes to dry, 137
            // to reference and 174 to corrected.
            auto& signal = i % 3 == 0 ? corrected : i % 3 == 1 ? dry : reference;
            signal[i] = bad;
            zeroed[i % 3][i] = 0.0f;
        }

        nolu::Meters withBad;
        nolu::Meters withZeros;
        withBad.prepare (sampleRate);
        withZeros.prepare (sampleRate);
        feed (withBad, corrected, dry, reference);
        feed (withZeros, zeroed[0], zeroed[1], zeroed[2]);

        EXPECT_EQ (withBad.active.load(), withZeros.active.load()) << bad;
        // Equality is exact: a non-finite sample must act as zero, not merely land nearby.
        EXPECT_EQ (withBad.correlation.load(), withZeros.correlation.load()) << bad;
        EXPECT_EQ (withBad.sumGainDb.load(), withZeros.sumGainDb.load()) << bad;
        EXPECT_TRUE (std::isfinite (withBad.correlation.load()));
    }
}

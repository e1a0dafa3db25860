/*
 * Tests nolu::DelayLine sample by sample by feeding impulses, steady signals and seeded noise
 * through processMono and checking where and how the output appears. At 48 kHz the expectations
 * put the fixed latency at 496 samples, the correction range at ±480 samples and the crossfade at
 * 960 samples. A direct tap with correction c therefore puts an impulse at output index 496 + c,
 * while a fractional correction shows as 32 non-zero taps that sum to one. Changes made with
 * setTarget fade over the ramp, and jumpTo switches at once. Several tests run one line against a
 * second, settled line fed the same history and require identical output.
 */
#include "engine/DelayLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace
{
using Signal = std::vector<float>;

// Runs a mono signal through the line in place, in one block, and returns it.
Signal processMono (nolu::DelayLine& line, Signal signal)
{
    // The same buffer is both input and output, so the line processes it in place.
    float* channels[] = { signal.data() };
    line.process (channels, 1, static_cast<int> (signal.size()));
    return signal;
}

Signal impulse (std::size_t length)
{
    Signal signal (length, 0.0f);
    signal.at (0) = 1.0f;
    return signal;
}

// Index of the only non-zero output sample of a direct tap, or -1 when there is none or several.
int singlePeak (const Signal& output)
{
    // -1 marks both an all-zero output and one with several non-zero samples, so silence and
    // interpolated taps give the same answer.
    int peak = -1;

    for (std::size_t i = 0; i < output.size(); ++i)
    {
        if (output[i] == 0.0f)
            continue;

        if (peak >= 0)
            return -1;

        peak = static_cast<int> (i);
    }

    return peak;
}

int nonZeroCount (const Signal& output)
{
    int count = 0;

    // The comparison is exact, so every sample a fractional tap touches is counted, however small.
    for (const float x : output)
        count += x != 0.0f ? 1 : 0;

    return count;
}

Signal noise (std::size_t length, unsigned seed = 1)
{
    // The fixed seed gives each run and each line under comparison the same input.
    std::mt19937 generator (seed);
    std::uniform_real_distribution<float> distribution (-1.0f, 1.0f);
    Signal signal (length);

    for (auto& x : signal)
        x = distribution (generator);

    return signal;
}

// The impulse response of the line after a correction has been set with jumpTo().
Signal impulseResponseAt (double correction, std::size_t length = 1200)
{
    // The default length of 1200 holds the latest tap used here: 496 + 123.001, plus the filter's
    // 16 samples after its centre.
    nolu::DelayLine line;
    line.prepare (48000.0, 1);
    line.jumpTo (correction, false);
    return processMono (line, impulse (length));
}

// In every row maxDelay is 10 ms and rampLength 20 ms in samples, and latency is maxDelay + 16
// (480 + 16 = 496 at 48 kHz).
struct RateCase
{
    double sampleRate;
    int maxDelay;
    int latency;
    int rampLength;
};

class DelayLineAtRate : public testing::TestWithParam<RateCase>
{
};
} // namespace

TEST_P (DelayLineAtRate, DelaysByLatencyWithinTheCorrectionRange)
{
    const auto [rate, maxDelay, latency, rampLength] = GetParam();
    // The length covers the latest peak, at 2 * maxDelay + 16, which is 976 at 48 kHz.
    const auto length = static_cast<std::size_t> (2 * maxDelay + 100);

    nolu::DelayLine line;
    line.prepare (rate, 1);
    EXPECT_EQ (line.latency, latency);

    const auto out = processMono (line, impulse (length));
    EXPECT_EQ (singlePeak (out), latency);
    EXPECT_EQ (out[static_cast<std::size_t> (latency)], 1.0f);

    // The two ends of the range read the oldest and the newest samples the ring may hold.
    line.jumpTo (maxDelay, false);
    // A correction of +maxDelay adds to the latency: 496 + 480 = 976 = 2 * 480 + 16.
    EXPECT_EQ (singlePeak (processMono (line, impulse (length))), 2 * maxDelay + 16);
    line.jumpTo (-maxDelay, false);
    // A correction of -maxDelay subtracts from it: 496 - 480 = 16, the earliest sample the line
    // can output.
    EXPECT_EQ (singlePeak (processMono (line, impulse (length))), 16);
}

// A polarity change on a steady signal shows the crossfade's length: the output first reaches the
// inverted value on the ramp's last sample.
TEST_P (DelayLineAtRate, CrossfadesOverTwentyMilliseconds)
{
    const auto [rate, maxDelay, latency, rampLength] = GetParam();

    nolu::DelayLine line;
    line.prepare (rate, 1);
    // Ones are fed past the latency so the output already sits steady at 1 when the polarity
    // change begins.
    processMono (line, Signal (static_cast<std::size_t> (latency + 20), 1.0f));

    line.setTarget (0.0, true);
    const auto out = processMono (line, Signal (static_cast<std::size_t> (rampLength + 10), 1.0f));

    // Index rampLength - 1 is crossfade sample k = rampLength, where the raised cosine first
    // reaches full gain; the sample before it must still lie above -1.
    EXPECT_GT (out[static_cast<std::size_t> (rampLength - 2)], -1.0f);
    EXPECT_EQ (out[static_cast<std::size_t> (rampLength - 1)], -1.0f);
    EXPECT_EQ (out.back(), -1.0f);
}

INSTANTIATE_TEST_SUITE_P (CommonRates,
                          DelayLineAtRate,
                          testing::Values (RateCase { 44100.0, 441, 457, 882 },
                                           RateCase { 48000.0, 480, 496, 960 },
                                           RateCase { 96000.0, 960, 976, 1920 }),
                          [] (const auto& testInfo)
                          { return "Rate" + std::to_string (static_cast<int> (testInfo.param.sampleRate)); });

TEST (DelayLine, HalfSampleInterpolatorIsSymmetricWithPublishedCoefficients)
{
    // Coefficient k weights the sample latency - 15 + k old: an impulse response shows each one.
    const auto out = impulseResponseAt (0.5);
    // k = 15 and k = 16 land on outputs 496 and 497, the two samples either side of a 496.5-sample
    // delay.
    const auto coeff = [&out] (int k) { return out[static_cast<std::size_t> (496 - 15 + k)]; };

    EXPECT_NEAR (coeff (15), 0.634320, 5e-7);
    EXPECT_NEAR (coeff (16), 0.634320, 5e-7);
    EXPECT_NEAR (coeff (14), -0.205336, 5e-7);
    EXPECT_NEAR (coeff (17), -0.205336, 5e-7);
    EXPECT_NEAR (coeff (0), -0.000108, 5e-7);
    EXPECT_NEAR (coeff (31), -0.000108, 5e-7);

    // Equality is exact here, so the 32 coefficients must mirror each other bit for bit.
    for (int k = 0; k < 32; ++k)
        EXPECT_EQ (coeff (k), coeff (31 - k)) << "k " << k;

    EXPECT_EQ (nonZeroCount (out), 32);
}

TEST (DelayLine, QuarterSampleInterpolatorWeightsTheNearerSampleMore)
{
    const auto out = impulseResponseAt (0.25);
    // This tap delays by 496.25 samples, so sample 496, the nearer one, gets the larger weight.
    EXPECT_NEAR (out[496], 0.899518, 5e-7);
    EXPECT_NEAR (out[497], 0.297655, 5e-7);
}

TEST (DelayLine, FractionalTapsHaveUnityGainAtZeroHertz)
{
    // The sum of an impulse response is the filter's gain at 0 Hz; negative and large corrections
    // put the filter at other integer offsets.
    for (const double correction : { 0.5, 0.25, 0.9, -3.7, 123.001 })
    {
        const auto out = impulseResponseAt (correction);
        double sum = 0.0;

        for (const float x : out)
            sum += static_cast<double> (x);

        EXPECT_NEAR (sum, 1.0, 1e-6) << "correction " << correction;
        EXPECT_EQ (nonZeroCount (out), 32) << "correction " << correction;
    }
}

// Fractions within 1e-9 of a whole sample read directly; just outside they interpolate.
TEST (DelayLine, SnapsFractionsWithinOneBillionthToWholeSamples)
{
    struct Case
    {
        double correction;
        int directPeak; // -1: interpolated
    };

    // 1 - 0.5e-9 snaps up to the next whole sample, so its peak moves to 497 rather than staying
    // at 496.
    const Case cases[] = {
        { 0.5e-9, 496 }, { -0.5e-9, 496 }, { 1.0 - 0.5e-9, 497 }, { 2e-9, -1 }, { 1.0 - 2e-9, -1 },
    };

    for (const auto& c : cases)
    {
        const auto out = impulseResponseAt (c.correction);

        if (c.directPeak >= 0)
        {
            EXPECT_EQ (singlePeak (out), c.directPeak) << "correction " << c.correction;
            EXPECT_EQ (out[static_cast<std::size_t> (c.directPeak)], 1.0f);
        }
        else
        {
            EXPECT_EQ (nonZeroCount (out), 32) << "correction " << c.correction;
        }
    }
}

TEST (DelayLine, TargetsAreClampedAndNonFiniteTargetsMeanZero)
{
    constexpr double inf = std::numeric_limits<double>::infinity();

    struct Case
    {
        double target;
        int peak;
    };

    // The clamped limits give 976 = 496 + 480 and 16 = 496 - 480. Any non-finite target gives 496,
    // the tap for zero correction.
    const Case cases[] = {
        { 480.0, 976 },
        { -480.0, 16 },
        { 1e6, 976 },
        { -1e6, 16 },
        { std::numeric_limits<double>::quiet_NaN(), 496 },
        { inf, 496 },
        { -inf, 496 },
    };

    for (const auto& c : cases)
    {
        for (const bool jump : { false, true })
        {
            nolu::DelayLine line;
            line.prepare (48000.0, 1);
            // Starting at 100 makes it visible when a target is treated as zero: if the target
            // were ignored, the peak would stay at 596.
            line.jumpTo (100.0, false);

            if (jump)
            {
                line.jumpTo (c.target, false);
            }
            else
            {
                line.setTarget (c.target, false);
                // 960 silent samples are one full 48 kHz ramp, so the change requested with
                // setTarget is complete before the impulse arrives.
                processMono (line, Signal (960, 0.0f));
            }

            EXPECT_EQ (singlePeak (processMono (line, impulse (1200))), c.peak)
                << "target " << c.target << (jump ? " by jumpTo" : " by setTarget");
        }
    }
}

class DelayLineCrossfade : public testing::Test
{
protected:
    static constexpr int rampLength = 960;

    void SetUp() override
    {
        line.prepare (48000.0, 1);
        // 600 ones exceed the 496-sample latency, so each test starts from a steady output of 1.
        processMono (line, steady (600));
    }

    static Signal steady (int length) { return Signal (static_cast<std::size_t> (length), 1.0f); }

    // The raised-cosine gain of the new tap on crossfade sample k (1 ... rampLength).
    static double gain (int k) { return 0.5 - 0.5 * std::cos (k * std::numbers::pi / rampLength); }

    nolu::DelayLine line;
};

TEST_F (DelayLineCrossfade, PolarityAloneFadesThroughZero)
{
    line.setTarget (0.0, true);
    const auto out = processMono (line, steady (rampLength));

    // On ones, the old tap weighted by 1 - g plus the new inverted tap weighted by -g gives 1 - 2
    // g(1).
    EXPECT_NEAR (out[0], 1.0 - 2.0 * gain (1), 1e-7);
    EXPECT_NEAR (out[rampLength / 2 - 1], 0.0, 1e-7);
    EXPECT_EQ (out[rampLength - 1], -1.0f);

    // The output must fall strictly on every sample of the ramp, without any plateau or overshoot.
    for (std::size_t i = 1; i < out.size(); ++i)
        EXPECT_LT (out[i], out[i - 1]) << "sample " << i;
}

TEST_F (DelayLineCrossfade, RequestDuringACrossfadeStartsOnTheSampleAfterIt)
{
    line.setTarget (0.0, true);
    // The second request arrives 100 samples into the first fade, and it must wait until that fade
    // has run its 960 samples.
    auto out = processMono (line, steady (100));
    line.setTarget (0.0, false);
    const auto rest = processMono (line, steady (2 * rampLength));
    out.insert (out.end(), rest.begin(), rest.end());

    EXPECT_EQ (out[rampLength - 1], -1.0f);
    // out[960] is sample k = 1 of the second fade, which runs from -1 back to +1.
    EXPECT_NEAR (out[rampLength], -1.0 + 2.0 * gain (1), 1e-7);
    EXPECT_EQ (out[2 * rampLength - 1], 1.0f);
}

// Only the newest request waits: one back to the running setting, made while another change is
// queued, ends in a fade between identical taps that leaves the output as it is.
TEST_F (DelayLineCrossfade, NewestQueuedRequestReplacesTheOlder)
{
    struct Queued
    {
        double delay;
        bool invert;
    };

    for (const auto& queued : { Queued { 0.0, false }, Queued { 12.5, true } })
    {
        nolu::DelayLine fading;
        fading.prepare (48000.0, 1);
        nolu::DelayLine settled;
        settled.prepare (48000.0, 1);
        // The settled line inverts from its first sample with no fade, which is the state the
        // fading line should end in.
        settled.jumpTo (0.0, true);

        const auto input = noise (3 * rampLength);
        const Signal head (input.begin(), input.begin() + 100);
        const Signal tail (input.begin() + 100, input.end());

        fading.setTarget (0.0, true);
        auto out = processMono (fading, head);
        fading.setTarget (queued.delay, queued.invert);
        // This request replaces the queued one. It equals the running target, so the fade that
        // follows is between identical taps.
        fading.setTarget (0.0, true);
        const auto rest = processMono (fading, tail);
        out.insert (out.end(), rest.begin(), rest.end());

        const auto expected = processMono (settled, input);

        // The comparison starts at the end of the first ramp; before that the fading line is still
        // mid-fade.
        for (std::size_t i = rampLength - 1; i < out.size(); ++i)
            ASSERT_NEAR (out[i], expected[i], 1e-6) << "queued " << queued.delay << ", sample " << i;
    }
}

TEST_F (DelayLineCrossfade, UnchangedTargetEveryBlockLeavesTheOutputAlone)
{
    const auto input = noise (4096);
    nolu::DelayLine untouched;
    untouched.prepare (48000.0, 1);
    processMono (untouched, steady (600));

    Signal out;

    for (std::size_t start = 0; start < input.size(); start += 256)
    {
        // Asking for the current setting again on every block must never start a fade.
        line.setTarget (0.0, false);
        const auto block = processMono (line,
                                        Signal (input.begin() + static_cast<long> (start),
                                                input.begin() + static_cast<long> (start + 256)));
        out.insert (out.end(), block.begin(), block.end());
    }

    // The untouched line got the same 600 ones of history, so any fade would make the two outputs
    // differ.
    EXPECT_EQ (out, processMono (untouched, input));
}

TEST_F (DelayLineCrossfade, EndsOnTheNewTapAlone)
{
    const auto input = noise (3000);
    nolu::DelayLine settled;
    settled.prepare (48000.0, 1);
    processMono (settled, steady (600));
    // The settled line gets the fixture's history and then switches at once to the correction that
    // the fixture line fades to.
    settled.jumpTo (-37.5, false);

    line.setTarget (-37.5, false);
    const auto fading = processMono (line, input);
    const auto reference = processMono (settled, input);

    // One sample before the ramp ends the two lines must still differ, which shows the fade really
    // ran.
    EXPECT_NE (fading[rampLength - 2], reference[rampLength - 2]);

    // The comparison is exact, so after the ramp the old tap must carry no weight at all.
    for (std::size_t i = rampLength - 1; i < input.size(); ++i)
        ASSERT_EQ (fading[i], reference[i]) << "sample " << i;
}

TEST_F (DelayLineCrossfade, JumpToEndsACrossfadeAndDropsAQueuedChange)
{
    line.setTarget (0.0, true);
    processMono (line, steady (10));
    line.setTarget (0.0, false);
    // jumpTo cuts the fade 10 samples in and drops the queued request, so the output is the
    // inverted tap at once and stays there for two ramps.
    line.jumpTo (0.0, true);

    const auto out = processMono (line, steady (2 * rampLength));

    for (std::size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ (out[i], -1.0f) << "sample " << i;
}

// The same requests at the same samples give the same output however the audio is cut into blocks.
TEST (DelayLine, OutputDoesNotDependOnTheBlockSize)
{
    const auto input = noise (6000, 3);
    struct Request
    {
        std::size_t at;
        double delay;
        bool invert;
    };

    // The second request arrives while the first one's crossfade runs.
    const Request requests[] = { { 1000, -470.3, false },
                                 { 1500, 200.0, true },
                                 { input.size(), 0.0, false } };

    // Each request is applied between blocks at a fixed sample position, so every block size
    // places it on the same sample.
    const auto run = [&] (std::size_t blockSize)
    {
        nolu::DelayLine line;
        line.prepare (48000.0, 1);
        Signal out;
        std::size_t start = 0;

        for (const auto& request : requests)
        {
            // Each step is at most the samples left before the request, so the last block before a
            // request is shortened to end exactly on it.
            for (; start < request.at; start += std::min (blockSize, request.at - start))
            {
                const auto end = std::min (request.at, start + blockSize);
                const auto block = processMono (line,
                                                Signal (input.begin() + static_cast<long> (start),
                                                        input.begin() + static_cast<long> (end)));
                out.insert (out.end(), block.begin(), block.end());
            }

            // The final request sits at input.size(), so its setTarget comes after all the audio
            // and only ends the loop.
            line.setTarget (request.delay, request.invert);
        }

        return out;
    };

    // The reference runs one block for each stretch between requests.
    const auto whole = run (input.size());

    for (const std::size_t blockSize : { 1u, 7u, 64u, 100u })
        EXPECT_EQ (run (blockSize), whole) << "block size " << blockSize;
}

TEST (DelayLine, ResetClearsTheHistoryButKeepsTheSetting)
{
    nolu::DelayLine line;
    line.prepare (48000.0, 1);
    line.jumpTo (100.0, true);
    processMono (line, noise (2000));
    line.setTarget (-20.0, false);

    line.reset();
    const auto out = processMono (line, impulse (2000));

    // 596 = 496 + 100 with the value -1: after reset only the inverted 100-sample tap from jumpTo
    // shows, and the later setTarget(-20) leaves no trace in this output.
    EXPECT_EQ (singlePeak (out), 596);
    EXPECT_EQ (out[596], -1.0f);
}

TEST (DelayLine, PrepareClampsTheChannelCount)
{
    struct Case
    {
        int requested;
        int delayed;
    };

    // Zero or negative requests give one delayed channel, and three give two.
    for (const auto& c : { Case { 0, 1 }, Case { -3, 1 }, Case { 1, 1 }, Case { 2, 2 }, Case { 3, 2 } })
    {
        nolu::DelayLine line;
        line.prepare (48000.0, c.requested);

        std::vector<Signal> signals (3, impulse (600));
        float* channels[] = { signals[0].data(), signals[1].data(), signals[2].data() };
        // Three channels are always processed. Any channel beyond the delayed count comes back
        // untouched, with its impulse still at index 0.
        line.process (channels, 3, 600);

        for (int ch = 0; ch < 3; ++ch)
            EXPECT_EQ (singlePeak (signals[static_cast<std::size_t> (ch)]), ch < c.delayed ? 496 : 0)
                << "requested " << c.requested << ", channel " << ch;
    }
}

// With fewer channels than prepared, the unused ring keeps its old content: nothing writes it.
TEST (DelayLine, ProcessingFewerChannelsLeavesTheOtherRingUnwritten)
{
    constexpr int bufferSize = 994; // ring length at 48 kHz
    nolu::DelayLine line;
    line.prepare (48000.0, 2);

    Signal left (10, 0.0f);
    Signal right = impulse (10);
    float* stereo[] = { left.data(), right.data() };
    // The impulse enters the right ring at the line's first sample.
    line.process (stereo, 2, 10);

    // This brings the total to 994 + 486 = 1480 samples, and only the left ring is written during
    // it.
    Signal mono (bufferSize + 486 - 10, 0.0f);
    float* monoChannels[] = { mono.data() };
    line.process (monoChannels, 1, static_cast<int> (mono.size()));

    // The ring position of the impulse comes round again: the stale impulse is read back.
    Signal laterLeft (20, 0.0f);
    Signal laterRight (20, 0.0f);
    float* laterStereo[] = { laterLeft.data(), laterRight.data() };
    // Right output index 10 is overall sample 1490, and 1490 - 496 = 994, one full ring length
    // after the impulse; that slot still holds the impulse.
    line.process (laterStereo, 2, 20);
    EXPECT_EQ (singlePeak (laterRight), 10);
    // The left ring has been refilled with zeros, so no sample is non-zero and singlePeak gives
    // -1.
    EXPECT_EQ (singlePeak (laterLeft), -1);
}

// Through the longest and the shortest delays, so that the samples come back both from the ring
// and within the block that wrote them.
TEST (DelayLine, NonFiniteInputIsStoredAsZero)
{
    struct Case
    {
        double correction;
        int peak; // of a direct tap; -1: interpolated
    };

    Signal input (1200, 0.0f);
    input[0] = std::numeric_limits<float>::quiet_NaN();
    input[1] = std::numeric_limits<float>::infinity();
    input[2] = -std::numeric_limits<float>::infinity();
    // Only the sample at index 3 is finite, so each direct peak is its tap plus 3: 499 = 496 + 3,
    // 979 and 19.
    input[3] = 1.0f;

    // The -479.5 tap interpolates over the newest samples, mixing the stored zeros with their
    // neighbours.
    for (const auto& c : { Case { 0.0, 499 }, Case { 480.0, 979 }, Case { -480.0, 19 }, Case { -479.5, -1 } })
    {
        nolu::DelayLine line;
        line.prepare (48000.0, 1);
        line.jumpTo (c.correction, false);
        const auto out = processMono (line, input);

        // Every output sample must be finite, including those of the interpolated tap.
        for (const float x : out)
            ASSERT_TRUE (std::isfinite (x)) << "correction " << c.correction;

        if (c.peak >= 0)
        {
            EXPECT_EQ (singlePeak (out), c.peak) << "correction " << c.correction;
        }
    }
}

// Below 75 Hz the crossfade is one sample long: a change takes effect on the sample it starts.
TEST (DelayLine, VeryLowRateSwitchesWithinOneSample)
{
    struct Case
    {
        double sampleRate;
        float firstSample;
    };

    // At 100 Hz the 20 ms ramp is 2 samples long, so its first sample has gain 0.5 and gives 1 - 2
    // × 0.5 = 0. At 70 Hz the one-sample ramp gives -1 at once.
    for (const auto& c : { Case { 70.0, -1.0f }, Case { 100.0, 0.0f } })
    {
        nolu::DelayLine line;
        line.prepare (c.sampleRate, 1);
        processMono (line, Signal (50, 1.0f));
        line.setTarget (0.0, true);

        const auto out = processMono (line, Signal (5, 1.0f));
        EXPECT_NEAR (out[0], c.firstSample, 1e-7) << "rate " << c.sampleRate;
        // By sample 4 either ramp has finished.
        EXPECT_EQ (out[4], -1.0f) << "rate " << c.sampleRate;
    }
}

// A band-limited signal comes out as the same signal delayed by the exact fractional amount.
TEST (DelayLine, FractionalDelayOfABandLimitedSignalIsAccurate)
{
    struct Case
    {
        double frequency;
        double correction;
    };

    const Case cases[] = {
        { 100.0, 0.5 },
        { 1000.0, 3.3 },
        { 5000.0, -123.71 },
        { 15000.0, 7.125 },
    };

    for (const auto& c : cases)
    {
        const double omega = 2.0 * std::numbers::pi * c.frequency / 48000.0;
        Signal input (4000);

        for (std::size_t t = 0; t < input.size(); ++t)
            input[t] = static_cast<float> (std::sin (omega * static_cast<double> (t)));

        // The expected delay is the latency plus the correction, e.g. 496 - 123.71 = 372.29
        // samples.
        const double totalDelay = 496.0 + c.correction;
        nolu::DelayLine line;
        line.prepare (48000.0, 1);
        line.jumpTo (c.correction, false);
        const auto delayed = processMono (line, input);
        double worst = 0.0;

        // Checking starts at 1200, past the last output that can still read the ring's initial
        // zeros (496 + 7.125 plus the filter's 16 later samples). Only the steady sinusoid is
        // measured.
        for (std::size_t t = 1200; t < delayed.size(); ++t)
        {
            const double expected = std::sin (omega * (static_cast<double> (t) - totalDelay));
            worst = std::max (worst, std::abs (static_cast<double> (delayed[t]) - expected));
        }

        // The 1e-4 bound must hold for every case, up to 15 kHz at a 48 kHz rate.
        EXPECT_LT (worst, 1e-4) << c.frequency << " Hz, correction " << c.correction;
    }
}

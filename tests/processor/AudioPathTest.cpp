/*
 * Tests the processor's audio path by driving it through the HostedProcessor harness, which feeds
 * track and reference samples block by block and collects the main-channel output. Small helpers
 * give the expected base latency, a unit impulse and the index of the loudest sample, so that a
 * correction shows up as where an impulse lands. Parameterised suites cover every pairing of main
 * layout, sidechain layout and correction or bypass case. The remaining tests check that chunking
 * leaves the output unchanged, that listen adds the reference after metering, that non-finite
 * input is contained, that the reference-present hold times out correctly, and how crossfades,
 * re-preparation, reset and host bypass behave.
 */
#include "ProcessorHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>

using nolu::test::HostedProcessor;
using nolu::test::setParameter;
using nolu::test::Sidechain;
using Channels = std::vector<std::vector<float>>;

namespace
{
// Ten milliseconds rounded to whole samples, plus a constant 16: 48000 Hz gives 480 + 16 = 496,
// 44100 Hz gives 441 + 16 = 457, and 96000 Hz gives 960 + 16 = 976.
int expectedLatency (double sampleRate) { return static_cast<int> (std::lround (0.01 * sampleRate)) + 16; }

// Writes a single 1.0 at index 0, so length must be at least one.
std::vector<float> impulse (int length)
{
    std::vector<float> signal (static_cast<size_t> (length), 0.0f);
    signal[0] = 1.0f;
    return signal;
}

// Index of the sample of largest magnitude.
size_t peakIndex (const std::vector<float>& signal)
{
    // Because the comparison is strict, a tie keeps the earlier index, and an empty signal yields
    // 0.
    size_t best = 0;

    for (size_t i = 1; i < signal.size(); ++i)
        if (std::abs (signal[i]) > std::abs (signal[best]))
            best = i;

    return best;
}

// Disabled, mono and stereo, so the combined suites run every reference layout against each main
// layout.
const Sidechain allSidechains[] = { Sidechain::disabled, Sidechain::mono, Sidechain::stereo };
}

class ProcessorLatency : public testing::TestWithParam<double>
{
};

TEST_P (ProcessorLatency, IsZeroUntilPreparedThenTheDelayLinesBaseLatency)
{
    NoluProcessor processor;
    // Before prepareToPlay there is no sample rate, so no latency is reported.
    EXPECT_EQ (processor.getLatencySamples(), 0);

    processor.prepareToPlay (GetParam(), 512);
    EXPECT_EQ (processor.getLatencySamples(), expectedLatency (GetParam()));
    EXPECT_EQ (processor.sampleRate.load(), GetParam());
}

INSTANTIATE_TEST_SUITE_P (Rates, ProcessorLatency, testing::Values (44100.0, 48000.0, 96000.0));

//==============================================================================
struct Correction
{
    const char* name;
    float delayMs;
    bool polarity;
    // When set, the expected output ignores both delay and polarity, as the last case in the table
    // shows.
    bool original;
    int shiftSamples; // at 48000 Hz, relative to the latency
    // Expected value at the peak: -1 when polarity inverts the impulse, otherwise +1.
    float sign;

    friend void PrintTo (const Correction& c, std::ostream* os) { *os << c.name; }
};

class ProcessorCorrection : public testing::TestWithParam<std::tuple<int, Sidechain, Correction>>
{
};

TEST_P (ProcessorCorrection, MovesAnImpulseOnEveryMainChannel)
{
    const auto [mainChannels, sidechain, correction] = GetParam();
    // Preparing again below, after the parameters are set, is what makes them apply with no
    // crossfade.
    HostedProcessor host (mainChannels, sidechain, 48000.0, 256);
    setParameter (host.processor, "delay", correction.delayMs);
    setParameter (host.processor, "polarity", correction.polarity ? 1.0f : 0.0f);
    setParameter (host.processor, "original", correction.original ? 1.0f : 0.0f);
    // Parameters set before a preparation apply at once, without a crossfade.
    host.prepare (48000.0, 256);

    Channels out;
    // Streams 2048 samples in 256-sample blocks with an empty reference, collecting one output
    // vector per main channel.
    host.stream (impulse (2048), {}, 0, 2048, 256, &out);

    // For DelayedOneMs the peak is at 496 + 48 = 544; for AdvancedTwoMs it is at 496 - 96 = 400,
    // so a negative delay moves the peak earlier but still inside the latency window.
    const auto expectedAt = static_cast<size_t> (expectedLatency (48000.0) + correction.shiftSamples);

    for (const auto& channel : out)
    {
        EXPECT_EQ (peakIndex (channel), expectedAt);
        // The peak must also keep unit magnitude, so the delay moves the impulse without smearing
        // or scaling it.
        EXPECT_NEAR (channel[expectedAt], correction.sign, 1e-6);
    }
}

namespace
{
const Correction corrections[] = {
    { "None", 0.0f, false, false, 0, 1.0f },
    { "DelayedOneMs", 1.0f, false, false, 48, 1.0f },
    { "AdvancedTwoMs", -2.0f, false, false, -96, 1.0f },
    { "Inverted", 1.0f, true, false, 48, -1.0f },
    { "OriginalBypassesTheCorrection", 1.0f, true, true, 0, 1.0f },
};

// Produces names such as "StereoSidechain2Inverted" from the main channel count, the sidechain
// channel count and the case name.
std::string correctionCaseName (const testing::TestParamInfo<ProcessorCorrection::ParamType>& testCase)
{
    const auto& [mainChannels, sidechain, correction] = testCase.param;
    return (mainChannels == 1 ? std::string ("Mono") : "Stereo") + "Sidechain" +
           std::to_string (nolu::test::channelCount (sidechain)) + correction.name;
}
}

INSTANTIATE_TEST_SUITE_P (Layouts,
                          ProcessorCorrection,
                          testing::Combine (testing::Values (1, 2),
                                            testing::ValuesIn (allSidechains),
                                            testing::ValuesIn (corrections)),
                          correctionCaseName);

//==============================================================================
namespace
{
struct Run
{
    // One vector per main channel, covering both halves of the stream.
    Channels out;
    float correlation = 0.0f;
    float sumGainDb = 0.0f;
    bool referencePresent = false;
};

// Streams noise on the track and a delayed copy on the reference through a fresh stereo instance,
// changing "delay" half-way as a user would.
Run runNoise (int preparedBlockSize, int hostBlockSize, bool listen, Sidechain sidechain = Sidechain::stereo)
{
    constexpr int length = 24000;
    const auto track = nolu::test::whiteNoise (length, 1);
    // Seed 2 makes the reference independent of the track rather than a delayed copy, which is
    // enough for comparing outputs between runs.
    const auto reference = nolu::test::whiteNoise (length, 2);

    HostedProcessor host (2, sidechain, 48000.0, preparedBlockSize);
    host.processor.listen = listen;
    setParameter (host.processor, "delay", 0.37f);

    Run run;
    host.stream (track, reference, 0, length / 2, hostBlockSize, &run.out);
    // The delay and polarity change between the two halves, so a crossfade starts partway through
    // the stream and has to come out identical however the blocks are split.
    setParameter (host.processor, "delay", -1.2f);
    setParameter (host.processor, "polarity", 1.0f);
    host.stream (track, reference, length / 2, length / 2, hostBlockSize, &run.out);

    run.correlation = host.processor.meters.correlation.load();
    run.sumGainDb = host.processor.meters.sumGainDb.load();
    run.referencePresent = host.processor.referencePresent.load();
    return run;
}
}

// Chunking by the prepared block size must not change a sample, whatever the host sends: blocks
// longer than prepared, and a preparation for zero samples (one-sample chunks).
TEST (ProcessorAudioPath, HostBlocksLongerThanPreparedGiveTheSameOutput)
{
    // Prepared for the full 1200-sample host block, so the processor never splits it; this is the
    // reference result.
    const auto expected = runNoise (1200, 1200, true);

    // With a preparation for 64 the host block is cut into 18 chunks of 64 and one of 48; with 500
    // it becomes 500, 500 and 200.
    for (const int prepared : { 0, 64, 500 })
    {
        const auto run = runNoise (prepared, 1200, true);
        // Exact float equality: any split that changes processing by even one bit fails.
        EXPECT_EQ (run.out, expected.out) << "prepared for " << prepared;
        EXPECT_EQ (run.correlation, expected.correlation);
        EXPECT_EQ (run.sumGainDb, expected.sumGainDb);
    }
}

TEST (ProcessorAudioPath, ListenAddsTheLatencyMatchedReferenceAfterTheMeters)
{
    for (const int mainChannels : { 1, 2 })
        for (const auto sidechain : allSidechains)
        {
            SCOPED_TRACE (testing::Message() << mainChannels << " main channels, sidechain "
                                             << nolu::test::channelCount (sidechain));
            constexpr int length = 4096;
            const auto track = nolu::test::whiteNoise (length, 3);
            // The reference's channels differ, so the sum must be of their mean.
            const auto reference = nolu::test::whiteNoise (length, 4);

            Channels plain, summed;
            float meterValues[2][2] = {};

            // The same layout runs twice with otherwise identical input, so the difference between
            // the two outputs is exactly what listen adds.
            for (const bool listen : { false, true })
            {
                HostedProcessor host (mainChannels, sidechain, 48000.0, 512);
                host.processor.listen = listen;
                auto& out = listen ? summed : plain;

                for (int pos = 0; pos < length; pos += 512)
                {
                    // Resized on every block because the buffer holds both the main and the
                    // reference channels.
                    host.buffer.setSize (host.mainChannels + host.referenceChannels, 512);

                    for (int c = 0; c < host.mainChannels; ++c)
                        host.buffer.copyFrom (c, 0, track.data() + pos, 512);

                    // Reference channel 1 carries half the level of channel 0, so a stereo
                    // sidechain averages to 0.75 times the noise while a mono sidechain carries it
                    // at full level.
                    for (int c = 0; c < host.referenceChannels; ++c)
                        for (int i = 0; i < 512; ++i)
                            host.buffer.setSample (host.mainChannels + c,
                                                   i,
                                                   reference[static_cast<size_t> (pos + i)] *
                                                       (c == 0 ? 1.0f : 0.5f));

                    host.processor.processBlock (host.buffer, host.midi);
                    out.resize (static_cast<size_t> (mainChannels));

                    for (int c = 0; c < mainChannels; ++c)
                        out[static_cast<size_t> (c)].insert (out[static_cast<size_t> (c)].end(),
                                                             host.buffer.getReadPointer (c),
                                                             host.buffer.getReadPointer (c) + 512);
                }

                meterValues[listen ? 1 : 0][0] = host.processor.meters.correlation.load();
                meterValues[listen ? 1 : 0][1] = host.processor.meters.sumGainDb.load();
            }

            // Identical meter readings with and without listen show the reference is added after
            // the meters have read the signal.
            EXPECT_EQ (meterValues[0][0], meterValues[1][0]);
            EXPECT_EQ (meterValues[0][1], meterValues[1][1]);

            const auto latency = static_cast<size_t> (expectedLatency (48000.0));
            // The mean of the two channels: (1.0 + 0.5) / 2 = 0.75.
            const float gain = sidechain == Sidechain::stereo ? 0.75f : 1.0f;

            for (int c = 0; c < mainChannels; ++c)
                for (size_t i = 0; i < static_cast<size_t> (length); ++i)
                {
                    // The added reference is delayed by the same latency as the track, so the
                    // first 496 samples add nothing, and a disabled sidechain adds nothing at all.
                    const float expected = sidechain == Sidechain::disabled || i < latency
                                               ? 0.0f
                                               : gain * reference[i - latency];
                    ASSERT_NEAR (summed[static_cast<size_t> (c)][i] - plain[static_cast<size_t> (c)][i],
                                 expected,
                                 1e-6)
                        << "channel " << c << " sample " << i;
                }
        }
}

TEST (ProcessorAudioPath, NonFiniteInputGivesFiniteOutput)
{
    auto track = nolu::test::whiteNoise (8192, 5);
    auto reference = nolu::test::whiteNoise (8192, 6);

    // Every 997 samples from index 100; the last start, 8076, keeps i + 3 = 8079 inside the 8192
    // samples.
    for (size_t i = 100; i < track.size(); i += 997)
    {
        // The track carries NaN and +inf, and the reference carries -inf and NaN in the next two
        // samples, so both inputs and both kinds of value are exercised.
        track[i] = std::numeric_limits<float>::quiet_NaN();
        track[i + 1] = std::numeric_limits<float>::infinity();
        reference[i + 2] = -std::numeric_limits<float>::infinity();
        reference[i + 3] = std::numeric_limits<float>::quiet_NaN();
    }

    for (const int mainChannels : { 1, 2 })
    {
        HostedProcessor host (mainChannels, Sidechain::stereo, 48000.0, 512);
        // With listen on, the reference reaches the output too, so its non-finite samples are
        // tested on the output as well as in the meters.
        host.processor.listen = true;
        setParameter (host.processor, "delay", 0.31f);
        Channels out;
        host.stream (track, reference, 0, 8192, 512, &out);

        for (const auto& channel : out)
            for (const float sample : channel)
                ASSERT_TRUE (std::isfinite (sample));

        EXPECT_TRUE (std::isfinite (host.processor.meters.correlation.load()));
        EXPECT_TRUE (std::isfinite (host.processor.meters.sumGainDb.load()));
    }
}

//==============================================================================
class ReferenceHold : public testing::Test
{
protected:
    // Runs one 512-sample block whose reference channels hold the given constant values.
    void block (float left, float right)
    {
        // Channels 2 and 3 are the stereo reference; the main channels stay cleared to zero.
        const std::vector<float> l (512, left), r (512, right);
        host.buffer.setSize (4, 512);
        host.buffer.clear();
        host.buffer.copyFrom (2, 0, l.data(), 512);
        host.buffer.copyFrom (3, 0, r.data(), 512);
        host.processor.processBlock (host.buffer, host.midi);
    }

    // Silent blocks until referencePresent drops; returns how many it took (bounded).
    int silentBlocksUntilAbsent()
    {
        // Capped at 999 blocks; -1 means the flag never dropped.
        for (int blocks = 1; blocks < 1000; ++blocks)
        {
            block (0.0f, 0.0f);

            if (! host.processor.referencePresent)
                return blocks;
        }

        return -1;
    }

    HostedProcessor host { 2, Sidechain::stereo, 48000.0, 512 };
};

TEST_F (ReferenceHold, LastsTwoSecondsCountedInWholeChunks)
{
    // A peak of 0.5 on both channels arms the hold.
    block (0.5f, 0.5f);
    EXPECT_TRUE (host.processor.referencePresent);

    // 96000 samples of hold: true after 187 silent blocks (256 left), false after the 188th.
    EXPECT_EQ (silentBlocksUntilAbsent(), 188);
}

TEST_F (ReferenceHold, APeakOfExactlyTheThresholdDoesNotRearmIt)
{
    block (0.5f, 0.5f);
    block (0.001f, 0.001f);
    // The 0.001 block leaves the hold counting rather than restarting it, and it counts as one of
    // the silent blocks, so one fewer all-zero block is needed: 187 rather than 188.
    EXPECT_EQ (silentBlocksUntilAbsent(), 187);
}

TEST_F (ReferenceHold, QuietOrCancellingReferencesNeverArmIt)
{
    block (0.001f, 0.001f);
    EXPECT_FALSE (host.processor.referencePresent);
    // Opposite channels that sum to zero do not arm the hold, nor does a level as low as 0.001 or
    // an infinite one.
    block (0.5f, -0.5f);
    EXPECT_FALSE (host.processor.referencePresent);
    block (std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity());
    EXPECT_FALSE (host.processor.referencePresent);
}

TEST_F (ReferenceHold, ASidechainThatDisappearsEndsItAtOnce)
{
    host.processor.listen = true;
    block (0.5f, 0.5f);
    ASSERT_TRUE (host.processor.referencePresent);

    // Disabling bus 1 removes the sidechain, and setting referenceChannels to 0 makes the harness
    // build a buffer with main channels only.
    ASSERT_TRUE (host.processor.getBus (true, 1)->enable (false));
    const auto track = nolu::test::whiteNoise (512, 7);
    host.referenceChannels = 0;
    host.process (track.data(), nullptr, 512);
    EXPECT_FALSE (host.processor.referencePresent);

    // With no reference there is nothing to add: the output is the plain corrected track.
    HostedProcessor plain (2, Sidechain::disabled, 48000.0, 512);
    // A silent block first, so that this instance has the same history as the one under test,
    // whose only earlier block had silent main channels.
    plain.process (nullptr, nullptr, 512);
    plain.process (track.data(), nullptr, 512);
    for (int i = 0; i < 512; ++i)
        ASSERT_EQ (host.buffer.getSample (0, i), plain.buffer.getSample (0, i));

    // A zero-length block still publishes the verdict; the hold itself is still running.
    ASSERT_TRUE (host.processor.getBus (true, 1)->enable (true));
    host.referenceChannels = 2;
    host.process (nullptr, nullptr, 0);
    EXPECT_TRUE (host.processor.referencePresent);
}

//==============================================================================
TEST (ProcessorAudioPath, ParameterChangeIsCrossfadedFromTheNextBlock)
{
    HostedProcessor host (1, Sidechain::disabled, 48000.0, 512);
    // 4096 steady samples are well past the 496-sample latency, so the output settles at exactly 1
    // before the change.
    const std::vector<float> ones (48000, 1.0f);
    host.stream (ones, {}, 0, 4096, 512);
    setParameter (host.processor, "polarity", 1.0f);

    Channels out;
    host.stream (ones, {}, 0, 2048, 512, &out);
    const auto& y = out[0];

    // 960-sample raised-cosine crossfade from +1 to -1, starting with the first sample of the block.
    EXPECT_GT (y[0], 0.99f);
    // 960 samples is 20 ms at 48000 Hz; the fade is halfway at 479.5, so y[479] sits near zero.
    EXPECT_NEAR (y[479], 0.0f, 0.01f);
    EXPECT_LT (y[478], y[0]);
    // The fade is finished by the 960th sample, and the output then holds at exactly -1.
    EXPECT_NEAR (y[959], -1.0f, 1e-6);
    EXPECT_NEAR (y[2047], -1.0f, 1e-6);
}

TEST (ProcessorAudioPath, NewSampleRateWithoutReleaseResources)
{
    HostedProcessor host (2, Sidechain::stereo, 44100.0, 512);
    setParameter (host.processor, "delay", 1.0f);
    host.stream (nolu::test::whiteNoise (4096, 8), {}, 0, 4096, 512);

    // The preparation changes rate and block size without a releaseResources call in between.
    host.prepare (96000.0, 480);
    EXPECT_EQ (host.processor.getLatencySamples(), expectedLatency (96000.0));

    // The new preparation starts silent and on the current setting (1 ms = 96 samples).
    Channels out;
    host.stream (impulse (4096), {}, 0, 4096, 480, &out);
    // 976 samples of latency plus 96 samples of delay puts the peak at 1072.
    EXPECT_EQ (peakIndex (out[0]), static_cast<size_t> (expectedLatency (96000.0) + 96));

    // releaseResources keeps the preparation.
    host.processor.releaseResources();
    Channels again;
    host.stream (impulse (4096), {}, 0, 4096, 480, &again);
    EXPECT_EQ (peakIndex (again[0]), static_cast<size_t> (expectedLatency (96000.0) + 96));
}

TEST (ProcessorAudioPath, ResetFlushesTheHistory)
{
    HostedProcessor host (2, Sidechain::stereo, 48000.0, 512);
    const auto noise = nolu::test::whiteNoise (4096, 9);
    host.stream (noise, noise, 0, 4096, 512);
    // Reset clears the meters as well as the audio history.
    host.processor.reset();
    EXPECT_FALSE (host.processor.meters.active.load());

    host.process (nullptr, nullptr, 512);
    // Any noise left in the 496-sample latency line would appear in this silent block, so zero
    // output proves the history was flushed.
    EXPECT_EQ (host.buffer.getMagnitude (0, 0, 512), 0.0f);
}

//==============================================================================
// A reference that is the track inverted: once the polarity is corrected, the corrected track matches
// the reference and the corrected sum doubles, while the uncorrected sum cancels to silence.
TEST (ProcessorMeters, CompareTheCorrectedTrackAndTheLatencyMatchedDryTrack)
{
    constexpr int length = 48000;
    const auto track = nolu::test::whiteNoise (length, 10);
    std::vector<float> reference (track.size());
    // An exact negation, so only the polarity setting separates a sum that cancels from one that
    // doubles.
    std::transform (track.begin(), track.end(), reference.begin(), [] (float x) { return -x; });

    HostedProcessor host (2, Sidechain::stereo, 48000.0, 512);
    setParameter (host.processor, "polarity", 1.0f);
    host.prepare (48000.0, 512);
    host.stream (track, reference, 0, length, 512);

    EXPECT_GT (host.processor.meters.correlation.load(), 0.99f);
    // A corrected sum that doubles, set against an uncorrected sum that cancels to almost nothing,
    // gives a gain well above 40 dB.
    EXPECT_GT (host.processor.meters.sumGainDb.load(), 40.0f);
}

//==============================================================================
struct BypassCase
{
    const char* name;
    float delayMs;
    bool original;
    bool listen;

    friend void PrintTo (const BypassCase& c, std::ostream* os) { *os << c.name; }
};

class ProcessorBypass : public testing::TestWithParam<std::tuple<int, BypassCase>>
{
};

// The host keeps compensating the reported latency while it bypasses the plug-in: the track comes out
// after exactly that latency, uncorrected and without the reference, once the 20 ms crossfade into
// bypass has passed.
TEST_P (ProcessorBypass, PassesTheTrackWithTheReportedLatencyOnly)
{
    const auto [mainChannels, c] = GetParam();
    HostedProcessor host (mainChannels, Sidechain::stereo, 48000.0, 512);
    setParameter (host.processor, "delay", c.delayMs);
    setParameter (host.processor, "polarity", 1.0f);
    setParameter (host.processor, "original", c.original ? 1.0f : 0.0f);
    host.processor.listen = c.listen;

    constexpr int length = 8192;
    const auto noise = nolu::test::whiteNoise (length, 12);
    // The impulse is fed at 2048 samples after bypass begins, well past the 960-sample fade.
    host.stream (noise, noise, 0, 4096, 512);

    std::vector<float> track (length, 0.0f);
    track[2048] = 1.0f;
    host.bypassed = true;
    Channels out;
    host.stream (track, noise, 0, length, 512, &out);

    // For example 2048 + 496 = 2544: plain latency, with none of the case's delay.
    const auto expectedAt = static_cast<size_t> (2048 + host.processor.getLatencySamples());

    for (const auto& channel : out)
        for (size_t i = 2048; i < channel.size(); ++i)
            ASSERT_NEAR (channel[i], i == expectedAt ? 1.0f : 0.0f, 1e-6) << "sample " << i;
}

namespace
{
const BypassCase bypassCases[] = {
    { "DelayedAndInverted", 1.0f, false, false },
    { "AdvancedInvertedAndListening", -2.0f, false, true },
    { "OriginalAndListening", 1.5f, true, true },
};

std::string bypassCaseName (const testing::TestParamInfo<ProcessorBypass::ParamType>& testCase)
{
    const auto& [mainChannels, c] = testCase.param;
    // Yields names such as "MonoDelayedAndInverted".
    return (mainChannels == 1 ? std::string ("Mono") : "Stereo") + c.name;
}
}

INSTANTIATE_TEST_SUITE_P (Cases,
                          ProcessorBypass,
                          testing::Combine (testing::Values (1, 2), testing::ValuesIn (bypassCases)),
                          bypassCaseName);

// The lines keep taking the input under bypass, so what played before it is gone when it ends; then the
// correction comes back.
TEST (HostBypass, LeavingItReplaysNothingFromBeforeAndCorrectsAgain)
{
    for (const int mainChannels : { 1, 2 })
    {
        SCOPED_TRACE (testing::Message() << mainChannels << " main channels");
        HostedProcessor host (mainChannels, Sidechain::stereo, 48000.0, 512);
        setParameter (host.processor, "delay", 3.0f);
        setParameter (host.processor, "polarity", 1.0f);
        host.prepare (48000.0, 512);
        host.processor.listen = true;
        const auto noise = nolu::test::whiteNoise (4096, 13);
        host.stream (noise, noise, 0, 4096, 512);

        host.bypassed = true;
        // 2048 bypassed samples are more than the 640 samples of latency plus delay, so everything
        // that entered the lines before bypass has left them by the time it ends.
        host.stream ({}, {}, 0, 2048, 512);

        host.bypassed = false;
        std::vector<float> track (4096, 0.0f);
        track[1024] = 1.0f;
        Channels out;
        host.stream (track, {}, 0, 4096, 512, &out);

        for (const auto& channel : out)
        {
            for (size_t i = 0; i < 1024; ++i)
                ASSERT_EQ (channel[i], 0.0f) << "sample " << i;

            // 3 ms = 144 samples, inverted.
            EXPECT_EQ (peakIndex (channel),
                       static_cast<size_t> (1024 + host.processor.getLatencySamples() + 144));
            EXPECT_NEAR (channel[peakIndex (channel)], -1.0f, 1e-6);
        }
    }
}

TEST (HostBypass, LeavesTheMetersTheReferenceHoldAndARunningCaptureAlone)
{
    HostedProcessor host (2, Sidechain::stereo, 48000.0, 512);
    // With the analysis thread stopped, capture passes run only where the test calls them.
    NoluProcessorTestAccess::stopAnalysisThread (host.processor);
    const auto track = nolu::test::whiteNoise (3 * 48000, 14);
    const auto reference = nolu::test::whiteNoise (3 * 48000, 15);
    host.stream (track, reference, 0, 24000, 512);
    const float correlation = host.processor.meters.correlation;
    const float sumGainDb = host.processor.meters.sumGainDb;
    ASSERT_TRUE (host.processor.meters.active);
    ASSERT_TRUE (host.processor.referencePresent);

    NoluProcessorTestAccess::Analysis analysis;
    host.processor.startAlign();
    // This pass starts the capture, so the bypassed audio afterwards is what it would have taken.
    NoluProcessorTestAccess::analysisPass (host.processor, analysis);

    // Three seconds of a new track and reference, then three of silence: the meters, the capture and
    // the hold see none of them.
    host.bypassed = true;
    host.stream (nolu::test::whiteNoise (3 * 48000, 16), track, 0, 3 * 48000, 512);
    host.stream ({}, {}, 0, 3 * 48000, 512);
    // A progress of 0 after this pass means the capture received none of the six bypassed seconds.
    NoluProcessorTestAccess::analysisPass (host.processor, analysis);

    EXPECT_EQ (host.processor.meters.correlation.load(), correlation);
    EXPECT_EQ (host.processor.meters.sumGainDb.load(), sumGainDb);
    EXPECT_EQ (host.processor.progress.load(), 0.0f);
    EXPECT_EQ (host.processor.alignState.load(), NoluProcessor::listening);
    EXPECT_TRUE (host.processor.referencePresent);

    // The hold goes on counting from where it stood before the bypass.
    host.bypassed = false;
    // Six bypassed seconds are 288000 samples, more than the 96000-sample hold, so a flag still
    // set here shows the hold did not count through the bypass.
    host.process (nullptr, nullptr, 512);
    EXPECT_TRUE (host.processor.referencePresent);
}

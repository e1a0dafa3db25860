#include "engine/Aligner.h"
#include "engine/Fft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <ostream>
#include <random>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

namespace
{
using Result = nolu::Aligner::Result;

// One period of the test noise: 2.7 s at 96 kHz, more than the 2 useful seconds an analysis takes.
constexpr int periodOrder = 18;
constexpr std::size_t period = std::size_t { 1 } << periodOrder;

// Noise with a flat random spectrum between two frequencies. It is made in the frequency domain and is
// periodic, so a fractional delay is an exact phase shift rather than an interpolation. The same seed
// always gives the same noise; a positive delay delays it (circularly).
struct BandNoise
{
    unsigned seed = 1;
    double lowHz = 40.0;
    double highHz = 20000.0;
};

std::vector<double> makeNoise (const BandNoise& noise, double sampleRate, double delay, double rms)
{
    std::mt19937 random (noise.seed);
    std::normal_distribution<double> normal;
    std::vector<std::complex<double>> bins (period);
    double energy = 0.0;

    for (std::size_t k = 1; k < period / 2; ++k)
    {
        const std::complex<double> value { normal (random), normal (random) };
        const double frequency = static_cast<double> (k) * sampleRate / static_cast<double> (period);

        if (frequency < noise.lowHz || frequency > noise.highHz)
            continue;

        const double phase =
            -2.0 * std::numbers::pi * static_cast<double> (k) * delay / static_cast<double> (period);
        bins[k] = value * std::polar (1.0, phase);
        bins[period - k] = std::conj (bins[k]);
        energy += 2.0 * std::norm (value);
    }

    nolu::Fft (periodOrder).inverse (bins.data());

    // Parseval: the mean square is energy / period^2, whatever the delay.
    const double scale = rms * static_cast<double> (period) / std::sqrt (energy);
    std::vector<double> samples (period);

    for (std::size_t i = 0; i < period; ++i)
        samples[i] = bins[i].real() * scale;

    return samples;
}

std::vector<float> toFloat (const std::vector<double>& samples)
{
    std::vector<float> result;
    result.reserve (samples.size());

    for (const double sample : samples)
        result.push_back (static_cast<float> (sample));

    return result;
}

struct Signals
{
    std::vector<float> track;
    std::vector<float> reference;
};

constexpr double testRms = 0.1;

// Fills the analysed band up to Nyquist: the phase transform gives every bin in the band the same vote,
// so bins left empty would vote with their rounding noise and pull the estimate.
BandNoise broadband (unsigned seed, double sampleRate) { return { seed, 20.0, 0.995 * 0.5 * sampleRate }; }

// The reference is the track delayed by `delay` samples and scaled by referenceGain.
Signals delayedPair (double sampleRate, double delay, double referenceGain = 1.0)
{
    const auto noise = broadband (7u, sampleRate);
    return { toFloat (makeNoise (noise, sampleRate, 0.0, testRms)),
             toFloat (makeNoise (noise, sampleRate, delay, referenceGain * testRms)) };
}

// A square wave at Nyquist: its mean square is amplitude^2 in every frame.
std::vector<float> alternating (float amplitude, std::size_t length)
{
    std::vector<float> samples (length);

    for (std::size_t i = 0; i < length; ++i)
        samples[i] = i % 2 == 0 ? amplitude : -amplitude;

    return samples;
}

void expectSameResult (const Result& actual, const Result& expected)
{
    EXPECT_EQ (actual.valid, expected.valid);
    EXPECT_EQ (actual.delaySamples, expected.delaySamples);
    EXPECT_EQ (actual.invert, expected.invert);
    EXPECT_EQ (actual.confidence, expected.confidence);
    EXPECT_EQ (actual.peakRatio, expected.peakRatio);
}

void expectInvalid (const Result& result) { expectSameResult (result, Result {}); }

// Frame length N and hop as the aligner chooses them for a rate.
int frameSizeFor (double sampleRate) { return sampleRate <= 50000.0 ? 4096 : 8192; }

// Samples that complete exactly `frames` frames.
std::size_t samplesForFrames (double sampleRate, int frames)
{
    const int n = frameSizeFor (sampleRate);
    return static_cast<std::size_t> (n + (frames - 1) * (n / 2));
}

double secondsOfFrames (double sampleRate, int frames)
{
    return (frameSizeFor (sampleRate) / 2) * frames / sampleRate;
}

// Test names from the tables.
template <typename Case>
std::string caseName (const testing::TestParamInfo<Case>& param)
{
    return param.param.name;
}

template <typename Case>
std::string rateAndCaseName (const testing::TestParamInfo<std::tuple<double, Case>>& param)
{
    return std::get<1> (param.param).name + std::string ("At") +
           std::to_string (static_cast<int> (std::get<0> (param.param)));
}

class AlignerTest : public testing::Test
{
protected:
    void start (double sampleRate, nolu::Band band = nolu::all)
    {
        aligner.prepare (sampleRate);
        aligner.reset (band);
    }

    void push (const Signals& signals, std::size_t count, std::size_t offset = 0)
    {
        aligner.push (signals.track.data() + offset,
                      signals.reference.data() + offset,
                      static_cast<int> (count));
    }

    // As the processor does: 512-sample blocks until two useful seconds.
    Result analyse (const Signals& signals)
    {
        constexpr std::size_t block = 512;

        for (std::size_t offset = 0; aligner.usefulSeconds() < 2.0 && offset + block <= signals.track.size();
             offset += block)
            push (signals, block, offset);

        EXPECT_GE (aligner.usefulSeconds(), 2.0);
        return aligner.result();
    }

    nolu::Aligner aligner;
};

// The fixture for a table of cases.
template <typename Case>
class AlignerTable
    : public AlignerTest
    , public testing::WithParamInterface<Case>
{
};
} // namespace

// Tables of cases print as their names.
template <typename Case>
requires std::is_same_v<decltype (Case::name), const char*>
void PrintTo (const Case& c, std::ostream* stream) { *stream << c.name; }

TEST_F (AlignerTest, BeforePrepareNothingIsEstimated)
{
    EXPECT_EQ (aligner.usefulSeconds(), 0.0);
    expectInvalid (aligner.result());
}

// Delay, polarity and confidence for correlated pairs, at the common rates (both frame lengths).
struct EstimateCase
{
    const char* name;
    double delaySamples;
    double delaySeconds;
    double referenceGain;
    bool invert;
    double tolerance;
};

// On the quarter-sample grid of the interpolated correlation the estimate is exact up to rounding; between
// grid points the parabola through the peak leaves an error of a few thousandths of a sample.
const EstimateCase estimateCases[] = {
    { "Delayed3Point25Samples", 3.25, 0.0, 1.0, false, 1e-4 },
    { "Advanced2Ms", 0.0, -0.002, 1.0, false, 0.01 },
    { "Negated", 0.0, 0.0, -1.0, true, 1e-9 },
    { "Identical", 0.0, 0.0, 1.0, false, 1e-9 },
    { "NegatedAndDelayed", 17.5, 0.0, -0.5, true, 1e-4 },
    { "DelayedBetweenQuarterSamples", 5.1, 0.0, 1.0, false, 0.01 },
};

using AlignerEstimate = AlignerTable<std::tuple<double, EstimateCase>>;

TEST_P (AlignerEstimate, FindsDelayAndPolarity)
{
    const auto [sampleRate, c] = GetParam();
    const double delay = c.delaySamples + c.delaySeconds * sampleRate;

    start (sampleRate);
    const auto result = analyse (delayedPair (sampleRate, delay, c.referenceGain));

    EXPECT_TRUE (result.valid);
    EXPECT_NEAR (result.delaySamples, delay, c.tolerance);
    EXPECT_EQ (result.invert, c.invert);
    EXPECT_EQ (result.confidence, 2);
    EXPECT_GE (result.peakRatio, 3.0);
}

INSTANTIATE_TEST_SUITE_P (Rates,
                          AlignerEstimate,
                          testing::Combine (testing::Values (44100.0, 48000.0, 96000.0),
                                            testing::ValuesIn (estimateCases)),
                          rateAndCaseName<EstimateCase>);

TEST_F (AlignerTest, UncorrelatedSignalsHaveNoConfidence)
{
    const Signals signals { toFloat (makeNoise (broadband (21u, 48000.0), 48000.0, 0.0, testRms)),
                            toFloat (makeNoise (broadband (22u, 48000.0), 48000.0, 0.0, testRms)) };

    start (48000.0);
    const auto result = analyse (signals);

    EXPECT_TRUE (result.valid);
    EXPECT_LT (result.peakRatio, 1.8);
    EXPECT_EQ (result.confidence, 0);
}

// result changes nothing: taken again, after empty pushes, it gives the same estimate.
TEST_F (AlignerTest, ResultCanBeTakenTwice)
{
    start (48000.0);
    const auto first = analyse (delayedPair (48000.0, 3.25));
    aligner.push (nullptr, nullptr, 0);
    aligner.push (nullptr, nullptr, -5);
    expectSameResult (aligner.result(), first);
}

// The level gate: frames in which either signal has a mean square of at most 1e-5 are not counted.
struct GateCase
{
    const char* name;
    double trackMeanSquare;
    double referenceMeanSquare;
    bool counted;
};

using AlignerGate = AlignerTable<GateCase>;

TEST_P (AlignerGate, CountsOnlyFramesAboveMinus50DbInBothSignals)
{
    const auto& c = GetParam();
    const std::size_t length = 3 * 48000;
    const Signals signals { alternating (static_cast<float> (std::sqrt (c.trackMeanSquare)), length),
                            alternating (static_cast<float> (std::sqrt (c.referenceMeanSquare)), length) };

    start (48000.0);
    push (signals, length);

    if (c.counted)
    {
        EXPECT_GT (aligner.usefulSeconds(), 2.0);
    }
    else
    {
        EXPECT_EQ (aligner.usefulSeconds(), 0.0);
        expectInvalid (aligner.result());
    }
}

const GateCase gateCases[] = {
    { "SilentTrack", 0.0, 0.01, false },
    { "SilentReference", 0.01, 0.0, false },
    { "BothSilent", 0.0, 0.0, false },
    { "TrackJustBelowGate", 0.9e-5, 0.01, false },
    { "ReferenceJustBelowGate", 0.01, 0.9e-5, false },
    { "BothJustAboveGate", 1.1e-5, 1.1e-5, true },
};

INSTANTIATE_TEST_SUITE_P (Levels, AlignerGate, testing::ValuesIn (gateCases), caseName<GateCase>);

// A frame with a NaN or infinite sample in either signal is dropped; frames overlap by half, so one bad
// sample can cost one or two of the three frames pushed here.
struct NonFiniteCase
{
    const char* name;
    bool inTrack;
    float value;
    std::size_t position;
    int framesLeft;
};

using AlignerNonFinite = AlignerTable<NonFiniteCase>;

TEST_P (AlignerNonFinite, DropsTheFramesThatHoldTheSample)
{
    const auto& c = GetParam();
    auto signals = delayedPair (48000.0, 3.0);
    (c.inTrack ? signals.track : signals.reference)[c.position] = c.value;

    start (48000.0);
    push (signals, samplesForFrames (48000.0, 3));

    EXPECT_EQ (aligner.usefulSeconds(), secondsOfFrames (48000.0, c.framesLeft));
}

constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinite = std::numeric_limits<float>::infinity();

const NonFiniteCase nonFiniteCases[] = {
    { "NanInTheFirstFrameOnly", true, notANumber, 10, 2 },
    { "InfinityInTheFirstTwoFrames", false, infinite, 2048 + 10, 1 },
    { "MinusInfinityInTheLastTwoFrames", true, -infinite, 4096 + 2047, 1 },
    { "NanInTheLastFrameOnly", false, notANumber, 4096 + 2048 + 10, 2 },
};

INSTANTIATE_TEST_SUITE_P (Samples,
                          AlignerNonFinite,
                          testing::ValuesIn (nonFiniteCases),
                          caseName<NonFiniteCase>);

TEST_F (AlignerTest, NonFiniteSamplesDoNotReachTheEstimate)
{
    auto signals = delayedPair (48000.0, 3.25);
    signals.track[30000] = notANumber;
    signals.reference[60000] = infinite;

    start (48000.0);
    const auto result = analyse (signals);

    EXPECT_TRUE (result.valid);
    EXPECT_NEAR (result.delaySamples, 3.25, 1e-4);
    EXPECT_EQ (result.confidence, 2);
}

// The analysis must not depend on how the host happened to split the audio into blocks.
TEST_F (AlignerTest, BlockSizesDoNotChangeTheResult)
{
    const auto signals = delayedPair (48000.0, -5.5);
    const std::size_t length = 2 * 48000;

    start (48000.0);
    push (signals, length);
    const double wholeSeconds = aligner.usefulSeconds();
    const auto whole = aligner.result();
    ASSERT_TRUE (whole.valid);

    start (48000.0);
    const std::size_t sizes[] = { 1, 7, 512, 4095, 4096, 4097, 3, 2048, 10000 };

    for (std::size_t offset = 0, i = 0; offset < length; ++i)
    {
        const std::size_t count = std::min (sizes[i % std::size (sizes)], length - offset);
        push (signals, count, offset);
        offset += count;
    }

    EXPECT_EQ (aligner.usefulSeconds(), wholeSeconds);
    expectSameResult (aligner.result(), whole);
}

// Half a second of useful audio is the minimum: 11 frames at 48 kHz are too few, 12 are enough.
TEST_F (AlignerTest, EstimatesFromHalfAUsefulSecond)
{
    const auto signals = delayedPair (48000.0, 3.25);

    start (48000.0);
    push (signals, samplesForFrames (48000.0, 11));
    EXPECT_EQ (aligner.usefulSeconds(), secondsOfFrames (48000.0, 11));
    EXPECT_LT (aligner.usefulSeconds(), 0.5);
    expectInvalid (aligner.result());

    push (signals, 2048, samplesForFrames (48000.0, 11));
    EXPECT_EQ (aligner.usefulSeconds(), secondsOfFrames (48000.0, 12));
    const auto result = aligner.result();
    EXPECT_TRUE (result.valid);
    EXPECT_NEAR (result.delaySamples, 3.25, 1e-4);
}

// The frame length changes from 4096 to 8192 samples above 50 kHz: the first frame (one hop of useful
// audio) completes only after that many samples.
struct FrameLengthCase
{
    double sampleRate;
    std::size_t samples;
    double usefulSeconds;
};

const FrameLengthCase frameLengthCases[] = {
    { 50000.0, 4095, 0.0 }, { 50000.0, 4096, 2048 / 50000.0 }, { 50001.0, 4096, 0.0 },
    { 50001.0, 8191, 0.0 }, { 50001.0, 8192, 4096 / 50001.0 },
};

TEST_F (AlignerTest, FrameLengthDoublesAbove50kHz)
{
    for (const auto& c : frameLengthCases)
    {
        SCOPED_TRACE (testing::Message() << c.sampleRate << " Hz, " << c.samples << " samples");
        start (c.sampleRate);
        push (delayedPair (c.sampleRate, 0.0), c.samples);
        EXPECT_EQ (aligner.usefulSeconds(), c.usefulSeconds);
    }
}

// The search covers +-10 ms (L = 1920 quarter samples at 48 kHz); a peak within one sample of that limit
// may be the flank of a peak outside it, so it carries no confidence.
struct LimitCase
{
    const char* name;
    double delay;
    bool confident;
};

using AlignerLimit = AlignerTable<LimitCase>;

TEST_P (AlignerLimit, PeaksAtTheLimitHaveNoConfidence)
{
    const auto& c = GetParam();

    start (48000.0);
    const auto result = analyse (delayedPair (48000.0, c.delay));

    EXPECT_TRUE (result.valid);

    if (std::abs (c.delay) < 480.0)
    {
        // The peak itself is clear: only its place can take the confidence away.
        EXPECT_EQ (std::lround (result.delaySamples * 4.0), std::lround (c.delay * 4.0));
        EXPECT_GE (result.peakRatio, 3.0);
    }

    EXPECT_EQ (result.confidence > 0, c.confident);
}

const LimitCase limitCases[] = {
    { "FiveQuartersInside", 1915 / 4.0, true },
    { "FourQuartersInside", 1916 / 4.0, false },
    { "FiveQuartersInsideNegative", -1915 / 4.0, true },
    { "FourQuartersInsideNegative", -1916 / 4.0, false },
    { "BeyondTheLimit", 480.0 + 1.5, false },
    { "BeyondTheLimitNegative", -480.0 - 1.5, false },
};

INSTANTIATE_TEST_SUITE_P (Lags, AlignerLimit, testing::ValuesIn (limitCases), caseName<LimitCase>);

// The band decides which part of the spectrum votes: a low component and a high component delayed by
// different amounts give the low delay in `lows` and the high delay in `midsHighs`.
class AlignerBand : public AlignerTest
{
protected:
    static constexpr double lowDelay = 48.0;
    static constexpr double highDelay = -96.5;

    static Signals twoDelays()
    {
        const BandNoise low { 31u, 20.0, 300.0 };
        const BandNoise high { 32u, 300.0, 0.995 * 24000.0 };
        const auto trackLow = makeNoise (low, 48000.0, 0.0, testRms);
        const auto trackHigh = makeNoise (high, 48000.0, 0.0, testRms);
        const auto referenceLow = makeNoise (low, 48000.0, lowDelay, testRms);
        const auto referenceHigh = makeNoise (high, 48000.0, highDelay, testRms);

        Signals signals { std::vector<float> (period), std::vector<float> (period) };

        for (std::size_t i = 0; i < period; ++i)
        {
            signals.track[i] = static_cast<float> (trackLow[i] + trackHigh[i]);
            signals.reference[i] = static_cast<float> (referenceLow[i] + referenceHigh[i]);
        }

        return signals;
    }

    Result analyseIn (nolu::Band band)
    {
        start (48000.0, band);
        return analyse (signals);
    }

    const Signals signals = twoDelays();
};

TEST_F (AlignerBand, EachBandFindsItsOwnDelay)
{
    const auto lows = analyseIn (nolu::lows);
    EXPECT_TRUE (lows.valid);
    EXPECT_NEAR (lows.delaySamples, lowDelay, 0.25);

    const auto midsHighs = analyseIn (nolu::midsHighs);
    EXPECT_TRUE (midsHighs.valid);
    EXPECT_NEAR (midsHighs.delaySamples, highDelay, 0.01);
}

TEST_F (AlignerBand, UnknownBandsWeighLikeAll)
{
    const auto all = analyseIn (nolu::all);
    ASSERT_NE (analyseIn (nolu::lows).delaySamples, all.delaySamples);
    ASSERT_NE (analyseIn (nolu::midsHighs).peakRatio, all.peakRatio);

    for (const int value : { -1, 3, 42 })
    {
        SCOPED_TRACE (value);
        expectSameResult (analyseIn (static_cast<nolu::Band> (value)), all);
    }
}

// reset starts afresh in the new band, exactly as a newly prepared aligner would.
TEST_F (AlignerBand, ResetStartsANewAnalysisInTheNewBand)
{
    const auto expected = analyseIn (nolu::lows);

    start (48000.0, nolu::midsHighs);
    analyse (delayedPair (48000.0, 7.0));
    aligner.reset (nolu::lows);
    EXPECT_EQ (aligner.usefulSeconds(), 0.0);
    expectInvalid (aligner.result());

    expectSameResult (analyse (signals), expected);
}

// A new preparation (a new rate, or the host resetting the plug-in) drops the analysis but keeps the band.
TEST_F (AlignerBand, PrepareClearsTheAnalysisButKeepsTheBand)
{
    const auto expected = analyseIn (nolu::lows);

    start (96000.0, nolu::lows);
    push (delayedPair (96000.0, 7.0), 20000);
    aligner.prepare (48000.0);
    EXPECT_EQ (aligner.usefulSeconds(), 0.0);

    expectSameResult (analyse (signals), expected);
}

// The weights at 48 kHz (Nyquist 24 kHz): raised-cosine transitions of half an octave below the low edge
// and up to half an octave above the high edge, ending at Nyquist.
struct WeightCase
{
    int band;
    double frequency;
    double weight;
};

const double quarterOctave = std::pow (2.0, -0.25);

const WeightCase weightCases[] = {
    { nolu::all, 0.0, 0.0 },
    { nolu::all, 21.2, 0.0 },
    { nolu::all, 30.0 / std::numbers::sqrt2, 0.0 },
    { nolu::all, 30.0 * quarterOctave, 0.5 },
    { nolu::all, 30.0, 1.0 },
    { nolu::all, 21600.0, 1.0 },
    { nolu::all, 22800.0, 0.5 },
    { nolu::all, 24000.0, 0.0 },
    { nolu::lows, 30.0 * quarterOctave, 0.5 },
    { nolu::lows, 250.0, 1.0 },
    { nolu::lows, 250.0 * (1.0 + std::numbers::sqrt2) / 2.0, 0.5 },
    { nolu::lows, 250.0 * std::numbers::sqrt2, 0.0 },
    { nolu::lows, 1000.0, 0.0 },
    { nolu::midsHighs, 176.7, 0.0 },
    { nolu::midsHighs, 250.0 * quarterOctave, 0.5 },
    { nolu::midsHighs, 250.0, 1.0 },
    { nolu::midsHighs, 21600.0, 1.0 },
    { nolu::midsHighs, 22800.0, 0.5 },
    { 5, 30.0 * quarterOctave, 0.5 },
    { 5, 1000.0, 1.0 },
    { 5, 22800.0, 0.5 },
};

TEST_F (AlignerTest, BandWeightsAt48kHz)
{
    aligner.prepare (48000.0);

    for (const auto& c : weightCases)
    {
        SCOPED_TRACE (testing::Message() << "band " << c.band << " at " << c.frequency << " Hz");
        aligner.reset (static_cast<nolu::Band> (c.band));
        EXPECT_NEAR (aligner.bandWeight (c.frequency), c.weight, 1e-12);
    }
}

#include "ProcessorHarness.h"

#include <gtest/gtest.h>

using nolu::test::HostedProcessor;
using nolu::test::parameterValue;
using nolu::test::setParameter;
using nolu::test::Sidechain;

namespace
{
constexpr double rate = 48000.0;
constexpr int hostBlock = 512;
constexpr int signalLength = 1 << 20; // about 22 s, a whole number of host blocks
}

// Hosts a stereo instance with a stereo reference and plays it a track and a reference, block by block,
// delivering the message thread's messages in between as a host's message loop would.
class Alignment : public testing::Test
{
protected:
    void SetUp() override
    {
        track = nolu::test::whiteNoise (signalLength, 11);
        silence.assign (track.size(), 0.0f);
    }

    // The reference is the track delayed by offsetSamples (the track is ahead), optionally inverted.
    void useReference (double offsetSamples, bool inverted)
    {
        reference = nolu::test::delayedCopy (track, offsetSamples);

        if (inverted)
            for (auto& sample : reference)
                sample = -sample;
    }

    // Plays up to the given seconds of audio while the alignment is listening (or always, when
    // whileListening is false), about twenty times faster than real time so that the analysis thread
    // keeps up. Returns the seconds played.
    double play (double seconds, bool whileListening = true)
    {
        const auto blocks = static_cast<int> (seconds * rate / hostBlock);
        int played = 0;

        for (; played < blocks; ++played)
        {
            if (whileListening && host.processor.alignState != NoluProcessor::listening)
                break;

            playBlock();

            if (played % 2 == 1)
                nolu::test::pumpMessages (1);
        }

        // Let the analysis thread drain what it was given and deliver its result.
        nolu::test::pumpMessages (50);
        return played * hostBlock / rate;
    }

    void playBlock()
    {
        host.process (track.data() + position, reference.data() + position, hostBlock);
        position = (position + hostBlock) % static_cast<size_t> (signalLength);
    }

    HostedProcessor host { 2, Sidechain::stereo, rate, hostBlock };
    std::vector<float> track;
    std::vector<float> reference;
    std::vector<float> silence;
    size_t position = 0;
};

struct Offset
{
    const char* name;
    double samples;
    bool inverted;

    friend void PrintTo (const Offset& c, std::ostream* os) { *os << c.name; }
};

class AlignmentEndToEnd
    : public Alignment
    , public testing::WithParamInterface<Offset>
{
};

TEST_P (AlignmentEndToEnd, WritesTheMeasuredDelayAndPolarityAndCanBeUndone)
{
    const auto offset = GetParam();
    useReference (offset.samples, offset.inverted);
    setParameter (host.processor, "delay", 3.0f);
    setParameter (host.processor, "polarity", offset.inverted ? 0.0f : 1.0f);
    play (1.0, false);

    host.processor.startAlign();
    EXPECT_EQ (host.processor.alignState.load(), NoluProcessor::listening);
    play (0.5);

    // A second press while listening changes nothing.
    const float progress = host.processor.progress;
    EXPECT_GT (progress, 0.0f);
    host.processor.startAlign();
    EXPECT_EQ (host.processor.progress.load(), progress);

    EXPECT_LT (play (10.0), 5.0);

    ASSERT_EQ (host.processor.alignState.load(), NoluProcessor::applied);
    EXPECT_EQ (host.processor.progress.load(), 1.0f);
    EXPECT_TRUE (host.processor.lastResult.valid);
    EXPECT_GT (host.processor.lastResult.confidence, 0);
    EXPECT_NEAR (parameterValue (host.processor, "delay"),
                 offset.samples * 1000.0 / rate,
                 0.1 * 1000.0 / rate);
    EXPECT_EQ (parameterValue (host.processor, "polarity"), offset.inverted ? 1.0f : 0.0f);
    EXPECT_TRUE (host.processor.undoAvailable);

    host.processor.undoAlign();
    EXPECT_EQ (parameterValue (host.processor, "delay"), 3.0f);
    EXPECT_EQ (parameterValue (host.processor, "polarity"), offset.inverted ? 0.0f : 1.0f);
    EXPECT_EQ (host.processor.alignState.load(), NoluProcessor::idle);
    EXPECT_FALSE (host.processor.undoAvailable);

    // One level only: a second undo changes nothing.
    setParameter (host.processor, "delay", -1.0f);
    host.processor.undoAlign();
    EXPECT_EQ (parameterValue (host.processor, "delay"), -1.0f);
}

namespace
{
const Offset offsets[] = {
    { "TrackAheadByAFraction", 12.37, false },
    { "TrackBehindAndInverted", -30.6, true },
    { "HalfASampleInverted", 0.5, true },
};
}

INSTANTIATE_TEST_SUITE_P (Offsets,
                          AlignmentEndToEnd,
                          testing::ValuesIn (offsets),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST_F (Alignment, CancelWhileListeningDropsTheCapture)
{
    useReference (20.0, false);
    host.processor.startAlign();
    play (1.0);
    ASSERT_EQ (host.processor.alignState.load(), NoluProcessor::listening);

    host.processor.cancelAlign();
    EXPECT_EQ (host.processor.alignState.load(), NoluProcessor::idle);
    play (5.0, false);

    EXPECT_EQ (host.processor.alignState.load(), NoluProcessor::idle);
    EXPECT_EQ (parameterValue (host.processor, "delay"), 0.0f);
    EXPECT_FALSE (host.processor.lastResult.valid);
    EXPECT_FALSE (host.processor.undoAvailable);
}

TEST_F (Alignment, PreparingWhileListeningEndsItAndTheThreadWaitsForTheNextRequest)
{
    useReference (20.0, false);
    host.processor.startAlign();
    play (1.0);

    host.prepare (rate, hostBlock);
    EXPECT_EQ (host.processor.alignState.load(), NoluProcessor::idle);
    play (5.0, false);
    EXPECT_EQ (host.processor.alignState.load(), NoluProcessor::idle);
    EXPECT_EQ (parameterValue (host.processor, "delay"), 0.0f);

    host.processor.startAlign();
    play (10.0);
    EXPECT_EQ (host.processor.alignState.load(), NoluProcessor::applied);
    EXPECT_NEAR (parameterValue (host.processor, "delay"), 20.0 * 1000.0 / rate, 0.1 * 1000.0 / rate);
}

// A restore carries band and listen for the future; the running alignment goes on as it started.
TEST_F (Alignment, RestoringStateWhileListeningLeavesTheAlignmentRunning)
{
    NoluProcessor other;
    other.band = 2;
    juce::MemoryBlock blob;
    other.getStateInformation (blob);

    useReference (-7.25, false);
    host.processor.startAlign();
    play (0.5);
    host.processor.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
    EXPECT_EQ (host.processor.alignState.load(), NoluProcessor::listening);
    EXPECT_EQ (host.processor.band.load(), 2);

    play (10.0);
    EXPECT_EQ (host.processor.alignState.load(), NoluProcessor::applied);
    EXPECT_NEAR (parameterValue (host.processor, "delay"), -7.25 * 1000.0 / rate, 0.1 * 1000.0 / rate);
}

TEST_F (Alignment, SilentReferenceEndsInNoMatchAfterFifteenSecondsAndKeepsTheUndo)
{
    useReference (10.0, false);
    host.processor.startAlign();
    play (10.0);
    ASSERT_EQ (host.processor.alignState.load(), NoluProcessor::applied);
    const float alignedDelay = parameterValue (host.processor, "delay");

    reference = silence;
    host.processor.startAlign();
    EXPECT_GE (play (14.5), 14.4);
    EXPECT_EQ (host.processor.alignState.load(), NoluProcessor::listening);

    const double more = play (2.0);
    EXPECT_LT (more, 1.0);
    EXPECT_EQ (host.processor.alignState.load(), NoluProcessor::noMatch);
    EXPECT_FALSE (host.processor.lastResult.valid);
    EXPECT_EQ (parameterValue (host.processor, "delay"), alignedDelay);

    // The undo still goes back to before the applied result.
    ASSERT_TRUE (host.processor.undoAvailable);
    host.processor.undoAlign();
    EXPECT_EQ (parameterValue (host.processor, "delay"), 0.0f);
}

//==============================================================================
// The analysis thread stopped and its steps run by hand, so that a cancel or a new ALIGN lands exactly
// between two of them; messages are delivered only where the test pumps them.
class AlignmentSteps : public Alignment
{
protected:
    using Access = NoluProcessorTestAccess;

    void SetUp() override
    {
        Alignment::SetUp();
        Access::stopAnalysisThread (host.processor);
    }

    // Plays the given seconds without delivering any message.
    void feed (double seconds)
    {
        for (int block = 0; block < static_cast<int> (seconds * rate / hostBlock); ++block)
            playBlock();
    }

    // Three seconds of audio into the FIFO (it holds four), then one pass: it takes them all, which is
    // enough to end a running capture and publish its result.
    void captureThreeSeconds()
    {
        feed (3.0);
        Access::analysisPass (host.processor, analysis);
    }

    // ALIGN, and the pass that starts its capture.
    void startAlign()
    {
        host.processor.startAlign();
        Access::analysisPass (host.processor, analysis);
    }

    // ALIGN with the reference lagging by the given samples, and a capture that ends with its result
    // published: the update waits for the message loop.
    void publishAResult (double offsetSamples)
    {
        useReference (offsetSamples, false);
        startAlign();
        captureThreeSeconds();
        ASSERT_EQ (host.processor.progress.load(), 1.0f);
    }

    Access::Analysis analysis;
};

TEST_F (AlignmentSteps, AResultDeliveredAfterACancelChangesNothing)
{
    ASSERT_NO_FATAL_FAILURE (publishAResult (20.0));

    host.processor.cancelAlign();
    nolu::test::pumpMessages (50);

    EXPECT_EQ (host.processor.alignState.load(), NoluProcessor::idle);
    EXPECT_EQ (host.processor.progress.load(), 1.0f);
    EXPECT_EQ (parameterValue (host.processor, "delay"), 0.0f);
    EXPECT_FALSE (host.processor.lastResult.valid);
    EXPECT_FALSE (host.processor.undoAvailable);
}

// Published, then CANCEL and a new ALIGN before the delivery: the old capture's result must not be
// applied to the new request, and the new request's own result must be.
TEST_F (AlignmentSteps, AResultGoesOnlyToTheRequestItWasCapturedFor)
{
    ASSERT_NO_FATAL_FAILURE (publishAResult (20.0));

    host.processor.cancelAlign();
    useReference (-14.5, true);
    host.processor.startAlign();
    nolu::test::pumpMessages (50);

    EXPECT_EQ (host.processor.alignState.load(), NoluProcessor::listening);
    EXPECT_EQ (parameterValue (host.processor, "delay"), 0.0f);
    EXPECT_FALSE (host.processor.lastResult.valid);
    EXPECT_FALSE (host.processor.undoAvailable);

    Access::analysisPass (host.processor, analysis);
    captureThreeSeconds();
    nolu::test::pumpMessages (50);

    ASSERT_EQ (host.processor.alignState.load(), NoluProcessor::applied);
    EXPECT_NEAR (parameterValue (host.processor, "delay"), -14.5 * 1000.0 / rate, 0.1 * 1000.0 / rate);
    EXPECT_EQ (parameterValue (host.processor, "polarity"), 1.0f);

    // The corrected track now lines up with the reference, and the sum gains from the correction.
    feed (1.5);
    EXPECT_GT (host.processor.meters.correlation.load(), 0.95f);
    EXPECT_GT (host.processor.meters.sumGainDb.load(), 2.5f);

    // The undo goes back to the values from before this request's result.
    host.processor.undoAlign();
    EXPECT_EQ (parameterValue (host.processor, "delay"), 0.0f);
    EXPECT_EQ (parameterValue (host.processor, "polarity"), 0.0f);
}

TEST_F (AlignmentSteps, ACancelWhileTheThreadTakesTheRequestLeavesNoCaptureRunning)
{
    useReference (20.0, false);
    host.processor.startAlign();
    ASSERT_TRUE (Access::takeStartRequest (host.processor, analysis));
    host.processor.cancelAlign();
    Access::beginCapture (host.processor, analysis);

    captureThreeSeconds();
    nolu::test::pumpMessages (50);

    EXPECT_EQ (host.processor.progress.load(), 0.0f);
    EXPECT_EQ (host.processor.alignState.load(), NoluProcessor::idle);
    EXPECT_FALSE (host.processor.lastResult.valid);
    EXPECT_EQ (parameterValue (host.processor, "delay"), 0.0f);

    // The next ALIGN runs as usual.
    startAlign();
    captureThreeSeconds();
    nolu::test::pumpMessages (50);
    ASSERT_EQ (host.processor.alignState.load(), NoluProcessor::applied);
    EXPECT_NEAR (parameterValue (host.processor, "delay"), 20.0 * 1000.0 / rate, 0.1 * 1000.0 / rate);
}

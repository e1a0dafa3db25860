#include "AllocationCounter.h"
#include "ProcessorHarness.h"

#include <gtest/gtest.h>

#include <tuple>

using nolu::test::HostedProcessor;
using nolu::test::Sidechain;

enum class Activity
{
    playing,
    capturing,
    listeningToTheSum,
    bypassedWhileCapturingAndListening // the host bypasses the plug-in
};

class ProcessorRealtime : public testing::TestWithParam<std::tuple<int, Sidechain, Activity>>
{
};

// Every block the host can send: prepared length, longer (chunked), odd and empty, with a parameter
// change in between so that the delay line starts a crossfade.
TEST_P (ProcessorRealtime, ProcessBlockAllocatesNothingAndTakesNoLock)
{
    const auto [mainChannels, sidechain, activity] = GetParam();
    HostedProcessor host (mainChannels, sidechain, 48000.0, 512);
    auto& processor = host.processor;
    const bool bypassed = activity == Activity::bypassedWhileCapturingAndListening;
    processor.listen = activity == Activity::listeningToTheSum || bypassed;

    if (activity == Activity::capturing || bypassed)
    {
        processor.startAlign();
        juce::Thread::sleep (50); // the analysis thread takes the request and starts capturing
    }

    const auto noise = nolu::test::whiteNoise (4096, 21);
    juce::AudioBuffer<float> buffer (host.mainChannels + host.referenceChannels, 4096);

    for (int c = 0; c < buffer.getNumChannels(); ++c)
        buffer.copyFrom (c, 0, noise.data(), 4096);

    juce::MidiBuffer midi;
    auto* delay = processor.parameters.getParameter ("delay");

    for (const int length : { 512, 4096, 1, 333, 0, 512 })
    {
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), length);
        delay->setValueNotifyingHost (delay->getValue() + 0.01f);

        const nolu::test::AllocationScope scope;
        if (bypassed)
            processor.processBlockBypassed (block, midi);
        else
            processor.processBlock (block, midi);

        EXPECT_EQ (scope.allocations(), 0u) << length << " samples";
        EXPECT_EQ (scope.locks(), 0u) << length << " samples";
    }

    // Proof that the measured blocks really fed the capture: the analysis saw useful audio.
    if (activity == Activity::capturing && sidechain != Sidechain::disabled)
    {
        juce::Thread::sleep (50);
        EXPECT_GT (processor.progress.load(), 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P (
    Layouts,
    ProcessorRealtime,
    testing::Combine (testing::Values (1, 2),
                      testing::Values (Sidechain::disabled, Sidechain::mono, Sidechain::stereo),
                      testing::Values (Activity::playing,
                                       Activity::capturing,
                                       Activity::listeningToTheSum,
                                       Activity::bypassedWhileCapturingAndListening)));

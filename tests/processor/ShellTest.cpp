/*
 * Checks what a host sees of a fresh NoluProcessor: its default atomics and parameter values, its
 * three parameters in order with their ids, names and ranges, and its name, MIDI flags, single
 * program and tail length. It also checks the names and default stereo layout of its buses. A
 * table-driven test then feeds isBusesLayoutSupported matching and mismatched mono, stereo,
 * multichannel and discrete layouts and compares each verdict with the expected one.
 */
#include "ProcessorHarness.h"

#include <gtest/gtest.h>

TEST (ProcessorShell, NewInstanceStartsIdleWithDefaults)
{
    NoluProcessor processor;

    EXPECT_EQ (processor.getLatencySamples(), 0);
    EXPECT_EQ (processor.sampleRate.load(), 48000.0);
    EXPECT_EQ (processor.alignState.load(), NoluProcessor::idle);
    EXPECT_EQ (processor.band.load(), 0);
    EXPECT_FALSE (processor.listen.load());
    EXPECT_FALSE (processor.referencePresent.load());
    EXPECT_FALSE (processor.undoAvailable);
    EXPECT_EQ (processor.progress.load(), 0.0f);
    EXPECT_FALSE (processor.lastResult.valid);
    EXPECT_EQ (nolu::test::parameterValue (processor, "delay"), 0.0f);
    EXPECT_EQ (nolu::test::parameterValue (processor, "polarity"), 0.0f);
    EXPECT_EQ (nolu::test::parameterValue (processor, "original"), 0.0f);
}

TEST (ProcessorShell, HostSeesThreeParametersInOrder)
{
    NoluProcessor processor;
    const auto& list = processor.getParameters();
    // Hosts address parameters by index, so both the count and the order are part of the contract.
    ASSERT_EQ (list.size(), 3);

    const char* const ids[] = { "delay", "polarity", "original" };
    const char* const names[] = { "Delay", "Polarity", "A/B Original" };

    for (int i = 0; i < 3; ++i)
    {
        // Each entry must be a ranged parameter for the id, name and version checks to apply.
        const auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (list[i]);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->getParameterID(), ids[i]);
        EXPECT_EQ (parameter->getName (64), names[i]);
        EXPECT_EQ (parameter->getVersionHint(), 1);
        EXPECT_TRUE (parameter->isAutomatable());
    }

    const auto* delay = dynamic_cast<juce::AudioParameterFloat*> (list[0]);
    ASSERT_NE (delay, nullptr);
    EXPECT_EQ (delay->getLabel(), "ms");
    // The delay runs over -10..10 ms, is continuous (interval 0) and linear (skew 1), so
    // normalised 0.5 is 0 ms.
    EXPECT_EQ (delay->range.start, -10.0f);
    EXPECT_EQ (delay->range.end, 10.0f);
    EXPECT_EQ (delay->range.interval, 0.0f);
    EXPECT_EQ (delay->range.skew, 1.0f);
    EXPECT_EQ (delay->get(), 0.0f);
    EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (list[1]), nullptr);
    EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (list[2]), nullptr);
}

TEST (ProcessorShell, IdentityAndPrograms)
{
    NoluProcessor processor;

    EXPECT_EQ (processor.getName(), "NOLU");
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    // VST3 validators refuse a program without a name; an index beyond the one program has none.
    EXPECT_EQ (processor.getProgramName (0), "Default");
    // Any index other than 0 gets an empty name, and setting program 3 leaves the current program
    // at 0.
    EXPECT_EQ (processor.getProgramName (7), "");
    processor.setCurrentProgram (3);
    EXPECT_EQ (processor.getCurrentProgram(), 0);

    // The tail stays 0.02 s at every rate, which is 882 samples at 44.1 kHz and 1920 at 96 kHz.
    for (const double rate : { 44100.0, 96000.0 })
    {
        processor.prepareToPlay (rate, 256);
        EXPECT_EQ (processor.getTailLengthSeconds(), 0.02);
    }
}

TEST (ProcessorShell, BusesAreNamedAndStereoByDefault)
{
    NoluProcessor processor;
    // There are two input buses, the main one and the reference, and one output.
    ASSERT_EQ (processor.getBusCount (true), 2);
    ASSERT_EQ (processor.getBusCount (false), 1);

    const std::pair<const juce::AudioProcessor::Bus*, const char*> buses[] = {
        { processor.getBus (true, 0), "Input" },
        { processor.getBus (false, 0), "Output" },
        { processor.getBus (true, 1), "Reference" },
    };

    for (const auto& [bus, name] : buses)
    {
        EXPECT_EQ (bus->getName(), name);
        EXPECT_EQ (bus->getCurrentLayout(), juce::AudioChannelSet::stereo());
        EXPECT_TRUE (bus->isEnabled());
    }
}

//==============================================================================
struct LayoutCase
{
    // One row of the layout table: name labels the test, and accepted is the verdict expected for
    // that layout.
    const char* name;
    juce::AudioChannelSet mainIn;
    juce::AudioChannelSet mainOut;
    // When false, the layout has only one input bus, with no second entry at all.
    bool hasSidechain;
    juce::AudioChannelSet sidechain;
    bool accepted;

    // Lets gtest print a failing case by its name instead of its raw bytes.
    friend void PrintTo (const LayoutCase& c, std::ostream* os) { *os << c.name; }
};

class ProcessorLayouts : public testing::TestWithParam<LayoutCase>
{
};

TEST_P (ProcessorLayouts, AcceptsOnlyMatchingMonoOrStereoMainWithAnyMonoOrStereoReference)
{
    const auto& c = GetParam();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (c.mainIn);
    layout.outputBuses.add (c.mainOut);

    if (c.hasSidechain)
        layout.inputBuses.add (c.sidechain);

    // The check runs on a const instance, so it depends only on the layout passed in.
    const NoluProcessor processor;
    EXPECT_EQ (processor.isBusesLayoutSupported (layout), c.accepted);
}

namespace
{
using Set = juce::AudioChannelSet;

// Two discrete channels have the same count as stereo but are a different set, so the verdict must
// depend on the set and not just on the count.
juce::AudioChannelSet twoDiscrete()
{
    Set set;
    set.addChannel (Set::discreteChannel0);
    set.addChannel (static_cast<Set::ChannelType> (Set::discreteChannel0 + 1));
    return set;
}

// A disabled sidechain and a missing second input bus are both accepted, while an LCR, 5.1 or
// discrete sidechain is refused whatever the main bus is.
const LayoutCase layoutCases[] = {
    { "StereoNoSidechain", Set::stereo(), Set::stereo(), true, Set::disabled(), true },
    { "StereoMonoSidechain", Set::stereo(), Set::stereo(), true, Set::mono(), true },
    { "StereoStereoSidechain", Set::stereo(), Set::stereo(), true, Set::stereo(), true },
    { "MonoNoSidechain", Set::mono(), Set::mono(), true, Set::disabled(), true },
    { "MonoMonoSidechain", Set::mono(), Set::mono(), true, Set::mono(), true },
    { "MonoStereoSidechain", Set::mono(), Set::mono(), true, Set::stereo(), true },
    { "StereoWithoutSecondInputBus", Set::stereo(), Set::stereo(), false, Set::disabled(), true },
    { "MonoInStereoOut", Set::mono(), Set::stereo(), true, Set::stereo(), false },
    { "StereoInMonoOut", Set::stereo(), Set::mono(), true, Set::stereo(), false },
    { "MainDisabled", Set::disabled(), Set::disabled(), true, Set::stereo(), false },
    { "ThreeChannelMain", Set::createLCR(), Set::createLCR(), true, Set::stereo(), false },
    { "SurroundMain", Set::create5point1(), Set::create5point1(), true, Set::stereo(), false },
    { "ThreeChannelSidechain", Set::stereo(), Set::stereo(), true, Set::createLCR(), false },
    { "SurroundSidechain", Set::mono(), Set::mono(), true, Set::create5point1(), false },
    { "TwoDiscreteSidechain", Set::stereo(), Set::stereo(), true, twoDiscrete(), false },
};
}

// Test names come from each case's name, so the names must be unique and valid as gtest
// identifiers.
INSTANTIATE_TEST_SUITE_P (Layouts,
                          ProcessorLayouts,
                          testing::ValuesIn (layoutCases),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

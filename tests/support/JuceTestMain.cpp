#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

// One main for every test binary that uses JUCE: JUCE is set up once, with a message manager on this
// thread, and no display is needed.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    const juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}

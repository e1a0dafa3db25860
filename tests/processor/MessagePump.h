#pragma once

#include <juce_events/juce_events.h>

// The test binaries build JUCE with JUCE_MODAL_LOOPS_PERMITTED=1 (the plug-in does not): it is what
// makes JUCE's public call for running the message loop for a while available.
#if ! JUCE_MODAL_LOOPS_PERMITTED
#error "Build this test with JUCE_MODAL_LOOPS_PERMITTED=1"
#endif

namespace nolu::test
{
// Delivers the calling (message) thread's pending messages, such as asynchronous updates, for about
// the given time.
inline void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
}

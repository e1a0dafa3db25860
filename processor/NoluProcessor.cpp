#include "processor/NoluProcessor.h"

namespace
{
juce::AudioProcessorValueTreeState::ParameterLayout createLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (
        std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "delay", 1 },
                                                     "Delay",
                                                     juce::NormalisableRange<float> (-10.0f, 10.0f),
                                                     0.0f,
                                                     juce::AudioParameterFloatAttributes().withLabel ("ms")));
    layout.add (
        std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "polarity", 1 }, "Polarity", false));
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "original", 1 },
                                                            "A/B Original",
                                                            false));
    return layout;
}
}

NoluProcessor::NoluProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)
                          .withInput ("Reference", juce::AudioChannelSet::stereo(), true))
    , parameters (*this, nullptr, "NOLU", createLayout())
{
}

void NoluProcessor::prepareToPlay (double newSampleRate, int) { sampleRate = newSampleRate; }

juce::AudioProcessorEditor* NoluProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new NoluProcessor(); }

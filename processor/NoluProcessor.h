#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

// Placeholder shell: gives the build and the theme/editor work a processor to compile against.
class NoluProcessor : public juce::AudioProcessor
{
public:
    NoluProcessor();
    ~NoluProcessor() override = default;

    const juce::String getName() const override { return "NOLU"; }
    void prepareToPlay (double newSampleRate, int samplesPerBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.02; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    juce::AudioProcessorValueTreeState parameters;
    std::atomic<double> sampleRate { 48000.0 };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoluProcessor)
};

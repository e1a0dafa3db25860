#pragma once

#include "engine/Aligner.h"
#include "engine/DelayLine.h"
#include "engine/Meters.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <vector>

// The plug-in: corrects the track on the main bus by the "delay" and "polarity" parameters, meters it
// against the sidechain "Reference", and on request measures the correction on the analysis thread
// "NOLU ALINEAR" and writes it into those parameters. Members are declared in the order they are
// built; the ones the editor reads or calls are public.
class NoluProcessor
    : public juce::AudioProcessor
    , private juce::AsyncUpdater
    , private juce::Thread
{
public:
    // The automatic alignment, as held in alignState.
    enum AlignState : int
    {
        idle = 0,
        listening = 1, // an analysis runs
        applied = 2,   // its result was written to "delay" and "polarity"
        noMatch = 3    // it found nothing usable; the parameters are unchanged
    };

    NoluProcessor();
    ~NoluProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double newSampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    void reset() override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // Message thread: the ALIGN, CANCEL and undo actions.
    void startAlign();
    void cancelAlign();
    void undoAlign();

    // Any thread; parameters are looked up by ID ("delay" in milliseconds, "polarity", "original").
    juce::AudioProcessorValueTreeState parameters;

private:
    // The framework's raw parameter values, fetched once so the audio thread never looks them up.
    std::atomic<float>* delayValue = nullptr;
    std::atomic<float>* polarityValue = nullptr;
    std::atomic<float>* originalValue = nullptr;

public:
    // Hz, from the last prepareToPlay.
    std::atomic<double> sampleRate { 48000.0 };

private:
    // Audio thread and prepareToPlay only.
    int blockSize = 512;
    nolu::DelayLine mainLine;
    nolu::DelayLine referenceLine;
    nolu::DelayLine dryLine;

public:
    // Written by the audio thread; the editor reads its atomic outputs.
    nolu::Meters meters;

private:
    // Five mono work channels of blockSize samples: track, reference, dry and reference with the base
    // latency, corrected track.
    juce::AudioBuffer<float> scratch;

public:
    // A nolu::Band value for the next alignment; editor and state restore write it.
    std::atomic<int> band { 0 };
    // Add the latency-matched reference to the output.
    std::atomic<bool> listen { false };
    // A reference was heard within the last 2 seconds; written by the audio thread.
    std::atomic<bool> referencePresent { false };

private:
    int referenceHold = 0; // samples
    // Capture FIFO, audio thread to analysis thread: channel 0 track mono, channel 1 reference mono.
    juce::AbstractFifo fifo { 1 };
    juce::AudioBuffer<float> fifoBuffer;
    std::atomic<bool> capturing { false };
    std::atomic<bool> startRequested { false };
    // Number of the latest start request; a result is applied only to the request it was captured for.
    std::atomic<juce::uint32> alignRequest { 0 };

public:
    // An AlignState value.
    std::atomic<int> alignState { idle };
    // 0 to 1, of the running analysis.
    std::atomic<float> progress { 0.0f };

private:
    nolu::Aligner aligner; // analysis thread only, once prepared

public:
    // Message thread only: the result shown by the editor.
    nolu::Aligner::Result lastResult;

private:
    nolu::Aligner::Result pendingResult; // guarded by resultLock
    juce::uint32 pendingRequest = 0;     // the request pendingResult was captured for; guarded by resultLock
    juce::CriticalSection resultLock;
    float undoDelayMs = 0.0f;
    bool undoPolarity = false;

public:
    // Message thread only: undoAlign would restore the values from before the last applied result.
    bool undoAvailable = false;

    // Message thread: writes a parameter's plain value as one host gesture (begin, write, end).
    void writeParameter (const juce::String& id, float plainValue);

private:
    struct Correction
    {
        double delaySamples = 0.0;
        bool invert = false;
    };

    // The main bus and the usable reference of one host block; the reference view has no channels
    // when the block carries none.
    struct Buses
    {
        juce::AudioBuffer<float> main;
        juce::AudioBuffer<float> reference;
    };

    // What the analysis thread keeps from one pass to the next.
    struct Analysis
    {
        std::vector<float> track;
        std::vector<float> reference;
        double pushed = 0.0;      // samples given to the aligner since the request was taken
        juce::uint32 request = 0; // the start request being captured
    };

    Correction correctionTarget (double rate) const noexcept;
    Buses busesOf (juce::AudioBuffer<float>& buffer) noexcept;
    void processChunk (juce::AudioBuffer<float>& main,
                       const juce::AudioBuffer<float>& reference,
                       int pos,
                       int n,
                       double rate,
                       bool capture,
                       bool sum) noexcept;
    void bypassChunk (juce::AudioBuffer<float>& main,
                      const juce::AudioBuffer<float>& reference,
                      int pos,
                      int n) noexcept;
    void mixInputs (const juce::AudioBuffer<float>& main,
                    const juce::AudioBuffer<float>& reference,
                    int pos,
                    int n) noexcept;
    void delayMeteredCopies (int n) noexcept;
    void writeToFifo (int n) noexcept;

    void handleAsyncUpdate() override;
    void run() override;

    // One pass of the analysis thread, and its steps.
    void analysisPass (Analysis& analysis);
    bool takeStartRequest (Analysis& analysis) noexcept;
    void beginCapture (Analysis& analysis) noexcept;
    void captureStep (Analysis& analysis);
    bool isWanted (juce::uint32 request) const noexcept;

    // Lets the processor tests run the analysis steps by hand while the thread is stopped.
    friend struct NoluProcessorTestAccess;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoluProcessor)
};

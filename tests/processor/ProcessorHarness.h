#pragma once

#include "MessagePump.h"
#include "processor/NoluProcessor.h"

#include <vector>

// Runs the analysis thread's steps on the calling thread, so that a test can put a message-thread call
// exactly between two of them. Stop the thread first; nothing else runs them then.
struct NoluProcessorTestAccess
{
    using Analysis = NoluProcessor::Analysis;

    static void stopAnalysisThread (NoluProcessor& processor) { processor.stopThread (2000); }

    // One whole pass, as the running thread makes it every 5 ms.
    static void analysisPass (NoluProcessor& processor, Analysis& analysis)
    {
        processor.analysisPass (analysis);
    }

    // The two steps by which a pass starts a requested capture.
    static bool takeStartRequest (NoluProcessor& processor, Analysis& analysis)
    {
        return processor.takeStartRequest (analysis);
    }

    static void beginCapture (NoluProcessor& processor, Analysis& analysis)
    {
        processor.beginCapture (analysis);
    }
};

namespace nolu::test
{
enum class Sidechain
{
    disabled,
    mono,
    stereo
};

int channelCount (Sidechain sidechain) noexcept;
juce::AudioProcessor::BusesLayout makeLayout (int mainChannels, Sidechain sidechain);

// Hosts one NoluProcessor as a DAW does: sets the bus layout, prepares it and hands it blocks whose
// main channels carry the track and whose sidechain channels carry the reference.
class HostedProcessor
{
public:
    HostedProcessor (int mainChannels, Sidechain sidechain, double sampleRate, int blockSize);

    void prepare (double sampleRate, int blockSize);

    // Fills buffer with numSamples of track and reference (either may be null for silence), then runs
    // processBlock, or processBlockBypassed while bypassed is set. The output stays in buffer.
    void process (const float* track, const float* reference, int numSamples);

    // Runs numSamples of the signals (either may be empty for silence) from offset in host blocks of
    // blockSize, appending each main output channel to out when it is given.
    void stream (const std::vector<float>& track,
                 const std::vector<float>& reference,
                 int offset,
                 int numSamples,
                 int blockSize,
                 std::vector<std::vector<float>>* out = nullptr);

    NoluProcessor processor;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    int mainChannels = 2;
    int referenceChannels = 2;
    bool bypassed = false; // the host bypasses the plug-in
};

// Writes a plain value to a parameter as the editor does, inside a gesture.
void setParameter (NoluProcessor& processor, const char* id, float plainValue);
float parameterValue (NoluProcessor& processor, const char* id);

std::vector<float> whiteNoise (int numSamples, juce::int64 seed, float level = 0.5f);

// The signal delayed by a fractional number of samples (circularly), by a phase shift of its spectrum;
// its length must be a power of two.
std::vector<float> delayedCopy (const std::vector<float>& signal, double delaySamples);
}

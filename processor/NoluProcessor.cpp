#include "processor/NoluProcessor.h"

#include "editor/NoluEditor.h"
#include "processor/StateBlob.h"
#include "processor/StoredText.h"

#include <algorithm>
#include <array>
#include <cmath>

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

bool isMonoOrStereo (const juce::AudioChannelSet& set)
{
    return set == juce::AudioChannelSet::mono() || set == juce::AudioChannelSet::stereo();
}

// Mean of the first numChannels channels at each of n samples from pos, summed in channel order.
void mixToMono (const juce::AudioBuffer<float>& source, int numChannels, int pos, int n, float* dest) noexcept
{
    const auto divisor = static_cast<float> (numChannels);

    for (int i = 0; i < n; ++i)
    {
        float sum = 0.0f;

        for (int c = 0; c < numChannels; ++c)
            sum += source.getReadPointer (c)[pos + i];

        dest[i] = sum / divisor;
    }
}

// The main bus's one or two channels from pos on, as the main delay line takes them.
std::array<float*, 2> channelsFrom (juce::AudioBuffer<float>& main, int pos) noexcept
{
    return { main.getWritePointer (0, pos),
             main.getNumChannels() > 1 ? main.getWritePointer (1, pos) : nullptr };
}

constexpr int fifoSeconds = 4;
constexpr double referenceHoldSeconds = 2.0;
constexpr float referenceThreshold = 0.001f;
constexpr double usefulSecondsWanted = 2.0;
constexpr double longestCaptureSeconds = 15.0;
constexpr int analysisPassMs = 5;
constexpr int threadStopTimeoutMs = 2000;

// A stored parameter value as a number in the parameter's range. NaN has no place in a range, and
// would pass the framework's limits on to the host: it reads as the default.
double storedParameterValue (const juce::RangedAudioParameter& parameter, const juce::var& stored)
{
    const auto value = readStoredNumber (stored.toString().toStdString());

    if (std::isnan (value))
        return static_cast<double> (parameter.convertFrom0to1 (parameter.getDefaultValue()));

    const auto& range = parameter.getNormalisableRange();
    return std::clamp (value, static_cast<double> (range.start), static_cast<double> (range.end));
}

// The saved form of a state holding only NOLU's own values: the root with band and listen, and one
// PARAM element per parameter with its id and the value the parameter holds. A state may name a
// parameter twice, and the framework binds the last of those children, so the value is never taken
// from a child.
juce::ValueTree ownValuesOnly (const juce::ValueTree& state,
                               const juce::AudioProcessorValueTreeState& parameters)
{
    juce::ValueTree own (state.getType());
    own.setProperty ("band", state.getProperty ("band"), nullptr);
    own.setProperty ("listen", state.getProperty ("listen"), nullptr);

    for (const auto& child : state)
    {
        const auto id = child.getProperty ("id");
        const auto* value = parameters.getRawParameterValue (id.toString());

        if (value != nullptr && ! own.getChildWithProperty ("id", id).isValid())
            own.appendChild (
                juce::ValueTree ("PARAM", { { "id", id }, { "value", static_cast<double> (value->load()) } }),
                nullptr);
    }

    return own;
}
}

NoluProcessor::NoluProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)
                          .withInput ("Reference", juce::AudioChannelSet::stereo(), true))
    , juce::Thread ("NOLU ALINEAR")
    , parameters (*this, nullptr, "NOLU", createLayout())
{
    delayValue = parameters.getRawParameterValue ("delay");
    polarityValue = parameters.getRawParameterValue ("polarity");
    originalValue = parameters.getRawParameterValue ("original");
}

NoluProcessor::~NoluProcessor()
{
    // A result that has not been delivered must not reach the parameters of an instance being torn down.
    // The thread goes first, so that it cannot trigger an update after the cancel.
    stopThread (threadStopTimeoutMs);
    cancelPendingUpdate();
}

const juce::String NoluProcessor::getName() const { return "NOLU"; }

// The length of the delay line's crossfade.
double NoluProcessor::getTailLengthSeconds() const { return 0.02; }

bool NoluProcessor::acceptsMidi() const { return false; }

bool NoluProcessor::producesMidi() const { return false; }

juce::AudioProcessorEditor* NoluProcessor::createEditor() { return new NoluEditor (*this); }

bool NoluProcessor::hasEditor() const { return true; }

int NoluProcessor::getNumPrograms() { return 1; }

int NoluProcessor::getCurrentProgram() { return 0; }

void NoluProcessor::setCurrentProgram (int) {}

// Hosts list the one program by name, and some refuse a plug-in whose program has none.
const juce::String NoluProcessor::getProgramName (int index)
{
    return index == 0 ? "Default" : juce::String();
}

void NoluProcessor::changeProgramName (int, const juce::String&) {}

bool NoluProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto mainIn = layouts.inputBuses.isEmpty() ? juce::AudioChannelSet::disabled()
                                                     : layouts.inputBuses.getReference (0);
    const auto mainOut = layouts.outputBuses.isEmpty() ? juce::AudioChannelSet::disabled()
                                                       : layouts.outputBuses.getReference (0);

    if (mainIn != mainOut || ! isMonoOrStereo (mainIn))
        return false;

    if (layouts.inputBuses.size() < 2)
        return true;

    // The reference may be switched off, and never has to match the main bus.
    const auto& sidechain = layouts.inputBuses.getReference (1);
    return sidechain.isDisabled() || isMonoOrStereo (sidechain);
}

//==============================================================================
void NoluProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto state = parameters.copyState();

    // Every child that names a parameter is saved with the value the parameter holds. The framework
    // writes only the child it bound, and only when the value changed, so a child may hold what the next
    // load would not: a duplicate it never bound, a restored number that rounds to the value, or no
    // value after a partial restore. (A tree takes a double within an epsilon of the old one for the
    // same, so the old one is removed first.)
    for (auto child : state)
    {
        const auto* value = parameters.getRawParameterValue (child.getProperty ("id").toString());

        if (value == nullptr)
            continue;

        const auto held = static_cast<double> (value->load());
        const auto stored = child.getProperty ("value");

        if (! stored.isDouble() || static_cast<double> (stored) != held)
        {
            child.removeProperty ("value", nullptr);
            child.setProperty ("value", held, nullptr);
        }
    }

    state.setProperty ("band", band.load(), nullptr);
    state.setProperty ("listen", listen.load(), nullptr);

    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);

    // The writer escapes characters that a restored document held plainly (a quote, a tab, anything
    // beyond ASCII), so adopted extras can grow past what a load accepts. Then only NOLU's own values
    // are saved: the next load must never drop the user's settings together with the extras.
    if (destData.getSize() > maxStoredXmlBytes + 9 ||
        ! isReadableStateBlob (destData.getData(), static_cast<int> (destData.getSize())))
        if (const auto xml = ownValuesOnly (state, parameters).createXml())
            copyXmlToBinary (*xml, destData);
}

void NoluProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Only text shaped like a saved state reaches the XML parser; anything else is ignored as if it
    // did not parse.
    if (! isReadableStateBlob (data, sizeInBytes))
        return;

    const auto xml = getXmlFromBinary (data, sizeInBytes);

    if (xml == nullptr || ! xml->hasTagName (parameters.state.getType()))
        return;

    auto tree = juce::ValueTree::fromXml (*xml);

    // Every stored number that NOLU uses is read by our own readers, never by the framework's, which
    // overflow on long digit runs. A parameter's value becomes a number in its range, so the framework's
    // restore finds no text left to read.
    for (auto child : tree)
    {
        const auto* parameter = parameters.getParameter (child.getProperty ("id").toString());

        if (parameter != nullptr && child.hasProperty ("value"))
            child.setProperty ("value",
                               storedParameterValue (*parameter, child.getProperty ("value")),
                               nullptr);
    }

    band = std::clamp (readStoredInteger (tree.getProperty ("band").toString().toStdString()), 0, 2);
    listen = readStoredSwitch (tree.getProperty ("listen").toString().toStdString());
    parameters.replaceState (tree);
}

//==============================================================================
NoluProcessor::Correction NoluProcessor::correctionTarget (double rate) const noexcept
{
    if (originalValue->load() > 0.5f)
        return {};

    return { static_cast<double> (delayValue->load()) * rate / 1000.0, polarityValue->load() > 0.5f };
}

void NoluProcessor::prepareToPlay (double newSampleRate, int samplesPerBlock)
{
    // The analysis thread must not see the FIFO or the aligner while they are resized.
    stopThread (threadStopTimeoutMs);
    cancelAlign();

    sampleRate = newSampleRate;
    blockSize = std::max (1, samplesPerBlock);

    mainLine.prepare (newSampleRate, std::max (1, getChannelCountOfBus (true, 0)));
    const auto target = correctionTarget (newSampleRate);
    mainLine.jumpTo (target.delaySamples, target.invert);
    referenceLine.prepare (newSampleRate, 1);
    dryLine.prepare (newSampleRate, 1);
    meters.prepare (newSampleRate);
    scratch.setSize (5, blockSize);

    referenceHold = 0;
    referencePresent = false;

    const auto capacity = static_cast<int> (fifoSeconds * newSampleRate);
    fifo.setTotalSize (capacity);
    fifo.reset();
    fifoBuffer.setSize (2, capacity);
    aligner.prepare (newSampleRate);

    setLatencySamples (mainLine.latency);
    startThread (juce::Thread::Priority::normal);
}

void NoluProcessor::releaseResources() {}

void NoluProcessor::reset()
{
    mainLine.reset();
    referenceLine.reset();
    dryLine.reset();
    meters.reset();
}

NoluProcessor::Buses NoluProcessor::busesOf (juce::AudioBuffer<float>& buffer) noexcept
{
    const int numMain = getChannelCountOfBus (true, 0);

    for (int c = numMain; c < getTotalNumOutputChannels(); ++c)
        buffer.clear (c, 0, buffer.getNumSamples());

    if (numMain == 0)
        return {};

    const bool hasReference = getBusCount (true) >= 2 && getChannelCountOfBus (true, 1) >= 1;
    return { getBusBuffer (buffer, true, 0),
             hasReference ? getBusBuffer (buffer, true, 1) : juce::AudioBuffer<float>() };
}

void NoluProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;
    const int numSamples = buffer.getNumSamples();
    auto [main, reference] = busesOf (buffer);

    if (main.getNumChannels() == 0)
        return;

    const bool hasReference = reference.getNumChannels() > 0;
    const double rate = sampleRate.load();
    const auto target = correctionTarget (rate);
    mainLine.setTarget (target.delaySamples, target.invert);

    const bool capture = capturing.load();
    const bool sum = listen.load();

    for (int pos = 0; pos < numSamples; pos += blockSize)
        processChunk (main, reference, pos, std::min (blockSize, numSamples - pos), rate, capture, sum);

    referencePresent = hasReference && referenceHold > 0;
}

// The host goes on compensating the reported latency while it bypasses the plug-in, so the track
// still passes through the main line, uncorrected and without the reference. The lines keep taking
// the current input, so leaving bypass replays nothing from before it, and both switches crossfade.
// Meters, reference hold and capture are left alone.
void NoluProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;
    const int numSamples = buffer.getNumSamples();
    auto [main, reference] = busesOf (buffer);

    if (main.getNumChannels() == 0)
        return;

    mainLine.setTarget (0.0, false);

    for (int pos = 0; pos < numSamples; pos += blockSize)
        bypassChunk (main, reference, pos, std::min (blockSize, numSamples - pos));
}

void NoluProcessor::processChunk (juce::AudioBuffer<float>& main,
                                  const juce::AudioBuffer<float>& reference,
                                  int pos,
                                  int n,
                                  double rate,
                                  bool capture,
                                  bool sum) noexcept
{
    const int numMain = main.getNumChannels();
    const int numRef = reference.getNumChannels();
    const float* const referenceMono = scratch.getReadPointer (1);
    const float* const dry = scratch.getReadPointer (2);
    const float* const delayedReference = scratch.getReadPointer (3);
    float* const corrected = scratch.getWritePointer (4);

    mixInputs (main, reference, pos, n);

    float peak = 0.0f;

    for (int i = 0; i < n; ++i)
        if (std::isfinite (referenceMono[i]))
            peak = std::max (peak, std::abs (referenceMono[i]));

    if (capture)
        writeToFifo (n);

    delayMeteredCopies (n);

    const auto mainChannels = channelsFrom (main, pos);
    mainLine.process (mainChannels.data(), numMain, n);
    mixToMono (main, numMain, pos, n, corrected);

    meters.process (corrected, dry, delayedReference, n);

    if (peak > referenceThreshold)
        referenceHold = static_cast<int> (referenceHoldSeconds * rate);
    else
        referenceHold = std::max (0, referenceHold - n);

    // After the meters, so they never see the sum.
    if (sum && numRef > 0)
        for (int c = 0; c < numMain; ++c)
            juce::FloatVectorOperations::add (mainChannels[static_cast<size_t> (c)], delayedReference, n);
}

void NoluProcessor::bypassChunk (juce::AudioBuffer<float>& main,
                                 const juce::AudioBuffer<float>& reference,
                                 int pos,
                                 int n) noexcept
{
    mixInputs (main, reference, pos, n);
    delayMeteredCopies (n);

    mainLine.process (channelsFrom (main, pos).data(), main.getNumChannels(), n);
}

// Scratch channel 0 = track mono, channel 1 = reference mono (0 without a reference).
void NoluProcessor::mixInputs (const juce::AudioBuffer<float>& main,
                               const juce::AudioBuffer<float>& reference,
                               int pos,
                               int n) noexcept
{
    mixToMono (main, main.getNumChannels(), pos, n, scratch.getWritePointer (0));

    if (reference.getNumChannels() > 0)
        mixToMono (reference, reference.getNumChannels(), pos, n, scratch.getWritePointer (1));
    else
        juce::FloatVectorOperations::clear (scratch.getWritePointer (1), n);
}

// Scratch channels 2 and 3 = the track and reference mono delayed by the base latency.
void NoluProcessor::delayMeteredCopies (int n) noexcept
{
    float* dry = scratch.getWritePointer (2);
    float* delayedReference = scratch.getWritePointer (3);
    juce::FloatVectorOperations::copy (dry, scratch.getReadPointer (0), n);
    juce::FloatVectorOperations::copy (delayedReference, scratch.getReadPointer (1), n);
    dryLine.process (&dry, 1, n);
    referenceLine.process (&delayedReference, 1, n);
}

void NoluProcessor::writeToFifo (int n) noexcept
{
    // What does not fit is dropped: the audio thread never waits for the analysis thread.
    const int count = std::min (n, fifo.getFreeSpace());
    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    fifo.prepareToWrite (count, start1, size1, start2, size2);

    for (int c = 0; c < 2; ++c)
    {
        const float* source = scratch.getReadPointer (c);
        fifoBuffer.copyFrom (c, start1, source, size1);
        fifoBuffer.copyFrom (c, start2, source + size1, size2);
    }

    fifo.finishedWrite (size1 + size2);
}

//==============================================================================
void NoluProcessor::startAlign()
{
    if (alignState == listening)
        return;

    progress = 0.0f;
    // Numbered before it is raised and before listening, so the thread reads this number with it and
    // an older capture never looks wanted.
    ++alignRequest;
    alignState = listening;
    startRequested = true;
    notify();
}

void NoluProcessor::cancelAlign()
{
    // Listening ends before capturing is cleared: a thread that is just starting a capture sets
    // capturing and then checks the state, so either it sees the cancel or the cancel clears its flag.
    int expected = listening;
    alignState.compare_exchange_strong (expected, idle);
    startRequested = false;
    capturing = false;
}

void NoluProcessor::undoAlign()
{
    if (! undoAvailable)
        return;

    writeParameter ("delay", undoDelayMs);
    writeParameter ("polarity", undoPolarity ? 1.0f : 0.0f);
    undoAvailable = false;
    alignState = idle;
}

void NoluProcessor::writeParameter (const juce::String& id, float plainValue)
{
    auto* parameter = parameters.getParameter (id);
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    parameter->endChangeGesture();
}

void NoluProcessor::handleAsyncUpdate()
{
    // Cancelled, undone or re-prepared after the result was computed: it is stale.
    if (alignState != listening)
        return;

    {
        const juce::ScopedLock lock (resultLock);

        // Computed for an earlier request that was cancelled before this one started.
        if (pendingRequest != alignRequest.load())
            return;

        lastResult = pendingResult;
    }

    if (! lastResult.valid || lastResult.confidence == 0)
    {
        alignState = noMatch;
        return;
    }

    undoDelayMs = delayValue->load();
    undoPolarity = polarityValue->load() > 0.5f;
    undoAvailable = true;

    writeParameter ("delay", static_cast<float> (lastResult.delaySamples * 1000.0 / sampleRate.load()));
    writeParameter ("polarity", lastResult.invert ? 1.0f : 0.0f);
    progress = 1.0f;
    alignState = applied;
}

void NoluProcessor::run()
{
    Analysis analysis;

    while (! threadShouldExit())
    {
        analysisPass (analysis);
        wait (analysisPassMs);
    }
}

void NoluProcessor::analysisPass (Analysis& analysis)
{
    if (takeStartRequest (analysis))
        beginCapture (analysis);

    if (capturing)
        captureStep (analysis);
}

bool NoluProcessor::takeStartRequest (Analysis& analysis) noexcept
{
    if (! startRequested.exchange (false))
        return false;

    // Read after the flag: startAlign numbers a request before it raises the flag.
    analysis.request = alignRequest.load();
    return true;
}

void NoluProcessor::beginCapture (Analysis& analysis) noexcept
{
    // Only audio captured from here on may reach the aligner.
    capturing = false;
    fifo.finishedRead (fifo.getNumReady());
    aligner.reset (static_cast<nolu::Band> (band.load()));
    analysis.pushed = 0.0;
    capturing = true;

    // The request may have been cancelled since it was taken; then it must not capture.
    if (! isWanted (analysis.request))
        capturing = false;
}

void NoluProcessor::captureStep (Analysis& analysis)
{
    if (const int ready = fifo.getNumReady(); ready > 0)
    {
        analysis.track.resize (static_cast<size_t> (ready));
        analysis.reference.resize (static_cast<size_t> (ready));

        int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
        fifo.prepareToRead (ready, start1, size1, start2, size2);
        const auto copyOut = [&] (std::vector<float>& dest, int channel)
        {
            const float* source = fifoBuffer.getReadPointer (channel);
            std::copy_n (source + start1, size1, dest.data());
            std::copy_n (source + start2, size2, dest.data() + size1);
        };
        copyOut (analysis.track, 0);
        copyOut (analysis.reference, 1);
        const int count = size1 + size2;
        fifo.finishedRead (count);

        aligner.push (analysis.track.data(), analysis.reference.data(), count);
        analysis.pushed += count;
        progress = static_cast<float> (std::min (1.0, aligner.usefulSeconds() * 0.5));
    }

    if (aligner.usefulSeconds() < usefulSecondsWanted &&
        analysis.pushed < longestCaptureSeconds * sampleRate.load())
        return;

    capturing = false;

    // A capture that a cancel or a newer request has overtaken publishes nothing.
    if (! isWanted (analysis.request) || startRequested)
        return;

    {
        const juce::ScopedLock lock (resultLock);
        pendingResult = aligner.result();
        pendingRequest = analysis.request;
    }

    triggerAsyncUpdate();
}

bool NoluProcessor::isWanted (juce::uint32 request) const noexcept
{
    return alignState == listening && alignRequest == request;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new NoluProcessor(); }

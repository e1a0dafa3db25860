#include "../processor/MessagePump.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <utility>

// The built NOLU.vst3 seen from the host's side: loaded through JUCE's VST3 hosting from the bundle,
// described, configured, prepared and played as a DAW would.
class HostedPlugin : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, bundlePath());

        if (found.size() == 1)
            description = std::make_unique<juce::PluginDescription> (*found[0]);
    }

    // The bundle folder, NOLU.vst3, as a host would be given it.
    static juce::String bundlePath()
    {
        return juce::File (std::filesystem::path (NOLU_VST3_BUNDLE).lexically_normal().string())
            .getFullPathName();
    }

    static void TearDownTestSuite() { description.reset(); }

    void SetUp() override
    {
        ASSERT_NE (description, nullptr) << "no single plug-in found in " << bundlePath();
        plugin = load();
        ASSERT_NE (plugin, nullptr);
    }

    static std::unique_ptr<juce::AudioPluginInstance> load()
    {
        juce::VST3PluginFormat format;
        juce::String error;
        auto instance = format.createInstanceFromDescription (*description, 48000.0, 512, error);
        EXPECT_TRUE (error.isEmpty()) << error;
        return instance;
    }

    // The plug-in reports a new latency through the host's message loop, as in a DAW.
    void prepare (double rate)
    {
        plugin->prepareToPlay (rate, 512);
        nolu::test::pumpMessages (100);
    }

    // The plug-in's own parameters, without the bypass parameter the plug-in client adds for the host.
    juce::Array<juce::AudioProcessorParameter*> ownParameters() const
    {
        juce::Array<juce::AudioProcessorParameter*> own;

        for (auto* parameter : plugin->getParameters())
            if (parameter != plugin->getBypassParameter())
                own.add (parameter);

        return own;
    }

    juce::AudioProcessorParameter* parameterNamed (const juce::String& name) const
    {
        for (auto* parameter : ownParameters())
            if (parameter->getName (64) == name)
                return parameter;

        return nullptr;
    }

    // Plays two blocks of silence (longer than a 20 ms crossfade), then an impulse on every main channel
    // and three more blocks; returns where the largest output sample of channel 0 lies, counted from
    // the impulse, and its value.
    std::pair<int, float> impulseResponse()
    {
        juce::AudioBuffer<float> buffer (plugin->getTotalNumInputChannels(), 512);
        juce::MidiBuffer midi;
        int foundAt = -1;
        float foundValue = 0.0f;

        for (int block = -2; block < 4; ++block)
        {
            buffer.clear();

            if (block == 0)
                for (int c = 0; c < plugin->getMainBusNumInputChannels(); ++c)
                    buffer.setSample (c, 0, 1.0f);

            plugin->processBlock (buffer, midi);

            for (int i = 0; i < 512 && block >= 0; ++i)
                if (std::abs (buffer.getSample (0, i)) > std::abs (foundValue))
                {
                    foundValue = buffer.getSample (0, i);
                    foundAt = block * 512 + i;
                }
        }

        return { foundAt, foundValue };
    }

    static inline std::unique_ptr<juce::PluginDescription> description;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
};

TEST_F (HostedPlugin, ShowsItsNameAndMaker)
{
    EXPECT_EQ (description->name, "NOLU");
    EXPECT_EQ (description->manufacturerName, "Quorvanteska");
    EXPECT_EQ (description->version, "1.0.0");
    EXPECT_FALSE (description->isInstrument);
    EXPECT_EQ (plugin->getName(), "NOLU");
}

TEST_F (HostedPlugin, ListsItsThreeParametersInOrder)
{
    const auto parameters = ownParameters();
    ASSERT_EQ (parameters.size(), 3);
    EXPECT_EQ (parameters[0]->getName (64), "Delay");
    EXPECT_EQ (parameters[1]->getName (64), "Polarity");
    EXPECT_EQ (parameters[2]->getName (64), "A/B Original");
    EXPECT_EQ (parameters[0]->getLabel(), "ms");

    for (auto* parameter : parameters)
        EXPECT_TRUE (parameter->isAutomatable());

    // "delay" spans -10 ... 10 ms linearly: its default of 0 sits in the middle.
    EXPECT_FLOAT_EQ (parameters[0]->getDefaultValue(), 0.5f);
}

TEST_F (HostedPlugin, HasTheMainBusesAndTheReferenceSidechain)
{
    ASSERT_EQ (plugin->getBusCount (true), 2);
    ASSERT_EQ (plugin->getBusCount (false), 1);
    EXPECT_EQ (plugin->getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (plugin->getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (plugin->getBus (true, 1)->getName(), "Reference");

    for (const auto* bus : { plugin->getBus (true, 0), plugin->getBus (false, 0), plugin->getBus (true, 1) })
        EXPECT_EQ (bus->getCurrentLayout(), juce::AudioChannelSet::stereo());
}

TEST_F (HostedPlugin, AcceptsMonoOrStereoWithAnyReference)
{
    using Set = juce::AudioChannelSet;

    const auto layout = [] (const Set& in, const Set& out, const Set& sidechain)
    {
        juce::AudioProcessor::BusesLayout result;
        result.inputBuses.add (in);
        result.inputBuses.add (sidechain);
        result.outputBuses.add (out);
        return result;
    };

    for (const auto& main : { Set::mono(), Set::stereo() })
        for (const auto& sidechain : { Set::disabled(), Set::mono(), Set::stereo() })
            EXPECT_TRUE (plugin->checkBusesLayoutSupported (layout (main, main, sidechain)))
                << main.getDescription() << " with " << sidechain.getDescription();

    EXPECT_FALSE (plugin->checkBusesLayoutSupported (layout (Set::mono(), Set::stereo(), Set::stereo())));
    EXPECT_FALSE (plugin->checkBusesLayoutSupported (layout (Set::stereo(), Set::mono(), Set::stereo())));
    EXPECT_FALSE (plugin->checkBusesLayoutSupported (
        layout (Set::create5point1(), Set::create5point1(), Set::stereo())));
}

TEST_F (HostedPlugin, ReportsItsLatencyOncePrepared)
{
    for (const double rate : { 44100.0, 96000.0 })
    {
        prepare (rate);
        EXPECT_EQ (plugin->getLatencySamples(), static_cast<int> (std::lround (0.01 * rate)) + 16) << rate;
        plugin->releaseResources();
    }
}

TEST_F (HostedPlugin, StateSavedByTheHostRestoresAnotherInstance)
{
    parameterNamed ("Delay")->setValueNotifyingHost (0.3f);
    parameterNamed ("Polarity")->setValueNotifyingHost (1.0f);

    juce::MemoryBlock state;
    plugin->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    auto other = load();
    ASSERT_NE (other, nullptr);
    other->setStateInformation (state.getData(), static_cast<int> (state.getSize()));

    const auto& restored = other->getParameters();
    EXPECT_NEAR (restored[0]->getValue(), 0.3f, 1e-6f);
    EXPECT_EQ (restored[1]->getValue(), 1.0f);
    EXPECT_EQ (restored[2]->getValue(), 0.0f);

    juce::MemoryBlock again;
    other->getStateInformation (again);
    EXPECT_EQ (again, state);
}

// An impulse comes out after the reported latency plus the "delay" setting (1 ms = 48 samples).
TEST_F (HostedPlugin, DelaysAnImpulseByTheLatencyPlusTheDelayParameter)
{
    parameterNamed ("Delay")->setValueNotifyingHost (0.55f);
    prepare (48000.0);
    const auto [at, value] = impulseResponse();
    plugin->releaseResources();
    EXPECT_EQ (at, plugin->getLatencySamples() + 48);
    EXPECT_NEAR (value, 1.0f, 1e-5f);
}

// The host compensates the reported latency also while it bypasses the plug-in, so the bypassed track
// must come out after exactly that latency, uncorrected; back from bypass the correction returns.
TEST_F (HostedPlugin, BypassedByTheHostKeepsTheReportedLatency)
{
    parameterNamed ("Delay")->setValueNotifyingHost (0.55f);
    parameterNamed ("Polarity")->setValueNotifyingHost (1.0f);
    prepare (48000.0);
    auto* bypass = plugin->getBypassParameter();
    ASSERT_NE (bypass, nullptr);

    bypass->setValueNotifyingHost (1.0f);
    const auto [bypassedAt, bypassedValue] = impulseResponse();
    bypass->setValueNotifyingHost (0.0f);
    const auto [correctedAt, correctedValue] = impulseResponse();
    plugin->releaseResources();

    EXPECT_EQ (bypassedAt, plugin->getLatencySamples());
    EXPECT_NEAR (bypassedValue, 1.0f, 1e-5f);
    EXPECT_EQ (correctedAt, plugin->getLatencySamples() + 48);
    EXPECT_NEAR (correctedValue, -1.0f, 1e-5f);
}

// A bare virtual display runs no window manager, so atoms such as "WM_STATE" do not exist yet, and
// JUCE 7, which only looks them up, would then send atom 0 to the server and be killed. A window
// manager makes them; this makes them before any JUCE, the host's or the plug-in's, opens the display,
// through a connection of its own that stays open while the tests run.
class WindowManagerAtoms
{
public:
    WindowManagerAtoms()
    {
        if (display != nullptr)
            for (const auto* name : { "WM_PROTOCOLS",
                                      "WM_TAKE_FOCUS",
                                      "WM_DELETE_WINDOW",
                                      "_NET_WM_PING",
                                      "WM_CHANGE_STATE",
                                      "WM_STATE",
                                      "_NET_WM_WINDOW_TYPE",
                                      "_NET_WM_STATE",
                                      "_NET_WM_STATE_HIDDEN" })
                internAtom (display, name, 0);
    }

    // Closed last: the server forgets its atoms when its last client leaves.
    ~WindowManagerAtoms()
    {
        if (display != nullptr)
            closeDisplay (display);
    }

private:
    using OpenDisplay = void* (*) (const char*);
    using InternAtom = unsigned long (*) (void*, const char*, int);
    using CloseDisplay = int (*) (void*);

    template <typename Function>
    Function symbol (const char* name)
    {
        return reinterpret_cast<Function> (x11.getFunction (name));
    }

    juce::DynamicLibrary x11 { "libX11.so.6" };
    OpenDisplay openDisplay = symbol<OpenDisplay> ("XOpenDisplay");
    InternAtom internAtom = symbol<InternAtom> ("XInternAtom");
    CloseDisplay closeDisplay = symbol<CloseDisplay> ("XCloseDisplay");
    void* display = openDisplay != nullptr ? openDisplay (nullptr) : nullptr;
};

const WindowManagerAtoms windowManagerAtoms;

TEST_F (HostedPlugin, OpensItsEditorOnScreenAndFollowsAHostResize)
{
    prepare (48000.0);
    std::unique_ptr<juce::AudioProcessorEditor> editor { plugin->createEditorIfNeeded() };
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 560, 300));

    // On screen the plug-in draws its window from the host's message loop.
    editor->addToDesktop (0);
    editor->setVisible (true);
    nolu::test::pumpMessages (300);
    EXPECT_TRUE (editor->isShowing());

    editor->setSize (1120, 600);
    nolu::test::pumpMessages (300);
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 1120, 600));

    // A host closes the window before it releases the plug-in.
    editor.reset();
    EXPECT_EQ (plugin->getActiveEditor(), nullptr);
}

#include "AllocationCounter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <execinfo.h>
#include <link.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

// What the built NOLU.vst3 allocates per audio block, seen from the host: the plug-in's side of the
// VST3 boundary (JUCE's wrapper and NOLU's own code), not the host's. This program replaces the
// global operator new; the plug-in's library binds it at load time to the first definition in the
// process, this program's, so the plug-in's allocations are counted here too. An allocation belongs
// to the plug-in's side when the plug-in's code is on the stack at that moment.
namespace
{
// The address ranges of the plug-in's loaded library, found once it is loaded.
class PluginCode
{
public:
    static bool locate (const char* libraryName) noexcept
    {
        auto& code = instance();
        code.libraryName = libraryName;
        code.count = 0;
        dl_iterate_phdr (addSegments, &code);
        return code.count > 0;
    }

    // Whether any frame of the calling thread's stack lies in the plug-in's library. Unwinding the
    // stack does not allocate once the unwinder is loaded (warmUp).
    static bool onTheStack() noexcept
    {
        std::array<void*, 256> frames {};
        const int depth = backtrace (frames.data(), static_cast<int> (frames.size()));

        for (int i = 0; i < depth; ++i)
            if (instance().contains (reinterpret_cast<std::uintptr_t> (frames[static_cast<size_t> (i)])))
                return true;

        return false;
    }

    static void warmUp() noexcept
    {
        std::array<void*, 4> frames {};
        backtrace (frames.data(), static_cast<int> (frames.size()));
    }

private:
    struct Range
    {
        std::uintptr_t begin = 0;
        std::uintptr_t end = 0;
    };

    static PluginCode& instance() noexcept
    {
        static PluginCode code;
        return code;
    }

    static int addSegments (dl_phdr_info* info, size_t, void* data) noexcept
    {
        auto& code = *static_cast<PluginCode*> (data);

        if (info->dlpi_name == nullptr || std::strstr (info->dlpi_name, code.libraryName) == nullptr)
            return 0;

        for (int i = 0; i < info->dlpi_phnum && code.count < code.ranges.size(); ++i)
        {
            const auto& header = info->dlpi_phdr[i];

            if (header.p_type == PT_LOAD)
                code.ranges[code.count++] = { info->dlpi_addr + header.p_vaddr,
                                              info->dlpi_addr + header.p_vaddr + header.p_memsz };
        }

        return 0;
    }

    bool contains (std::uintptr_t address) const noexcept
    {
        for (size_t i = 0; i < count; ++i)
            if (address >= ranges[i].begin && address < ranges[i].end)
                return true;

        return false;
    }

    const char* libraryName = "";
    std::array<Range, 16> ranges {};
    size_t count = 0;
};

// What the plug-in's side may allocate per block: nothing from NOLU's own code, which allocates
// nothing on the audio thread, plus what JUCE's VST3 wrapper itself allocates, which depends on the
// JUCE version. The host program is built with the same JUCE as the plug-in, so its version is the
// plug-in's.
constexpr int wrapperAllocationsPerBlock()
{
#if JUCE_MAJOR_VERSION >= 8
    return 0;
#elif JUCE_MAJOR_VERSION == 7 && JUCE_MINOR_VERSION == 0 && JUCE_BUILDNUMBER == 5
    return 2;
#else
    return -1; // not measured
#endif
}

struct BlockCase
{
    const char* name;
    juce::AudioChannelSet main;
    juce::AudioChannelSet reference;
    int blockSize;
    bool automated; // the host moves "Delay" before every block
};

void PrintTo (const BlockCase& tested, std::ostream* out) { *out << tested.name; }

std::string caseName (const testing::TestParamInfo<BlockCase>& tested) { return tested.param.name; }

class PluginSideOfTheBlock : public testing::TestWithParam<BlockCase>
{
protected:
    void SetUp() override
    {
        if constexpr (wrapperAllocationsPerBlock() < 0)
            GTEST_SKIP() << "JUCE " << JUCE_MAJOR_VERSION << "." << JUCE_MINOR_VERSION << "."
                         << JUCE_BUILDNUMBER << ": its wrapper's allocations were not measured";

        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> found;
        const auto bundle = juce::File (std::filesystem::path (NOLU_VST3_BUNDLE).lexically_normal().string());
        format.findAllTypesForFile (found, bundle.getFullPathName());
        ASSERT_EQ (found.size(), 1) << bundle.getFullPathName();

        juce::String error;
        plugin = format.createInstanceFromDescription (*found[0], 48000.0, GetParam().blockSize, error);
        ASSERT_NE (plugin, nullptr) << error;
        ASSERT_TRUE (PluginCode::locate ("NOLU.so"));
        PluginCode::warmUp();

        // The count sees the plug-in's own allocations: it makes a parameter's text on its side and
        // hands the host a copy in the host's buffer.
        const nolu::test::AllocationScope probe { PluginCode::onTheStack };
        const auto text = plugin->getParameters()[0]->getText (0.25f, 64);
        ASSERT_GT (probe.allocations(), 0u) << "the plug-in's allocations are not seen";
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
};

TEST_P (PluginSideOfTheBlock, AllocatesOnlyWhatJucesWrapperDoes)
{
    const auto& param = GetParam();

    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (param.main);
    layout.inputBuses.add (param.reference);
    layout.outputBuses.add (param.main);
    ASSERT_TRUE (plugin->setBusesLayout (layout));
    plugin->prepareToPlay (48000.0, param.blockSize);

    auto* delay = plugin->getParameters()[0];
    juce::AudioBuffer<float> buffer (plugin->getTotalNumInputChannels(), param.blockSize);
    juce::MidiBuffer midi;
    juce::Random random { 1 };

    // The host's side of a block: its input and, if automated, a new "Delay" value that the host's
    // parameter queue hands to the plug-in inside the block.
    const auto feed = [&] (int block)
    {
        if (param.automated)
            delay->setValue (static_cast<float> (block % 10) / 10.0f);

        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (c, i, random.nextFloat() * 0.5f - 0.25f);
    };

    // The first blocks may settle what a host's first calls set up.
    for (int block = 0; block < 4; ++block)
    {
        feed (block);
        plugin->processBlock (buffer, midi);
    }

    constexpr int blocks = 32;
    size_t allocations = 0;

    for (int block = 0; block < blocks; ++block)
    {
        feed (block);
        const nolu::test::AllocationScope scope { PluginCode::onTheStack };
        plugin->processBlock (buffer, midi);
        allocations += scope.allocations();
    }

    plugin->releaseResources();
    EXPECT_EQ (allocations, static_cast<size_t> (wrapperAllocationsPerBlock() * blocks))
        << allocations << " allocations in " << blocks << " blocks";
}

INSTANTIATE_TEST_SUITE_P (Layouts,
                          PluginSideOfTheBlock,
                          testing::Values (BlockCase { "StereoWithStereoReference",
                                                       juce::AudioChannelSet::stereo(),
                                                       juce::AudioChannelSet::stereo(),
                                                       512,
                                                       false },
                                           BlockCase { "MonoWithoutReferenceAutomated",
                                                       juce::AudioChannelSet::mono(),
                                                       juce::AudioChannelSet::disabled(),
                                                       256,
                                                       true },
                                           BlockCase { "StereoWithMonoReferenceOddBlocksAutomated",
                                                       juce::AudioChannelSet::stereo(),
                                                       juce::AudioChannelSet::mono(),
                                                       333,
                                                       true }),
                          caseName);
}

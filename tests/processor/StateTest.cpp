#include "ProcessorHarness.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using nolu::test::parameterValue;
using nolu::test::setParameter;

namespace
{
std::string save (NoluProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return { static_cast<const char*> (block.getData()), block.getSize() };
}

void load (NoluProcessor& processor, const std::string& blob)
{
    processor.setStateInformation (blob.data(), static_cast<int> (blob.size()));
}

std::string littleEndian (juce::uint32 value)
{
    std::string bytes (4, '\0');

    for (size_t i = 0; i < 4; ++i)
        bytes[i] = static_cast<char> ((value >> (8 * i)) & 0xffu);

    return bytes;
}

// A blob in the saved form around the given XML text; the length field may be overridden.
std::string blob (const std::string& xml, std::optional<juce::uint32> lengthField = {})
{
    return "VC2!" + littleEndian (lengthField.value_or (static_cast<juce::uint32> (xml.size()))) + xml +
           std::string (1, '\0');
}

const std::string declaration = R"(<?xml version="1.0" encoding="UTF-8"?> )";

// An instance whose every saved value differs from the defaults.
void makeNonDefault (NoluProcessor& processor)
{
    setParameter (processor, "delay", 2.5f);
    setParameter (processor, "polarity", 1.0f);
    setParameter (processor, "original", 1.0f);
    processor.band = 1;
    processor.listen = true;
}
}

TEST (SavedState, NewInstanceWritesTheDocumentedBlob)
{
    NoluProcessor processor;
    const auto bytes = save (processor);

    const std::string xml = declaration +
                            R"(<NOLU band="0" listen="0"><PARAM id="delay" value="0.0"/>)"
                            R"(<PARAM id="original" value="0.0"/><PARAM id="polarity" value="0.0"/></NOLU>)";
    EXPECT_EQ (bytes, blob (xml));
    EXPECT_EQ (bytes.substr (0, 4), "VC2!");
    EXPECT_EQ (bytes.substr (4, 4), littleEndian (static_cast<juce::uint32> (bytes.size() - 9)));
    EXPECT_EQ (bytes.back(), '\0');
}

TEST (SavedState, SaveRestoreSaveIsByteForByte)
{
    NoluProcessor original;
    makeNonDefault (original);
    const auto first = save (original);

    NoluProcessor restored;
    load (restored, first);

    EXPECT_EQ (parameterValue (restored, "delay"), 2.5f);
    EXPECT_EQ (parameterValue (restored, "polarity"), 1.0f);
    EXPECT_EQ (parameterValue (restored, "original"), 1.0f);
    EXPECT_EQ (restored.band.load(), 1);
    EXPECT_TRUE (restored.listen.load());
    EXPECT_EQ (save (restored), first);
    EXPECT_NE (first.find (R"(band="1" listen="1")"), std::string::npos);
}

// Saving writes band and listen into a copy: the live parameter state keeps no stale copy of them.
TEST (SavedState, SavingLeavesTheLiveStateAlone)
{
    NoluProcessor processor;
    processor.band = 2;
    save (processor);
    EXPECT_FALSE (processor.parameters.state.hasProperty ("band"));
}

//==============================================================================
struct IgnoredBlob
{
    const char* name;
    std::string bytes;

    friend void PrintTo (const IgnoredBlob& c, std::ostream* os) { *os << c.name; }
};

class IgnoredBlobs : public testing::TestWithParam<IgnoredBlob>
{
};

TEST_P (IgnoredBlobs, LeaveTheInstanceAsItWas)
{
    NoluProcessor processor;
    makeNonDefault (processor);
    const auto before = save (processor);

    load (processor, GetParam().bytes);

    EXPECT_EQ (save (processor), before);
    EXPECT_EQ (processor.band.load(), 1);
    EXPECT_TRUE (processor.listen.load());
}

namespace
{
const std::string validXml =
    declaration + R"(<NOLU band="2" listen="0"><PARAM id="delay" value="-4.0"/></NOLU>)";

const IgnoredBlob ignoredBlobs[] = {
    { "Empty", "" },
    { "EightBytes", blob (validXml).substr (0, 8) },
    { "WrongMagic", "VC3!" + blob (validXml).substr (4) },
    { "ZeroLength", blob (validXml, 0u) },
    { "LengthWithTopBitSet", blob (validXml, 0x80000000u | static_cast<juce::uint32> (validXml.size())) },
    { "EmptyText", blob ("", 5u) },
    { "NotXml", blob ("band=2 listen=0") },
    { "OtherRootTag",
      blob (declaration + R"(<PLUGIN band="2" listen="0"><PARAM id="delay" value="-4.0"/></PLUGIN>)") },
};
}

INSTANTIATE_TEST_SUITE_P (Malformed,
                          IgnoredBlobs,
                          testing::ValuesIn (ignoredBlobs),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

//==============================================================================
struct OddRoot
{
    const char* name;
    const char* attributes; // of the root element
    int band;
    bool listen;

    friend void PrintTo (const OddRoot& c, std::ostream* os) { *os << c.name; }
};

class OddRootAttributes : public testing::TestWithParam<OddRoot>
{
};

TEST_P (OddRootAttributes, AreClampedOrDefaulted)
{
    NoluProcessor processor;
    processor.band = 1;
    processor.listen = ! GetParam().listen;

    load (
        processor,
        blob (declaration + "<NOLU " + GetParam().attributes + R"(><PARAM id="delay" value="3.0"/></NOLU>)"));

    EXPECT_EQ (processor.band.load(), GetParam().band);
    EXPECT_EQ (processor.listen.load(), GetParam().listen);
    EXPECT_EQ (parameterValue (processor, "delay"), 3.0f);
}

namespace
{
const OddRoot oddRoots[] = {
    { "BandAboveRange", R"(band="7" listen="0")", 2, false },
    { "BandBelowRange", R"(band="-1" listen="0")", 0, false },
    { "BandNotANumber", R"(band="x" listen="0")", 0, false },
    { "BandMissing", R"(listen="0")", 0, false },
    { "ListenYes", R"(band="1" listen="yes")", 1, true },
    { "ListenOne", R"(band="1" listen="1")", 1, true },
    { "ListenTrueInCapitals", R"(band="1" listen="TRUE")", 1, true },
    { "ListenNo", R"(band="1" listen="no")", 1, false },
    { "ListenMissing", R"(band="2")", 2, false },
};
}

INSTANTIATE_TEST_SUITE_P (Restore,
                          OddRootAttributes,
                          testing::ValuesIn (oddRoots),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST (SavedState, LengthBeyondTheDataIsCutAtTheEnd)
{
    NoluProcessor processor;
    const auto xml = declaration + R"(<NOLU band="2" listen="1"><PARAM id="delay" value="-4.0"/></NOLU>)";
    load (processor, blob (xml, static_cast<juce::uint32> (xml.size() + 1000)));

    EXPECT_EQ (processor.band.load(), 2);
    EXPECT_EQ (parameterValue (processor, "delay"), -4.0f);
}

TEST (SavedState, ParameterValuesAreLimitedToTheirRanges)
{
    NoluProcessor processor;
    load (processor, blob (declaration + R"(<NOLU><PARAM id="delay" value="25.0"/></NOLU>)"));
    EXPECT_EQ (parameterValue (processor, "delay"), 10.0f);
}

// A restored document is adopted whole: the tag's case and unknown attributes and children survive the
// next save, and band and listen are appended when the blob lacked them.
TEST (SavedState, RestoredDocumentIsKeptAsItCame)
{
    NoluProcessor processor;
    load (
        processor,
        blob (declaration + R"(<nolu extra="x"><PARAM id="delay" value="1.0"/><NOTE text="kept"/></nolu>)"));
    const auto bytes = save (processor);

    EXPECT_NE (bytes.find (R"(<nolu extra="x" band="0" listen="0">)"), std::string::npos) << bytes;
    EXPECT_NE (bytes.find (R"(<NOTE text="kept"/>)"), std::string::npos) << bytes;
    EXPECT_EQ (parameterValue (processor, "delay"), 1.0f);
}

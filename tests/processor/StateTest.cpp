#include "ProcessorHarness.h"
#include "StateBlobs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using nolu::test::blob;
using nolu::test::declaration;
using nolu::test::littleEndian;
using nolu::test::load;
using nolu::test::parameterValue;
using nolu::test::save;
using nolu::test::setParameter;

namespace
{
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

// Elements nested far deeper than any state, built at run time.
std::string deeplyNested (int levels)
{
    std::string xml = R"(<NOLU band="2" listen="0">)";

    for (int i = 0; i < levels; ++i)
        xml += "<a>";

    for (int i = 0; i < levels; ++i)
        xml += "</a>";

    return xml + "</NOLU>";
}

// A document that would restore, but whose text is far larger than any state could be.
std::string oversized()
{
    return declaration + R"(<NOLU band="2" listen="0" extra=")" + std::string (1 << 20, 'x') +
           R"("><PARAM id="delay" value="-4.0"/></NOLU>)";
}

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
    // Blobs that sent the framework's XML parser into an endless loop, a stack overflow or a read past
    // the end of the data, and documents no saved state can be.
    { "ProcessingInstructionBeforeText", blob ("<NOLU><?x?>a</NOLU>") },
    { "SelfReferencingEntity",
      blob (R"(<!DOCTYPE NOLU [<!ENTITY a "x&a;">]><NOLU band="&a;" listen="1"/>)") },
    { "TruncatedUtf8Sequence", blob ("<O\xfb") },
    { "CharacterReferenceCutShort", blob ("<NOLU>&#x") },
    { "DeepNesting", blob (deeplyNested (7000)) },
    { "ModerateNesting", blob (deeplyNested (40)) },
    { "DuplicateParameterValue",
      blob (declaration + R"(<NOLU band="2" listen="0"><PARAM id="delay" value="l" value="5"/></NOLU>)") },
    { "DuplicateOriginalValue",
      blob (declaration + R"(<NOLU band="1" listen="1"><PARAM id="original" value="0" value="1"/></NOLU>)") },
    { "DuplicateRootAttribute", blob (declaration + R"(<NOLU band="2" listen="0" band="1"/>)") },
    { "Doctype", blob (declaration + R"(<!DOCTYPE NOLU><NOLU band="2" listen="0"/>)") },
    { "ProcessingInstructionInRoot", blob (declaration + R"(<NOLU band="2" listen="0"><?x?></NOLU>)") },
    { "UndeclaredEntity", blob (declaration + R"(<NOLU band="2" listen="0" extra="&x;"/>)") },
    { "OverlongUtf8", blob (declaration + "<NOLU band=\"2\" listen=\"0\" extra=\"\xc0\xaf\"/>") },
    { "OversizedText", blob (oversized()) },
    // The framework's value tree reads a name starting "base64:" as binary data and allocates the size
    // written before the dot: SIZE_MAX ended the host, a large size made the next save unloadable, and
    // beside "value" it gave one parameter two values.
    { "BinaryAttributeOfImpossibleSize", blob (R"(<NOLU base64:x="-1."/>)") },
    { "BinaryAttributeOfHugeSize",
      blob (declaration + R"(<NOLU band="2" listen="0" base64:x="300000000.AAAA">)"
                          R"(<PARAM id="delay" value="-4.0"/></NOLU>)") },
    { "BinaryValueBesideValue",
      blob (declaration +
            R"(<NOLU band="2" listen="0"><PARAM id="delay" value="-4.0" base64:value="4.AAAgQA=="/>)"
            R"(</NOLU>)") },
    { "BinaryBand", blob (declaration + R"(<NOLU base64:band="4.AgAAAA==" listen="0"/>)") },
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
    { "ListenYesWithSpaces", R"(band="1" listen=" Yes ")", 1, true },
    // Numbers the framework's integer reader overflows on: they read as the int's limit instead.
    { "BandLongDigitRun", R"(band="99999999999999999999999999999999" listen="0")", 2, false },
    { "BandLongNegativeDigitRun", R"(band="-99999999999999999999999999999" listen="0")", 0, false },
    { "BandSmallestInt", R"(band="-2147483648" listen="0")", 0, false },
    { "BandOnePastLargestUnsigned", R"(band="4294967296" listen="0")", 2, false },
    { "ListenOnePastLargestUnsigned", R"(band="1" listen="4294967296")", 1, true },
    { "ListenSmallestInt", R"(band="1" listen="-2147483648")", 1, true },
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

//==============================================================================
// Records every normalised value a parameter reports, as a host would receive it.
class HostView : private juce::AudioProcessorParameter::Listener
{
public:
    explicit HostView (NoluProcessor& p)
        : processor (p)
    {
        for (auto* parameter : processor.getParameters())
            parameter->addListener (this);
    }

    ~HostView() override
    {
        for (auto* parameter : processor.getParameters())
            parameter->removeListener (this);
    }

    std::vector<float> values;

private:
    void parameterValueChanged (int, float newValue) override { values.push_back (newValue); }
    void parameterGestureChanged (int, bool) override {}

    NoluProcessor& processor;
};

struct ParameterText
{
    const char* name;
    const char* id;
    const char* value; // as stored in the blob
    float restored;    // plain value

    friend void PrintTo (const ParameterText& c, std::ostream* os) { *os << c.name; }
};

class StoredParameterValues : public testing::TestWithParam<ParameterText>
{
};

// NaN has no place in a range, so it reads as the default; infinities and overflows clamp to the range.
// Either way the host and the next save only ever see a number in range.
TEST_P (StoredParameterValues, ReachTheHostAndTheNextSaveInRange)
{
    NoluProcessor processor;
    makeNonDefault (processor);
    HostView host (processor);

    load (processor,
          blob (declaration + R"(<NOLU band="1" listen="1"><PARAM id=")" + GetParam().id + R"(" value=")" +
                GetParam().value + R"("/></NOLU>)"));

    EXPECT_EQ (parameterValue (processor, GetParam().id), GetParam().restored);
    ASSERT_FALSE (host.values.empty());

    for (const auto value : host.values)
        EXPECT_TRUE (value >= 0.0f && value <= 1.0f) << value;

    const auto bytes = save (processor);
    EXPECT_EQ (bytes.find ("nan"), std::string::npos) << bytes;
    EXPECT_EQ (bytes.find ("inf"), std::string::npos) << bytes;

    NoluProcessor restored;
    load (restored, bytes);
    EXPECT_EQ (parameterValue (restored, GetParam().id), GetParam().restored);
}

namespace
{
const ParameterText parameterTexts[] = {
    { "DelayNan", "delay", "nan", 0.0f },
    { "DelayNegativeNan", "delay", "-nan", 0.0f },
    { "DelayNanInCapitals", "delay", "NaN", 0.0f },
    { "PolarityNan", "polarity", "nan", 0.0f },
    { "OriginalNan", "original", "nan", 0.0f },
    { "DelayInfinity", "delay", "inf", 10.0f },
    { "DelayNegativeInfinity", "delay", "-inf", -10.0f },
    { "DelayBeyondFloat", "delay", "1e39", 10.0f },
    // Texts the framework's number reader overflows a signed int on.
    { "DelayEndlessExponent", "delay", "1e9999999999", 10.0f },
    { "DelayNegativeEndlessExponent", "delay", "-1e9999999999", -10.0f },
    { "DelayEndlesslySmall", "delay", "5e-9999999999", 0.0f },
    { "PolarityEndlessExponent", "polarity", "1e99999999999999999999", 1.0f },
    { "DelayLongDigitRun", "delay", "99999999999999999999999999999999999999999999999999", 10.0f },
    // Well-formed numbers in every shape the framework reads read as before.
    { "DelayExponent", "delay", "25e-1", 2.5f },
    { "DelayExponentInCapitals", "delay", "0.0000025E+6", 2.5f },
    { "DelayLeadingSpaceAndPlus", "delay", " +2.5", 2.5f },
    { "DelayWithAUnit", "delay", "-2.5ms", -2.5f },
    { "DelayBarePoint", "delay", ".25", 0.25f },
    { "DelayNotANumber", "delay", "x", 0.0f },
    { "OriginalOne", "original", "1", 1.0f },
};
}

INSTANTIATE_TEST_SUITE_P (Restore,
                          StoredParameterValues,
                          testing::ValuesIn (parameterTexts),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

// A document with only some of the parameters gives the others their defaults; the next save must still
// carry every parameter's id and value.
TEST (SavedState, SaveAfterAPartialRestoreCarriesEveryValue)
{
    NoluProcessor processor;
    load (processor,
          blob (declaration + R"(<NOLU band="1" listen="1"><PARAM id="delay" value="-3.0"/></NOLU>)"));
    const auto bytes = save (processor);

    for (const auto* id : { "delay", "original", "polarity" })
        EXPECT_NE (bytes.find (std::string (R"(<PARAM id=")") + id + R"(" value=")"), std::string::npos)
            << id << " in " << bytes;

    NoluProcessor restored;
    load (restored, bytes);

    for (const auto* id : { "delay", "original", "polarity" })
        EXPECT_EQ (parameterValue (restored, id), parameterValue (processor, id)) << id;

    EXPECT_EQ (save (restored), bytes);
}

// What the framework writes for adopted extras (escaped characters, references to non-ASCII characters,
// nested children, a long value) passes the check on the way back in and survives byte for byte.
TEST (SavedState, AdoptedExtrasRoundTripByteForByte)
{
    NoluProcessor first;
    makeNonDefault (first);
    load (first,
          blob (declaration +
                R"(<NOLU extra="a &amp; b &lt;c&gt; &quot;d&quot; 'e' &#233;&#x20AC;&#128512;)" +
                "\xc3\xa9\xe2\x82\xac" + R"(&#9;&#10;" long=")" + std::string (20000, 'y') +
                R"(" band="1" listen="1"><PARAM id="delay" value="2.5"/><PARAM id="original" value="1"/>)"
                R"(<PARAM id="polarity" value="1"/><NOTE a='1' b="2"><DEEPER c="3"/></NOTE></NOLU>)"));
    const auto bytes = save (first);
    EXPECT_NE (bytes.find ("&#233;&#8364;&#128512;&#233;&#8364;&#9;&#10;"), std::string::npos) << bytes;
    EXPECT_NE (bytes.find (R"(<NOTE a="1" b="2"><DEEPER c="3"/></NOTE>)"), std::string::npos) << bytes;

    NoluProcessor second;
    load (second, bytes);

    EXPECT_EQ (parameterValue (second, "delay"), 2.5f);
    EXPECT_EQ (parameterValue (second, "polarity"), 1.0f);
    EXPECT_EQ (parameterValue (second, "original"), 1.0f);
    EXPECT_EQ (second.band.load(), 1);
    EXPECT_TRUE (second.listen.load());
    EXPECT_EQ (save (second), bytes);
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

namespace
{
// Loading a save into a fresh instance gives the delay, and saving that instance gives the same bytes.
void expectSavedStateHolds (const std::string& saved, float delay)
{
    NoluProcessor restored;
    load (restored, saved);
    EXPECT_EQ (parameterValue (restored, "delay"), delay) << saved;
    EXPECT_EQ (save (restored), saved);
}
}

// A state may name a parameter twice; the framework binds the last of the two. Whether the whole
// document fits in a save or only NOLU's own values do (the escaped extra outgrows a load), the save
// holds the value the parameter holds.
TEST (SavedState, ParameterNamedTwiceSavesTheValueItHolds)
{
    const struct
    {
        const char* name;
        std::string extra;
    } cases[] = { { "WholeDocument", "" }, { "OwnValuesOnly", std::string (20000, '>') } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        NoluProcessor processor;
        load (processor,
              blob (declaration + R"(<NOLU extra=")" + c.extra +
                    R"(">)"
                    R"(<PARAM id="delay" value="1.0"/><PARAM id="delay" value="5.0"/></NOLU>)"));
        ASSERT_EQ (parameterValue (processor, "delay"), 5.0f);

        const auto saved = save (processor);
        EXPECT_EQ (saved.find ("extra") == std::string::npos, ! c.extra.empty()) << "the path under test";
        expectSavedStateHolds (saved, 5.0f);

        // A later change reaches the child the framework bound.
        setParameter (processor, "delay", -2.0f);
        expectSavedStateHolds (save (processor), -2.0f);
    }
}

// A stored number that rounds to the value the parameter holds already leaves the parameter as it is;
// the save holds that value, not the stored text, so the next load holds and saves the same.
TEST (SavedState, StoredValueIsSavedAsTheParameterHoldsIt)
{
    const struct
    {
        const char* stored;
        float before;
        float held;
    } cases[] = { { "1.0000000596046445", 1.0f, 1.0f },
                  { "1.0000000596046445", 0.0f, 1.0f },
                  { "2.50000001", 2.5f, 2.5f },
                  { "1e-50", 0.0f, 0.0f },
                  { "-7.2500000000000001", -7.25f, -7.25f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.stored << " over " << c.before);
        NoluProcessor processor;
        setParameter (processor, "delay", c.before);
        load (processor,
              blob (declaration + R"(<NOLU><PARAM id="delay" value=")" + c.stored + R"("/></NOLU>)"));
        ASSERT_EQ (parameterValue (processor, "delay"), c.held);

        const auto saved = save (processor);
        EXPECT_EQ (saved.find (c.stored), std::string::npos) << saved;
        expectSavedStateHolds (saved, c.held);
    }
}

//==============================================================================
struct GrowingExtra
{
    const char* name;
    std::string asLoaded; // one character of an adopted attribute value, as a blob may hold it
    const char* asSaved;  // the same character as the framework's writer escapes it

    friend void PrintTo (const GrowingExtra& c, std::ostream* os) { *os << c.name; }
};

class StatesAtTheLoadLimit : public testing::TestWithParam<GrowingExtra>
{
protected:
    // A restorable document of exactly the given text size: every value away from its default and an
    // adopted attribute padded with the character.
    static std::string document (size_t textSize)
    {
        const std::string head = declaration + R"(<NOLU extra=')";
        const std::string tail = R"(' band="2" listen="1"><PARAM id="delay" value="-7.25"/>)"
                                 R"(<PARAM id="original" value="1"/><PARAM id="polarity" value="1"/></NOLU>)";
        const auto& character = GetParam().asLoaded;
        const auto room = textSize - head.size() - tail.size();
        std::string padding;

        while (padding.size() + character.size() <= room)
            padding += character;

        return head + padding + std::string (room - padding.size(), 'x') + tail;
    }

    static void expectSavedValues (NoluProcessor& processor)
    {
        EXPECT_EQ (parameterValue (processor, "delay"), -7.25f);
        EXPECT_EQ (parameterValue (processor, "original"), 1.0f);
        EXPECT_EQ (parameterValue (processor, "polarity"), 1.0f);
        EXPECT_EQ (processor.band.load(), 2);
        EXPECT_TRUE (processor.listen.load());
    }
};

// The writer escapes characters a blob may hold plainly, so a save can outgrow what a load accepts.
// Whatever a load accepted, its save loads again with the same values: the extras give way when the
// save would be too large, never the user's settings.
TEST_P (StatesAtTheLoadLimit, SaveToABlobTheNextLoadRestores)
{
    constexpr size_t limit = 64 * 1024;

    NoluProcessor tooLarge;
    load (tooLarge, blob (document (limit + 1)));
    EXPECT_EQ (parameterValue (tooLarge, "delay"), 0.0f) << "one byte over the limit is not restored";

    for (const auto textSize : { limit, limit / 2, limit / 8 })
    {
        SCOPED_TRACE (textSize);
        NoluProcessor first;
        load (first, blob (document (textSize)));
        expectSavedValues (first);

        const auto saved = save (first);
        NoluProcessor second;
        load (second, saved);
        expectSavedValues (second);
        EXPECT_EQ (save (second), saved);

        // Extras that still fit after escaping are kept.
        const bool grows = std::string (GetParam().asSaved) != GetParam().asLoaded;
        if (! grows || textSize == limit / 8)
        {
            EXPECT_NE (saved.find (GetParam().asSaved), std::string::npos);
        }
    }
}

namespace
{
const GrowingExtra growingExtras[] = {
    { "Nothing", "x", "x" },
    { "Quote", "\"", "&quot;" },
    { "GreaterThan", ">", "&gt;" },
    { "Tab", "\t", "&#9;" },
    { "TwoByteCharacter", "\xc3\xa9", "&#233;" },
    { "FourByteCharacter", "\xf0\x9f\x98\x80", "&#128512;" },
    { "CharacterReference", "&#x1F600;", "&#128512;" },
};
}

INSTANTIATE_TEST_SUITE_P (Escaping,
                          StatesAtTheLoadLimit,
                          testing::ValuesIn (growingExtras),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

//==============================================================================
struct KnownDocument
{
    const char* name;
    std::string xml;
    float delay;
    bool polarity;
    bool original;
    int band;
    bool listen;
    bool savedAsItCame = false; // the next save writes the same document again

    friend void PrintTo (const KnownDocument& c, std::ostream* os) { *os << c.name; }
};

class KnownDocuments : public testing::TestWithParam<KnownDocument>
{
};

// What earlier builds of NOLU saved, and state documents as JUCE's XML writer formats them when a host
// or a tool rewrites them, restore unchanged.
TEST_P (KnownDocuments, RestoreTheirValues)
{
    const auto& c = GetParam();
    NoluProcessor processor;
    load (processor, blob (c.xml));

    // As the parameter holds the value: its range maps it to 0 ... 1 and back.
    NoluProcessor reference;
    setParameter (reference, "delay", c.delay);

    EXPECT_EQ (parameterValue (processor, "delay"), parameterValue (reference, "delay"));
    EXPECT_EQ (parameterValue (processor, "polarity"), c.polarity ? 1.0f : 0.0f);
    EXPECT_EQ (parameterValue (processor, "original"), c.original ? 1.0f : 0.0f);
    EXPECT_EQ (processor.band.load(), c.band);
    EXPECT_EQ (processor.listen.load(), c.listen);

    if (c.savedAsItCame)
    {
        EXPECT_EQ (save (processor), blob (c.xml));
    }
}

namespace
{
// A state document in JUCE's default, indented and wrapped, text format.
std::string formattedByJuce (juce::XmlElement::TextFormat format)
{
    juce::XmlElement root ("NOLU");
    root.setAttribute ("band", 1);
    root.setAttribute ("listen", 1);
    root.setAttribute ("note",
                       juce::String::fromUTF8 ("a long adopted text: \"quoted\" & <marked> \xc3\xa9"));

    for (const auto& [id, value] :
         { std::pair { "delay", "-3.5" }, { "original", "0.0" }, { "polarity", "1.0" } })
    {
        auto* param = root.createNewChildElement ("PARAM");
        param->setAttribute ("id", id);
        param->setAttribute ("value", value);
    }

    return root.toString (format).toStdString();
}

const KnownDocument knownDocuments[] = {
    { "NewInstance",
      declaration + R"(<NOLU band="0" listen="0"><PARAM id="delay" value="0.0"/>)"
                    R"(<PARAM id="original" value="0.0"/><PARAM id="polarity" value="0.0"/></NOLU>)",
      0.0f,
      false,
      false,
      0,
      false,
      true },
    { "Aligned",
      declaration + R"(<NOLU band="2" listen="1"><PARAM id="delay" value="-0.4166669845581055"/>)"
                    R"(<PARAM id="original" value="0.0"/><PARAM id="polarity" value="1.0"/></NOLU>)",
      -0.4166669845581055f,
      true,
      false,
      2,
      true,
      true },
    // Saved after a partial restore by the build that lost a value.
    { "ParameterWithoutValue",
      declaration + R"(<NOLU band="1" listen="0"><PARAM id="delay" value="2.5"/><PARAM id="original"/>)"
                    R"(<PARAM id="polarity" value="1.0"/></NOLU>)",
      2.5f,
      true,
      false,
      1,
      false },
    { "JuceDefaultFormat", formattedByJuce ({}), -3.5f, true, false, 1, true },
    { "JuceWithoutHeader",
      formattedByJuce (juce::XmlElement::TextFormat().withoutHeader()),
      -3.5f,
      true,
      false,
      1,
      true },
    { "JuceSingleLine",
      formattedByJuce (juce::XmlElement::TextFormat().singleLine()),
      -3.5f,
      true,
      false,
      1,
      true },
};
}

INSTANTIATE_TEST_SUITE_P (Restore,
                          KnownDocuments,
                          testing::ValuesIn (knownDocuments),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

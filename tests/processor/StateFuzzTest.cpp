#include "ProcessorHarness.h"
#include "StateBlobs.h"

#include "tests/support/FuzzRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

using nolu::test::blob;
using nolu::test::declaration;
using nolu::test::FuzzRandom;
using nolu::test::HostedProcessor;
using nolu::test::load;
using nolu::test::parameterValue;
using nolu::test::save;
using nolu::test::setParameter;
using nolu::test::Sidechain;

namespace
{
// A real save with every value away from its default and adopted extras holding escaped and non-ASCII
// characters, so that mutations land in references, attribute values and nested children.
std::string realSave()
{
    NoluProcessor processor;
    load (processor,
          blob (declaration + R"(<NOLU note="a &amp; &lt;b&gt; &#233;" band="2" listen="1">)"
                              R"(<NOTE text="&#8364;&#10;"><INNER/></NOTE></NOLU>)"));
    setParameter (processor, "delay", -7.25f);
    setParameter (processor, "polarity", 1.0f);
    setParameter (processor, "original", 1.0f);
    return save (processor);
}

// Deterministic mutations of a blob: bytes flipped or overwritten, the data cut, a stretch duplicated
// elsewhere, and the length field lied about; and the framework's own special forms written into the
// document: attributes in its binary form, numbers with long digit runs and exponents, and characters
// that its writer escapes, at times enough of them to take the save past what a load accepts. A few
// mutations at a time.
class Mutator : private FuzzRandom
{
public:
    Mutator()
        : FuzzRandom (20260914u)
    {
    }

    std::string mutate (std::string bytes)
    {
        const auto steps = 1 + next (3);

        for (std::uint32_t step = 0; step < steps && ! bytes.empty(); ++step)
        {
            const auto at = next (static_cast<std::uint32_t> (bytes.size()));

            switch (next (10))
            {
                case 9:
                    repeatAParameter (bytes);
                    break;
                case 6:
                    insertBinaryAttribute (bytes);
                    break;
                case 7:
                    replaceANumber (bytes);
                    break;
                case 8:
                    insertEscapedCharacters (bytes);
                    break;
                case 0:
                    bytes[at] = static_cast<char> (bytes[at] ^ (1 << next (8)));
                    break;
                case 1:
                    bytes[at] = static_cast<char> (next (256));
                    break;
                case 2:
                    bytes.resize (at);
                    break;
                case 3:
                {
                    const auto length =
                        1 +
                        next (std::min<std::uint32_t> (64, static_cast<std::uint32_t> (bytes.size()) - at));
                    const auto copy = bytes.substr (at, length);
                    bytes.insert (next (static_cast<std::uint32_t> (bytes.size()) + 1), copy);
                    break;
                }
                case 4:
                    bytes.erase (at, 1 + next (16));
                    break;
                default:
                    if (bytes.size() >= 8)
                        writeLengthField (bytes);
                    break;
            }
        }

        return bytes;
    }

private:
    // The blob's length field made to cover the whole document again, so that the load reads all of it.
    static void coverTheDocument (std::string& bytes)
    {
        if (bytes.size() < 9)
            return;

        const auto length = static_cast<std::uint32_t> (bytes.size() - 9);

        for (size_t i = 0; i < 4; ++i)
            bytes[4 + i] = static_cast<char> ((length >> (8 * i)) & 0xffu);
    }

    void insertBinaryAttribute (std::string& bytes)
    {
        const char* tags[] = { "<NOLU", "<PARAM", "<NOTE", "<INNER" };
        const char* names[] = { "x", "value", "id", "band", "listen" };
        const char* values[] = { "-1.", "3000000.AAAA", "4.AAAgQA==", "3.QUJD", "." };

        if (const auto at = somewherePast (bytes, oneOf (tags)); at != std::string::npos)
            bytes.insert (at, std::string (" base64:") + oneOf (names) + "=\"" + oneOf (values) + "\"");

        coverTheDocument (bytes);
    }

    std::string digits (std::uint32_t count)
    {
        std::string run;

        for (std::uint32_t i = 0; i < count; ++i)
            run += static_cast<char> ('0' + next (10));

        return run;
    }

    void replaceANumber (std::string& bytes)
    {
        const char* attributes[] = { "value=\"", "band=\"", "listen=\"" };
        const auto start = somewherePast (bytes, oneOf (attributes));

        if (start == std::string::npos)
            return;

        const char* signs[] = { "", "-", "+" };
        std::string number = oneOf (signs) + digits (1 + next (next (2) == 0 ? 8 : 400));

        if (next (2) == 0)
        {
            number += '.';
            number += digits (next (400));
        }

        if (next (2) == 0)
            number += std::string (next (2) == 0 ? "e" : "E") + oneOf (signs) + digits (1 + next (30));

        const char* edges[] = { "-2147483648", "2147483648", "4294967296", "1e9999999999", "-1e-9999999999" };

        if (next (8) == 0)
            number = oneOf (edges);

        const auto end = bytes.find ('"', start);
        bytes.replace (start, end == std::string::npos ? 0 : end - start, number);
        coverTheDocument (bytes);
    }

    void insertEscapedCharacters (std::string& bytes)
    {
        const char* characters[] = { ">", "\t", "'", "\xc3\xa9", "\xf0\x9f\x98\x80", "&#x1F600;", "&lt;" };
        const std::string character = oneOf (characters);
        const auto at = somewherePast (bytes, "=\"");

        if (at == std::string::npos)
            return;

        // Now and then enough to bring the document close to what a load accepts, so that the escaped
        // save would be larger.
        const auto count = next (6) == 0 ? (8000 + next (56000)) / character.size() : 1 + next (8);
        std::string run;

        for (size_t i = 0; i < count; ++i)
            run += character;

        bytes.insert (at, run);
        coverTheDocument (bytes);
    }

    // A parameter's element again, with a value of its own, somewhere among the root's children: the
    // framework binds the last element that names a parameter.
    void repeatAParameter (std::string& bytes)
    {
        const auto start = somewherePast (bytes, "<PARAM");
        const auto end = start == std::string::npos ? start : bytes.find ("/>", start);
        const auto into = somewherePast (bytes, "/>");

        if (end == std::string::npos || into == std::string::npos)
            return;

        auto element = "<PARAM" + bytes.substr (start, end + 2 - start);
        const char* values[] = { "-3.5", "1", "0", "9.75", "1.0000000596046445" };

        if (const auto value = element.find ("value=\""); value != std::string::npos)
            element.replace (value + 7, element.find ('"', value + 7) - value - 7, oneOf (values));

        bytes.insert (into, element);
        coverTheDocument (bytes);
    }

    void writeLengthField (std::string& bytes)
    {
        const auto actual = static_cast<std::uint32_t> (bytes.size() - 8);
        const std::uint32_t lies[] = { actual - 1,  actual + 1,  actual / 2,  actual + 4096,
                                       0x7fffffffu, 0x80000000u, 0xffffffffu, word() };
        const auto length = lies[next (8)];

        for (size_t i = 0; i < 4; ++i)
            bytes[4 + i] = static_cast<char> ((length >> (8 * i)) & 0xffu);
    }
};

void expectSaneState (NoluProcessor& processor, int blobIndex)
{
    for (const auto* id : { "delay", "polarity", "original" })
    {
        const auto value = parameterValue (processor, id);
        const auto limit = std::string (id) == "delay" ? 10.0f : 1.0f;
        EXPECT_TRUE (std::isfinite (value) && value >= -limit && value <= limit)
            << id << " " << value << " after blob " << blobIndex;
    }

    EXPECT_TRUE (processor.band.load() >= 0 && processor.band.load() <= 2) << "after blob " << blobIndex;
}
}

// Whatever a host hands over is ignored or restored; a restore is saved back whole, so the save
// restores into a fresh instance as the same state, and that instance processes audio to finite output.
TEST (SavedStateFuzz, MutatedSavesAreIgnoredOrRestoredWhole)
{
    const auto original = realSave();
    const auto noise = nolu::test::whiteNoise (256, 7);
    Mutator mutator;
    int restoredCount = 0;
    int repeatedCount = 0;  // restored with a parameter named twice
    int ownValuesCount = 0; // restored, and saved without the extras that outgrew a load
    // Preparing starts the analysis thread; one prepared instance keeps the loop fast.
    HostedProcessor player (2, Sidechain::stereo, 48000.0, 256);

    constexpr int blobCount = 3000;

    for (int i = 0; i < blobCount; ++i)
    {
        const auto mutated = mutator.mutate (original);

        NoluProcessor first;
        const auto before = save (first);
        load (first, mutated);
        expectSaneState (first, i);
        const auto saved = save (first);

        if (saved != before)
        {
            ++restoredCount;
            repeatedCount += saved.find ("id=\"delay\"") != saved.rfind ("id=\"delay\"") ? 1 : 0;
            ownValuesCount +=
                mutated.find ("<NOTE") != std::string::npos && saved.find ("<NOTE") == std::string::npos;
        }

        NoluProcessor second;
        load (second, saved);
        expectSaneState (second, i);

        for (const auto* id : { "delay", "polarity", "original" })
            EXPECT_EQ (parameterValue (second, id), parameterValue (first, id))
                << id << " after blob " << i << ": " << saved;

        EXPECT_EQ (second.band.load(), first.band.load()) << "after blob " << i;
        EXPECT_EQ (second.listen.load(), first.listen.load()) << "after blob " << i;
        EXPECT_EQ (save (second), saved) << "after blob " << i;

        load (player.processor, saved);
        player.process (noise.data(), noise.data(), 256);

        for (int c = 0; c < 2; ++c)
            for (int s = 0; s < 256; ++s)
                ASSERT_TRUE (std::isfinite (player.buffer.getSample (c, s))) << "after blob " << i;

        if (HasFailure())
            break;
    }

    // The mutations must reach the restore path often, not only the rejections, and with it a parameter
    // named twice and a save of only NOLU's own values.
    EXPECT_GT (restoredCount, blobCount / 20);
    EXPECT_GT (repeatedCount, 0);
    EXPECT_GT (ownValuesCount, 0);
}

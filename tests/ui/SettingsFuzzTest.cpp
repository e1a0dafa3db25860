#include "SettingsFixture.h"

#include "tests/support/FuzzRandom.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

using nolu::test::FuzzRandom;
using nolu::test::LanguageSetting;

namespace
{
// Settings files as they are found: today's build's own, the framework's save of keys that hold XML
// (indented, with escaped characters), and a value stored as an element that follows text.
const std::string seeds[] = {
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<PROPERTIES>\r\n  <VALUE name=\"lang\" val=\"0\"/>\r\n"
    "</PROPERTIES>\r\n",
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<PROPERTIES>\r\n  <VALUE name=\"lang\" val=\"1\"/>\r\n"
    "  <VALUE name=\"window\">\r\n    <BOUNDS x=\"1\" note=\"&lt;&amp;&#233;\">\r\n      <AREA w=\"2\"/>\r\n"
    "    </BOUNDS>\r\n  </VALUE>\r\n  <VALUE name=\"recent\" val=\"a &quot;b&quot;&#10;\"/>\r\n</PROPERTIES>\r\n",
    R"(<PROPERTIES><VALUE name="x"><a>t<b><c/></b></a></VALUE><VALUE name="lang" val="0"/></PROPERTIES>)",
};

// Deterministic mutations in the forms that the framework's reader and writer handle badly: elements
// after text, long attributes, nesting near the limit, characters its writer escapes, files around
// its first read of 8 KiB with a character of several bytes across it; and odd values of the stored
// choice, and damaged bytes. A few at a time.
class SettingsMutator : private FuzzRandom
{
public:
    SettingsMutator()
        : FuzzRandom (20261214u)
    {
    }

    std::string mutate (std::string text)
    {
        const auto steps = 1 + next (3);

        for (std::uint32_t step = 0; step < steps && ! text.empty(); ++step)
        {
            switch (next (8))
            {
                case 0:
                    insertValue (text, elementAfterText());
                    break;
                case 1:
                    insertLongAttribute (text);
                    break;
                case 2:
                    insertValue (text, nestedElements());
                    break;
                case 3:
                    insertEscapedCharacters (text);
                    break;
                case 4:
                    placeACharacterAcrossTheFirstRead (text);
                    break;
                case 5:
                    replaceTheChoice (text);
                    break;
                default:
                    damage (text);
                    break;
            }
        }

        return text;
    }

private:
    std::string run (std::string_view piece, size_t count)
    {
        std::string text;

        for (size_t i = 0; i < count; ++i)
            text += piece;

        return text;
    }

    // Characters as a file may hold them, each escaped or grown by the framework's writer.
    std::string_view escapedCharacter()
    {
        const char* characters[] = { "&quot;", "&#10;", "&#x1F600;", "\xc3\xa9", "\xe2\x82\xac",
                                     ">",      "\t",    "&lt;a&gt;", "&amp;",    "'" };
        return oneOf (characters);
    }

    size_t length() { return next (4) == 0 ? 2000 + next (20000) : 1 + next (300); }

    void insertValue (std::string& text, const std::string& content)
    {
        if (const auto at = somewherePast (text, "/VALUE>"); at != std::string::npos && next (2) == 0)
            text.insert (at, content);
        else if (const auto root = somewherePast (text, "<PROPERTIES>"); root != std::string::npos)
            text.insert (root, content);
    }

    std::string elementAfterText()
    {
        const char* texts[] = { "t", "&amp;", "\xc3\xa9", "", " " };
        std::string attribute;

        if (next (2) == 0)
            attribute = " k=\"" + run (escapedCharacter(), length()) + "\"";

        return "<VALUE name=\"m" + std::to_string (next (1000)) + "\"><a>" + oneOf (texts) + "<b" +
               attribute + "><c/></b>" + oneOf (texts) + "</a></VALUE>";
    }

    std::string nestedElements()
    {
        const auto levels = static_cast<size_t> (25 + next (9)); // around the limit of 32, counting two
        const auto siblings = next (3) == 0 ? next (4000) : next (4);
        return "<VALUE name=\"n\">" + run ("<n>", levels) + run ("<e/>", siblings) + run ("</n>", levels) +
               "</VALUE>";
    }

    void insertLongAttribute (std::string& text)
    {
        const char* tags[] = { "<PROPERTIES", "<VALUE", "<BOUNDS", "<a", "<b" };

        if (const auto at = somewherePast (text, oneOf (tags)); at != std::string::npos)
            text.insert (at,
                         " long" + std::to_string (next (100)) + "=\"" + run (escapedCharacter(), length()) +
                             "\"");
    }

    void insertEscapedCharacters (std::string& text)
    {
        if (const auto at = somewherePast (text, "val=\""); at != std::string::npos)
            text.insert (at, run (escapedCharacter(), length()));
    }

    // A character of two, three or four bytes that starts just before byte 8192, inside the root's
    // start tag or a comment in front of it.
    void placeACharacterAcrossTheFirstRead (std::string& text)
    {
        const char* characters[] = { "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80" };
        const std::string character = oneOf (characters);
        const auto root = text.find ("<PROPERTIES");

        if (root == std::string::npos)
            return;

        const auto inComment = next (2) == 0;
        const auto at = inComment ? root : root + 11;
        const auto head = inComment ? std::string ("<!--") : std::string (" pad=\"");
        const auto tail = inComment ? std::string ("-->") : std::string ("\"");
        const auto wanted = 8192 - next (static_cast<std::uint32_t> (character.size()));

        if (at + head.size() >= wanted)
            return;

        text.insert (at, head + std::string (wanted - at - head.size(), 'a') + character + tail);
    }

    void replaceTheChoice (std::string& text)
    {
        const auto start = somewherePast (text, "name=\"lang\"");

        if (start == std::string::npos)
            return;

        const char* values[] = { " val=\"0\"/>",  " val=\"1\"/>",   " val=\"2\"/>",
                                 " val=\"-1\"/>", " val=\"abc\"/>", " val=\"99999999999999999999\"/>",
                                 "><x/></VALUE>", ">1<x/></VALUE>" };
        const auto end = text.find ('>', start);
        text.replace (start, end == std::string::npos ? 0 : end + 1 - start, oneOf (values));
    }

    void damage (std::string& text)
    {
        const auto at = next (static_cast<std::uint32_t> (text.size()));

        switch (next (4))
        {
            case 0:
                text[at] = static_cast<char> (text[at] ^ (1 << next (8)));
                break;
            case 1:
                text.resize (at);
                break;
            case 2:
                text.erase (at, 1 + next (16));
                break;
            default:
                text.insert (next (static_cast<std::uint32_t> (text.size()) + 1),
                             text.substr (at, 1 + next (64)));
                break;
        }
    }
};

class SettingsFuzz : public LanguageSetting
{
};
}

// Whatever the settings file holds, the editor reads it without crashing or hanging, and after a
// toggle the next start reads the chosen language.
TEST_F (SettingsFuzz, MutatedFilesHoldTheToggledChoice)
{
    SettingsMutator mutator;
    int readable = 0; // files whose stored choice the query read

    constexpr int fileCount = 600;

    for (int i = 0; i < fileCount && ! HasFailure(); ++i)
    {
        const auto bytes = mutator.mutate (seeds[static_cast<size_t> (i) % std::size (seeds)]);
        SCOPED_TRACE (testing::Message() << "file " << i << ": " << bytes.substr (0, 400));

        storeBytes (bytes);
        readable += openSettings()->containsKey ("lang") ? 1 : 0;
        expectTogglesHold (bytes);
    }

    // Most mutations leave a file that the query reads, so the toggle keeps its other keys.
    EXPECT_GT (readable, fileCount / 3);
}

#include "editor/Language.h"

#include <gtest/gtest.h>

namespace
{
// The locale the fixture answers with, and how often it was asked.
juce::String testLocale;
int localeQueries = 0;

juce::String answerTestLocale()
{
    ++localeQueries;
    return testLocale;
}

// Every test starts undecided, with its settings in a fresh temporary folder that does not exist yet.
class LanguageSetting : public testing::Test
{
protected:
    void SetUp() override
    {
        language.exchange (-1);
        testLocale = "en";
        localeQueries = 0;
        nolu::detail::userLanguage = &answerTestLocale;
        nolu::detail::settingsFolder = root.getChildFile ("Quorvanteska");
    }

    void TearDown() override
    {
        nolu::detail::userLanguage = &systemLanguageCode;
        nolu::detail::settingsFolder = juce::File();
        language.exchange (-1);
        root.deleteRecursively();
    }

    juce::File settingsFile() const { return root.getChildFile ("Quorvanteska/Nolu.settings"); }

    // Writes a settings file as JUCE's XML properties format has it.
    void store (const juce::String& key, const juce::String& value, const juce::String& otherKey = {}) const
    {
        juce::XmlElement properties ("PROPERTIES");
        auto* entry = properties.createNewChildElement ("VALUE");
        entry->setAttribute ("name", key);
        entry->setAttribute ("val", value);

        if (otherKey.isNotEmpty())
        {
            auto* other = properties.createNewChildElement ("VALUE");
            other->setAttribute ("name", otherKey);
            other->setAttribute ("val", "kept");
        }

        ASSERT_TRUE (settingsFile().getParentDirectory().createDirectory());
        ASSERT_TRUE (properties.writeTo (settingsFile()));
    }

    // Writes the settings file byte for byte.
    void storeBytes (const std::string& bytes) const
    {
        ASSERT_TRUE (settingsFile().getParentDirectory().createDirectory());
        ASSERT_TRUE (settingsFile().replaceWithData (bytes.data(), bytes.size()));
    }

    std::string storedBytes() const
    {
        juce::MemoryBlock block;
        settingsFile().loadFileAsData (block);
        return { static_cast<const char*> (block.getData()), block.getSize() };
    }

    // The stored entries, name=value, in file order.
    juce::StringArray storedEntries() const
    {
        juce::StringArray entries;
        if (const auto xml = juce::parseXML (settingsFile()))
        {
            EXPECT_EQ (xml->getTagName(), "PROPERTIES");
            for (auto* e : xml->getChildWithTagNameIterator ("VALUE"))
                entries.add (e->getStringAttribute ("name") + "=" + e->getStringAttribute ("val"));
        }
        return entries;
    }

    // Unique per process: the test cases run in parallel processes.
    const juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getChildFile ("nolu-language-" + juce::Uuid().toString());
};

TEST_F (LanguageSetting, WithoutAFileTheLocaleDecidesAndNothingIsWritten)
{
    const struct
    {
        const char* locale;
        bool english;
    } cases[] = { { "es", false }, { "ES", false }, { "Es", false }, { "es-MX", false }, { "en", true },
                  { "fr", true },  { "ca", true },  { "pt", true },  { "", true },       { "e", true } };

    for (const auto& c : cases)
    {
        language.exchange (-1);
        testLocale = c.locale;
        EXPECT_EQ (isEnglish(), c.english) << '"' << c.locale << '"';
        EXPECT_FALSE (settingsFile().exists());
        EXPECT_FALSE (settingsFile().getParentDirectory().exists());
    }
}

TEST_F (LanguageSetting, StoredChoiceWinsOverTheLocale)
{
    const struct
    {
        const char* stored;
        const char* locale;
        bool english;
        bool decided; // later queries neither read the file nor ask the locale
    } cases[] = {
        { "1", "es", true, true },
        { "0", "en", false, true },
        { "2", "en", false, true },
        { "-1", "en", false, false },
        { "-7", "es", false, false },
        { "abc", "en", false, true },
        { "+1", "es", true, true },
        { " 1", "es", true, true },
        // Beyond an int, where the framework's reader overflows: the nearest int.
        { "-2147483648", "en", false, false },
        { "-99999999999999999999", "es", false, false },
        { "99999999999999999999", "en", false, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "lang " << c.stored << ", locale " << c.locale);
        language.exchange (-1);
        localeQueries = 0;
        testLocale = c.locale;
        store ("lang", c.stored);

        EXPECT_EQ (isEnglish(), c.english);
        EXPECT_EQ (localeQueries, 1) << "the locale is asked even when the file decides";

        // Once decided, the file is not read again: changing it has no effect in this process.
        store ("lang", c.english ? "0" : "1");
        EXPECT_EQ (isEnglish(), c.decided ? c.english : ! c.english);
        EXPECT_EQ (localeQueries, c.decided ? 1 : 2);
    }
}

TEST_F (LanguageSetting, KeyIsMatchedCaseSensitively)
{
    testLocale = "es";
    store ("LANG", "1");
    EXPECT_FALSE (isEnglish());
}

TEST_F (LanguageSetting, ToggleCreatesTheFolderAndAFileHoldingOnlyTheChoice)
{
    testLocale = "es";
    const auto first = isEnglish();
    EXPECT_FALSE (first);

    setEnglish (! isEnglish());
    EXPECT_TRUE (isEnglish());
    EXPECT_EQ (storedEntries(), juce::StringArray ("lang=1"));

    setEnglish (! isEnglish());
    EXPECT_EQ (isEnglish(), first);
    EXPECT_EQ (storedEntries(), juce::StringArray ("lang=0"));

    // A new process reads the stored choice, whatever its locale.
    language.exchange (-1);
    testLocale = "en";
    EXPECT_FALSE (isEnglish());
}

TEST_F (LanguageSetting, ToggleAfterAnOddStoredValueStoresEnglishAndKeepsOtherKeys)
{
    store ("lang", "2", "window");
    EXPECT_FALSE (isEnglish());

    setEnglish (! isEnglish());
    EXPECT_TRUE (isEnglish());
    EXPECT_EQ (storedEntries(), juce::StringArray ({ "lang=1", "window=kept" }));
}

TEST_F (LanguageSetting, UnwritableFolderStillSwitchesTheProcess)
{
    // A plain file where the folder should be: neither the folder nor the settings file can be made.
    ASSERT_TRUE (root.create());
    nolu::detail::settingsFolder = root.getChildFile ("Quorvanteska");

    for (const auto english : { true, false, true })
    {
        setEnglish (english);
        EXPECT_EQ (isEnglish(), english);
    }
    EXPECT_TRUE (root.existsAsFile());

    // Nothing was stored, so a new process falls back to the locale.
    language.exchange (-1);
    testLocale = "es";
    EXPECT_FALSE (isEnglish());
}

TEST_F (LanguageSetting, PlugInKeepsItsSettingsInThePerUserApplicationDataFolder)
{
    nolu::detail::settingsFolder = juce::File();
#if JUCE_LINUX || JUCE_BSD
    // Not a visible folder in the home folder, which is where JUCE's own default would put it.
    EXPECT_EQ (openSettings()->getFile(), juce::File ("~/.config/Quorvanteska/Nolu.settings"));
#elif JUCE_MAC
    EXPECT_EQ (openSettings()->getFile(),
               juce::File ("~/Library/Application Support/Quorvanteska/Nolu.settings"));
#endif

    nolu::detail::settingsFolder = root.getChildFile ("Quorvanteska");
    EXPECT_EQ (openSettings()->getFile(), settingsFile());
}

// A file written by another tool or edited by hand must neither hang nor crash the editor when it opens:
// it reads as no stored choice, a query leaves it as it is, and the next toggle replaces it.
TEST_F (LanguageSetting, DamagedFileReadsAsNoChoiceAndTheNextToggleReplacesIt)
{
    const std::string header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n";
    const std::string spanish = R"(<VALUE name="lang" val="0"/>)";
    const std::string good = header + "<PROPERTIES>\n  " + spanish + "\n</PROPERTIES>\n";
    std::string deep = "<PROPERTIES>" + spanish;
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    for (int i = 0; i < 100000; ++i)
        deep += "</a>";
    deep += "</PROPERTIES>";

    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        // Faults of the framework's parser: an endless loop, unbounded recursion, reads past the end.
        { "ProcessingInstructionBeforeText", "<PROPERTIES>" + spanish + "<?x?>a</PROPERTIES>" },
        { "DeepNesting", deep },
        { "SelfReferencingEntity",
          R"(<!DOCTYPE PROPERTIES [<!ENTITY a "0&a;">]><PROPERTIES><VALUE name="lang" val="&a;"/></PROPERTIES>)" },
        { "TruncatedUtf8", "<PROPERTIES>" + spanish + "<\xf0" },
        { "CharacterReferenceCutShort", "<PROPERTIES>" + spanish + "&#x" },
        // The framework stores every value again through its parser when it saves.
        { "ValueThatHangsTheSave",
          "<PROPERTIES>" + spanish +
              R"(<VALUE name="x" val="&lt;a&gt;&lt;?x?&gt;b&lt;/a&gt;"/></PROPERTIES>)" },
        { "Truncated", good.substr (0, good.size() - 8) },
        { "NotXml", "lang=0\n" },
        { "Empty", "" },
        { "Oversized",
          "<PROPERTIES>" + spanish + R"(<VALUE name="x" val=")" + std::string (70000, 'x') +
              "\"/></PROPERTIES>" },
        // The framework's binary forms, plain and compressed (which would inflate without bound).
        { "BinaryProperties", std::string ("PROP\x01\0\0\0lang\0", 13) + "0" + std::string (1, '\0') },
        { "CompressedProperties", std::string ("CPRP\x1f\x8b\x08\0\0\0\0\0\0\x03", 14) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        language.exchange (-1);
        testLocale = "en";
        storeBytes (c.bytes);

        EXPECT_TRUE (isEnglish());
        EXPECT_EQ (storedBytes(), c.bytes) << "a query never writes";

        setEnglish (false);
        EXPECT_EQ (storedEntries(), juce::StringArray ("lang=0"));

        language.exchange (-1);
        EXPECT_FALSE (isEnglish()) << "the replaced file holds the choice";
    }
}

// Files that the framework writes, today's build's own among them, keep their choice and their other
// keys (a value that is itself XML is stored as a child element).
TEST_F (LanguageSetting, GoodFilesKeepTheirChoiceAndOtherKeys)
{
    const struct
    {
        const char* name;
        std::string bytes;
        juce::StringArray afterToggle;
    } cases[] = {
        { "WrittenByThisBuild",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n  <VALUE name=\"lang\" val=\"0\"/>\n</PROPERTIES>\n",
          { "lang=1" } },
        { "WithByteOrderMark",
          "\xef\xbb\xbf<PROPERTIES><VALUE name=\"lang\" val=\"0\"/></PROPERTIES>",
          { "lang=1" } },
        { "WithAnXmlValue",
          R"(<PROPERTIES><VALUE name="lang" val="0"/><VALUE name="window"><BOUNDS x="1" note="&lt;&amp;&#233;"/></VALUE></PROPERTIES>)",
          { "lang=1", "window=" } },
        { "WithMarkupInAValue",
          R"(<PROPERTIES><VALUE name="lang" val="0"/><VALUE name="tag" val="&lt;B/&gt;"/></PROPERTIES>)",
          { "lang=1", "tag=" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        language.exchange (-1);
        testLocale = "en";
        storeBytes (c.bytes);

        EXPECT_FALSE (isEnglish());

        setEnglish (! isEnglish());
        EXPECT_EQ (storedEntries(), c.afterToggle);

        language.exchange (-1);
        EXPECT_TRUE (isEnglish());
    }
}
}

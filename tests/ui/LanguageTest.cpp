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
        { "1", "es", true, true },    { "0", "en", false, true },   { "2", "en", false, true },
        { "-1", "en", false, false }, { "-7", "es", false, false }, { "abc", "en", false, true },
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
}

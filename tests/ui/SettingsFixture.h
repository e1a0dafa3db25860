#pragma once

#include "editor/Language.h"
#include "processor/StoredText.h"

#include <gtest/gtest.h>

#include <string>

namespace nolu::test
{
// The locale the fixture answers with, and how often it was asked.
inline juce::String testLocale;
inline int localeQueries = 0;

inline juce::String answerTestLocale()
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
        settingsFile().deleteRecursively();
        ASSERT_TRUE (bytes.empty() ? settingsFile().create().wasOk()
                                   : settingsFile().replaceWithData (bytes.data(), bytes.size()));
    }

    std::string storedBytes() const
    {
        juce::MemoryBlock block;
        settingsFile().loadFileAsData (block);
        return { static_cast<const char*> (block.getData()), block.getSize() };
    }

    // The stored values as JUCE's own properties file reads them. Only for files that NOLU wrote: JUCE's
    // reader is not safe on others.
    juce::StringPairArray juceReads() const
    {
        juce::PropertiesFile::Options options;
        options.millisecondsBeforeSaving = -1;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        juce::PropertiesFile properties (settingsFile(), options);
        EXPECT_TRUE (properties.isValidFile());
        return properties.getAllProperties();
    }

    // The stored entries as JUCE reads them, name=value in file order.
    juce::StringArray storedEntries() const
    {
        const auto values = juceReads();
        juce::StringArray entries;

        for (int i = 0; i < values.size(); ++i)
            entries.add (values.getAllKeys()[i] + "=" + values.getAllValues()[i]);

        return entries;
    }

    // Whatever the file holds: a query reads it without changing it, and after a toggle to either
    // language the next start reads that language. A file that already held the choice is left as it
    // is; JUCE's own properties file reads a written one with the same choice, and other keys are
    // either all kept as the query read them or all dropped.
    void expectTogglesHold (const std::string& bytes)
    {
        for (const bool english : { true, false })
        {
            SCOPED_TRACE (english ? "to English" : "to Spanish");
            storeBytes (bytes);
            language.exchange (-1);
            isEnglish();
            ASSERT_EQ (storedBytes(), bytes) << "a query never writes";

            auto expected = openSettings()->getAllProperties();
            expected.set ("lang", english ? "1" : "0");

            setEnglish (english);
            language.exchange (-1);
            EXPECT_EQ (isEnglish(), english) << "the next start reads the choice";
            EXPECT_LE (settingsFile().getSize(), static_cast<juce::int64> (maxStoredXmlBytes));

            // A file that held the choice already is not written again.
            if (storedBytes() == bytes)
            {
                EXPECT_EQ (expected.size(), openSettings()->getAllProperties().size());
                continue;
            }

            const auto stored = juceReads();
            EXPECT_EQ (stored["lang"], expected["lang"]);

            if (stored.size() > 1)
            {
                EXPECT_EQ (stored, expected) << stored.getDescription() << "\n" << expected.getDescription();
            }
        }
    }

    // Unique per process: the test cases run in parallel processes.
    const juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getChildFile ("nolu-language-" + juce::Uuid().toString());
};
}

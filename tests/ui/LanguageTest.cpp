#include "SettingsFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <sys/stat.h>

using nolu::test::LanguageSetting;
using nolu::test::localeQueries;
using nolu::test::testLocale;

namespace
{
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
    EXPECT_EQ (::settingsFile(), juce::File ("~/.config/Quorvanteska/Nolu.settings"));
#elif JUCE_MAC
    EXPECT_EQ (::settingsFile(), juce::File ("~/Library/Application Support/Quorvanteska/Nolu.settings"));
#endif

    nolu::detail::settingsFolder = root.getChildFile ("Quorvanteska");
    EXPECT_EQ (::settingsFile(), settingsFile());

    // The settings object never writes the file itself, nor does JUCE read it again.
    store ("lang", "0");
    EXPECT_EQ (openSettings()->getFile(), juce::File());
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

// What the framework's own save writes: a value that parses as XML becomes an indented element.
std::string savedByTheFramework()
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("nolu-framework-save-" + juce::Uuid().toString());
    const auto file = folder.getChildFile ("Nolu.settings");
    {
        juce::PropertiesFile::Options options;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        juce::PropertiesFile properties (file, options);
        properties.setValue ("lang", "0");
        properties.setValue ("window", R"(<BOUNDS x="1"><AREA w="2"/></BOUNDS>)");
        properties.saveIfNeeded();
    }
    const auto text = file.loadFileAsString().toStdString();
    folder.deleteRecursively();
    return text;
}

// Files that the framework writes, today's build's own and earlier builds' among them, and files whose
// values the framework's reader renders or reads wrongly, keep their choice and their other keys. Every
// value is written back as an attribute, as the next start reads it.
TEST_F (LanguageSetting, GoodFilesKeepTheirChoiceAndOtherKeys)
{
    const std::string spanish = R"(<VALUE name="lang" val="0"/>)";
    // A character of three bytes across byte 8192, where the framework's reader first stops.
    const std::string acrossTheFirstRead =
        R"(<PROPERTIES x=")" + std::string (8176, 'a') + "\xe2\x82\xac\">" + spanish + "</PROPERTIES>";

    const struct
    {
        const char* name;
        std::string bytes;
        juce::StringArray afterToggle;
    } cases[] = {
        { "WrittenByThisBuild",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<PROPERTIES>\r\n  <VALUE name=\"lang\" val=\"0\"/>\r\n</PROPERTIES>\r\n",
          { "lang=1" } },
        { "WrittenByTheFramework",
          savedByTheFramework(),
          { "lang=1", R"(window=<BOUNDS x="1"><AREA w="2"/></BOUNDS>)" } },
        { "WithByteOrderMark", "\xef\xbb\xbf<PROPERTIES>" + spanish + "</PROPERTIES>", { "lang=1" } },
        { "WithAnXmlValue",
          "<PROPERTIES>" + spanish +
              R"(<VALUE name="window"><BOUNDS x="1" note="&lt;&amp;&#233;"/></VALUE></PROPERTIES>)",
          { "lang=1", R"(window=<BOUNDS x="1" note="&lt;&amp;&#233;"/>)" } },
        { "WithMarkupInAValue",
          "<PROPERTIES>" + spanish + R"(<VALUE name="tag" val="&lt;B/&gt;"/></PROPERTIES>)",
          { "lang=1", "tag=<B/>" } },
        // The framework's single-line writer crashes on an element that follows text.
        { "ElementAfterText",
          "<PROPERTIES>" + spanish + R"(<VALUE name="x"><a>t<b><c/></b></a></VALUE></PROPERTIES>)",
          { "lang=1", "x=<a>t<b><c/></b></a>" } },
        { "LongAttributeAfterText",
          "<PROPERTIES>" + spanish + R"(<VALUE name="x"><a>t<b k=")" + std::string (200, 'k') +
              R"("/></a></VALUE></PROPERTIES>)",
          { "lang=1", R"(x=<a>t<b k=")" + juce::String::repeatedString ("k", 200) + R"("/></a>)" } },
        // The framework's save would turn these into the elements above.
        { "MarkupOfAnElementAfterText",
          "<PROPERTIES>" + spanish +
              R"(<VALUE name="x" val="&lt;a&gt;t&lt;b&gt;&lt;c/&gt;&lt;/b&gt;&lt;/a&gt;"/></PROPERTIES>)",
          { "lang=1", "x=<a>t<b><c/></b></a>" } },
        { "MarkupThatHangsTheFrameworksSave",
          "<PROPERTIES>" + spanish +
              R"(<VALUE name="x" val="&lt;a&gt;&lt;?x?&gt;b&lt;/a&gt;"/></PROPERTIES>)",
          { "lang=1", "x=<a><?x?>b</a>" } },
        { "TextAsTheValue",
          "<PROPERTIES>" + spanish + R"(<VALUE name="x">one &amp; two<b/></VALUE></PROPERTIES>)",
          { "lang=1", "x=one &amp; two" } },
        // The framework's first read stops at byte 8192: it reads past its buffer here, or finds no root.
        { "CharacterAcrossTheFirstRead", acrossTheFirstRead, { "lang=1" } },
        { "RootBeyondTheFirstRead",
          "<!--" + std::string (9000, 'x') + "-->\n<PROPERTIES>" + spanish + "</PROPERTIES>",
          { "lang=1" } },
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

// Files whose other keys, written back as the framework's save writes them, would grow past what the
// next start reads: the framework's escaping, indentation and wrapping, and a value moved two levels
// deeper. The choice is stored whatever the file held; the other keys are kept only where they fit.
TEST_F (LanguageSetting, ToggleIsReadAtTheNextStartWhateverTheFileHeld)
{
    const std::string head = R"(<PROPERTIES><VALUE name="lang" val="0"/>)";
    std::string emptyElements = "<x>";
    for (int depth = 4; depth < 31; ++depth)
        emptyElements += "<n>";
    for (int i = 0; i < 3500; ++i)
        emptyElements += "<e/>";
    for (int depth = 4; depth < 31; ++depth)
        emptyElements += "</n>";
    emptyElements += "</x>";

    std::string manyAttributes = "<";
    manyAttributes.append (4000, 't');
    for (int i = 0; i < 900; ++i)
        manyAttributes += juce::String::formatted (" a%d=\"1\"", i).toStdString();
    manyAttributes += "/>";

    // Elements n levels deep, and the same as a value's text.
    const auto nested = [] (int levels)
    {
        std::string opening;
        std::string closing;
        for (int depth = 0; depth < levels; ++depth)
        {
            opening += "<n>";
            closing += "</n>";
        }
        return opening + closing;
    };
    const auto escaped = [] (const std::string& markup)
    { return juce::String (markup).replace ("<", "&lt;").replace (">", "&gt;").toStdString(); };

    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        { "QuotesThatTheWriterEscapes",
          head + R"(<VALUE name="q" val=')" + std::string (11000, '"') + "'/></PROPERTIES>" },
        { "CharactersThatTheWriterEscapes",
          head + R"(<VALUE name="e" val=")" + juce::String::repeatedString ("\xc3\xa9", 11000).toStdString() +
              "\"/></PROPERTIES>" },
        { "ManyEmptyElementsDeepDown",
          head + R"(<VALUE name="d">)" + emptyElements + "</VALUE></PROPERTIES>" },
        { "LongTagWithManyAttributes",
          head + R"(<VALUE name="t">)" + manyAttributes + "</VALUE></PROPERTIES>" },
        { "MarkupNestedToTheLimit",
          head + R"(<VALUE name="n" val=")" + escaped (nested (31)) + "\"/></PROPERTIES>" },
        { "ElementNestedToTheLimit", head + R"(<VALUE name="n">)" + nested (30) + "</VALUE></PROPERTIES>" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_LE (c.bytes.size(), maxStoredXmlBytes);
        expectTogglesHold (c.bytes);
    }
}

// Whatever the path names, the editor neither hangs nor crashes on it: a query reads no choice, and a
// toggle puts a settings file in its place, except over a folder that holds something.
TEST_F (LanguageSetting, PathThatIsNoRegularFileHoldsNoChoice)
{
    const struct
    {
        const char* name;
        std::function<void (const juce::File&)> make;
        bool replaced;
    } cases[] = {
        { "Fifo",
          [] (const juce::File& f) { ASSERT_EQ (mkfifo (f.getFullPathName().toRawUTF8(), 0600), 0); },
          true },
        { "EmptyFolder", [] (const juce::File& f) { ASSERT_TRUE (f.createDirectory()); }, true },
        { "FolderWithAFile",
          [] (const juce::File& f)
          {
              ASSERT_TRUE (f.createDirectory());
              ASSERT_TRUE (f.getChildFile ("inside").replaceWithText ("x"));
          },
          false },
        { "LinkToADevice",
          [] (const juce::File& f) { ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (f, true)); },
          true },
        { "LinkToNothing",
          [] (const juce::File& f) { ASSERT_TRUE (f.getSiblingFile ("gone").createSymbolicLink (f, true)); },
          true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        root.deleteRecursively();
        ASSERT_TRUE (settingsFile().getParentDirectory().createDirectory());
        c.make (settingsFile());

        language.exchange (-1);
        testLocale = "es";
        EXPECT_FALSE (isEnglish());

        setEnglish (true);
        EXPECT_TRUE (isEnglish());
        language.exchange (-1);
        EXPECT_EQ (isEnglish(), c.replaced) << "the next start";
        EXPECT_EQ (settingsFile().existsAsFile() && ! settingsFile().isSymbolicLink(), c.replaced);
    }
}
}

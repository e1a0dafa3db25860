#include "editor/Language.h"

#include "processor/StoredText.h"

#include <string_view>

#if JUCE_LINUX || JUCE_BSD
#include <cstdlib>
#include <langinfo.h>
#include <locale.h>
#endif

std::atomic<int> language { -1 };

namespace nolu::detail
{
juce::String (*userLanguage)() = &systemLanguageCode;
juce::File settingsFolder;
}

namespace
{
constexpr auto langKey = "lang";

juce::PropertiesFile::Options settingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Nolu";
    options.filenameSuffix = ".settings";
    options.folderName = "Quorvanteska";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    // Written only when we ask, so a toggle is on disk before the call returns.
    options.millisecondsBeforeSaving = -1;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}

juce::File settingsFile (const juce::PropertiesFile::Options& options)
{
    const auto fileName = options.getDefaultFile().getFileName();

    if (nolu::detail::settingsFolder != juce::File())
        return nolu::detail::settingsFolder.getChildFile (fileName);

#if JUCE_LINUX || JUCE_BSD
    // JUCE would put the folder straight into the home folder; per-user settings belong in ~/.config.
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile (options.folderName)
        .getChildFile (fileName);
#else
    return options.getDefaultFile();
#endif
}

// A settings file that JUCE's parser reads safely, or none: at most maxStoredXmlBytes of checked XML
// text (a UTF-8 byte order mark, which JUCE skips, allowed in front). The properties file stores
// every value again through the same parser when it saves, so a value that holds markup must pass
// the same check.
bool isReadableSettingsFile (const juce::File& file)
{
    if (! file.exists())
        return true;

    juce::FileInputStream stream (file);

    if (! stream.openedOk())
        return false;

    // Enough to tell a file that is too long, never the whole of one.
    juce::MemoryBlock bytes;
    stream.readIntoMemoryBlock (bytes, static_cast<ssize_t> (maxStoredXmlBytes + 4));
    std::string_view text (static_cast<const char*> (bytes.getData()), bytes.getSize());

    if (text.starts_with ("\xef\xbb\xbf"))
        text.remove_prefix (3);

    if (! isReadableXmlText (text))
        return false;

    if (const auto xml =
            juce::parseXML (juce::String::fromUTF8 (text.data(), static_cast<int> (text.size()))))
    {
        for (const auto* value : xml->getChildIterator())
        {
            const auto stored = value->getStringAttribute ("val");

            if (stored.containsChar ('<') && ! isReadableXmlText (stored.toStdString()))
                return false;
        }
    }

    return true;
}

#if JUCE_LINUX || JUCE_BSD
// The locale name that the C library takes for messages: the first of LC_ALL, LC_MESSAGES and LANG that
// is set and not empty, else the C locale. The user's environment may hold any bytes, so it is read as
// bytes and never decoded.
const char* messagesLocaleName()
{
    for (const auto* variable : { "LC_ALL", "LC_MESSAGES", "LANG" })
        if (const auto* value = std::getenv (variable); value != nullptr && *value != 0)
            return value;

    return "C";
}

bool isAsciiLetter (char c) noexcept { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A language code of two or three ASCII letters, in lower case; empty for anything else.
juce::String languageCode (std::string_view letters)
{
    if (letters.size() < 2 || letters.size() > 3)
        return {};

    juce::String code;

    for (const auto c : letters)
    {
        if (! isAsciiLetter (c))
            return {};

        code += static_cast<char> (c | 0x20);
    }

    return code;
}

// The language of a locale name of the form language[_territory][.codeset][@modifier]; C and POSIX
// name no language.
juce::String languageOfLocaleName (std::string_view name)
{
    return languageCode (name.substr (0, name.find_first_of ("_.@")));
}

#if defined(__GLIBC__)
// The language that the installed locale's own data gives (it also resolves aliases such as
// "spanish"); empty when the locale is not installed here. A separate locale object: the process's
// locale is never touched.
juce::String languageOfInstalledLocale (const char* name)
{
    const auto locale = newlocale (LC_ADDRESS_MASK, name, locale_t {});
    if (locale == locale_t {})
        return {};

    auto code = languageCode (nl_langinfo_l (_NL_ADDRESS_LANG_AB, locale));
    freelocale (locale);
    return code;
}
#endif
#endif
}

std::unique_ptr<juce::PropertiesFile> openSettings()
{
    const auto options = settingsOptions();
    const auto file = settingsFile (options);

    // A damaged file never reaches JUCE's parser: the settings hold nothing and are not saved to it.
    return std::make_unique<juce::PropertiesFile> (isReadableSettingsFile (file) ? file : juce::File(),
                                                   options);
}

juce::String systemLanguageCode()
{
#if JUCE_LINUX || JUCE_BSD
    // JUCE's query sets the whole process's locale (and in JUCE 7 answers a language name, not a code).
    const auto name = messagesLocaleName();
#if defined(__GLIBC__)
    if (const auto code = languageOfInstalledLocale (name); code.isNotEmpty())
        return code;
#endif
    // A locale that is not installed still names the language the user asked for.
    return languageOfLocaleName (name);
#else
    return juce::SystemStats::getUserLanguage();
#endif
}

bool isEnglish()
{
    if (const auto known = language.load(); known >= 0)
        return known == 1;

    int chosen = 0;
    {
        const auto settings = openSettings();
        const auto fallback = nolu::detail::userLanguage().startsWithIgnoreCase ("es") ? 0 : 1;
        // Read as the framework would, but without its int overflow on a long digit run.
        chosen = settings->containsKey (langKey)
                     ? readStoredInteger (settings->getValue (langKey).toStdString())
                     : fallback;
    }

    // A negative stored value leaves the language undecided, so the next query reads the file again.
    language.exchange (chosen);
    return chosen == 1;
}

void setEnglish (bool english)
{
    const auto value = english ? 1 : 0;

    // Before the file is touched: the choice holds for this process even if it cannot be stored.
    language.exchange (value);

    // A damaged file is replaced: the settings object can only write where it could also read.
    if (const auto file = settingsFile (settingsOptions()); ! isReadableSettingsFile (file))
        file.deleteFile();

    const auto settings = openSettings();
    settings->setValue (langKey, value);
    settings->saveIfNeeded();
}

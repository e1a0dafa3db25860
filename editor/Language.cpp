#include "editor/Language.h"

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

#if JUCE_LINUX || JUCE_BSD
// The locale name that the C library takes for messages: the first of LC_ALL, LC_MESSAGES and LANG
// that is set and not empty, else the C locale.
juce::String messagesLocaleName()
{
    for (const auto* variable : { "LC_ALL", "LC_MESSAGES", "LANG" })
        if (const auto* value = std::getenv (variable); value != nullptr && *value != 0)
            return juce::String::fromUTF8 (value);

    return "C";
}

// The language of a locale name of the form language[_territory][.codeset][@modifier], when it is a
// code of two or three letters; C and POSIX name no language.
juce::String languageOfLocaleName (const juce::String& name)
{
    const auto code = name.initialSectionNotContaining ("_.@");
    const bool isCode = code.length() >= 2 && code.length() <= 3 &&
                        code.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    return isCode ? code.toLowerCase() : juce::String();
}

#if defined(__GLIBC__)
// The language that the installed locale's own data gives (it also resolves aliases such as
// "spanish"); empty when the locale is not installed here. A separate locale object: the process's
// locale is never touched.
juce::String languageOfInstalledLocale (const juce::String& name)
{
    const auto locale = newlocale (LC_ADDRESS_MASK, name.toRawUTF8(), locale_t {});
    if (locale == locale_t {})
        return {};

    const auto code = juce::String::fromUTF8 (nl_langinfo_l (_NL_ADDRESS_LANG_AB, locale));
    freelocale (locale);
    return code;
}
#endif
#endif
}

std::unique_ptr<juce::PropertiesFile> openSettings()
{
    const auto options = settingsOptions();
    return std::make_unique<juce::PropertiesFile> (settingsFile (options), options);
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
        chosen = settings->getIntValue (langKey, fallback);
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

    const auto settings = openSettings();
    settings->setValue (langKey, value);
    settings->saveIfNeeded();
}

#include "editor/Language.h"

std::atomic<int> language { -1 };

namespace nolu::detail
{
juce::String (*userLanguage)() = &juce::SystemStats::getUserLanguage;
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
}

std::unique_ptr<juce::PropertiesFile> openSettings()
{
    const auto options = settingsOptions();

    if (nolu::detail::settingsFolder == juce::File())
        return std::make_unique<juce::PropertiesFile> (options);

    const auto file = nolu::detail::settingsFolder.getChildFile (options.getDefaultFile().getFileName());
    return std::make_unique<juce::PropertiesFile> (file, options);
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

#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <memory>

// The interface language of the whole process, shared by every instance and editor: negative while
// undecided, 1 for English, any other value for Spanish. Never saved with a plug-in's state.
extern std::atomic<int> language;

// Whether texts are shown in English. Decides the language on first use (stored choice, else the
// system locale); after that it is one atomic load. Message thread.
bool isEnglish();

// Makes English (true) or Spanish (false) the process's language and stores the choice at once.
// The language changes even when the file cannot be written. Message thread.
void setEnglish (bool english);

// The per-user settings file: Quorvanteska/Nolu.settings in the per-user application data folder
// (~/.config on Linux, ~/Library/Application Support on macOS).
juce::File settingsFile();

// A fresh settings object holding what the settings file stores; never null. NOLU reads the file
// itself, so the object is bound to no file: JUCE neither reads it again nor writes it. A file that is
// not NOLU's readable XML form holds nothing.
std::unique_ptr<juce::PropertiesFile> openSettings();

// The language code of the user's locale ("es", "en"), or empty when the locale names none (C, POSIX).
// On Linux it is read from the locale that the C library would choose for messages, without touching
// the process's own locale; elsewhere the system is asked through JUCE.
juce::String systemLanguageCode();

namespace nolu::detail
{
// Seams for tests; the plug-in never changes them.
// Answers the system locale's language code.
extern juce::String (*userLanguage)();
// The folder that holds the settings file; the default (empty) is where JUCE puts it for our options.
extern juce::File settingsFolder;
}

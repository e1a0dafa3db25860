#include "editor/Language.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
// A settings file near the most the editor reads: other keys holding elements after text, escaped
// characters and nesting near the limit, as a hand-edited file might.
std::string largestSettingsFile()
{
    std::string text = R"(<?xml version="1.0" encoding="UTF-8"?><PROPERTIES><VALUE name="lang" val="0"/>)";

    for (int i = 0; text.size() < 60000; ++i)
    {
        text += "<VALUE name=\"k" + std::to_string (i) + "\"><a>t<b note=\"&lt;&#233;&quot;\"><c/></b>";
        text += "<n><n><n><n><n><n><n><n><n><n><n><n><n><n><n><n><n><n><n><n><n><n><n><n><n><n><n><n>";
        text +=
            "</n></n></n></n></n></n></n></n></n></n></n></n></n></n></n></n></n></n></n></n></n></n></n></n></n></n></n></n>";
        text += "</a></VALUE>";
    }

    return text + "</PROPERTIES>";
}

class SettingsFolder
{
public:
    SettingsFolder()
    {
        nolu::detail::settingsFolder = folder;
        folder.createDirectory();
    }

    ~SettingsFolder()
    {
        nolu::detail::settingsFolder = juce::File();
        folder.deleteRecursively();
    }

    void store (const std::string& text) const { settingsFile().replaceWithData (text.data(), text.size()); }

private:
    const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                  .getChildFile ("nolu-settings-bench-" + juce::Uuid().toString());
};

// The first query of a new process: the file read, checked and parsed, and the locale asked.
void firstLanguageQuery (benchmark::State& state)
{
    const SettingsFolder settings;
    settings.store (largestSettingsFile());

    for (auto _ : state)
    {
        language.exchange (-1);
        benchmark::DoNotOptimize (isEnglish());
    }
}

// A toggle: the file read, its values written back with the new choice and read back for the check
// (here too large once escaped, so that "lang" is written alone after all).
void languageToggle (benchmark::State& state)
{
    const SettingsFolder settings;
    const auto text = largestSettingsFile();
    bool english = true;

    for (auto _ : state)
    {
        state.PauseTiming();
        settings.store (text);
        state.ResumeTiming();

        setEnglish (english);
        english = ! english;
    }
}
}

BENCHMARK (firstLanguageQuery)->Unit (benchmark::kMillisecond);
BENCHMARK (languageToggle)->Unit (benchmark::kMillisecond);

#include "editor/Language.h"

#include <gtest/gtest.h>

#if JUCE_LINUX

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
// Set only in the copy of this binary that the test starts: that copy asks the system and reports.
constexpr std::string_view probeVariable = "NOLU_LANGUAGE_PROBE";
constexpr std::string_view probeMarker = "nolu-language-probe|";

std::string processLocale()
{
    const auto* name = std::setlocale (LC_ALL, nullptr); // a query: changes nothing
    return name != nullptr ? name : "(none)";
}

std::string formattedHalf()
{
    char text[32] {};
    std::snprintf (text, sizeof (text), "%g", 0.5);
    return text;
}

// In the child process: the real query, the language that the editor would choose from it (no stored
// choice), and the process's locale and number formatting before and after.
void reportFromChild()
{
    const auto localeBefore = processLocale();
    const auto printfBefore = formattedHalf();

    const auto code = systemLanguageCode();
    const auto codeSeenByTheEditor = nolu::detail::userLanguage();
    nolu::detail::settingsFolder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                       .getChildFile ("nolu-no-settings-" + juce::Uuid().toString());
    const bool english = isEnglish();

    std::printf ("\n%s%s|%s|%d|%s|%s|%s|%s\n",
                 probeMarker.data(),
                 code.toRawUTF8(),
                 codeSeenByTheEditor.toRawUTF8(),
                 english ? 1 : 0,
                 localeBefore.c_str(),
                 processLocale().c_str(),
                 printfBefore.c_str(),
                 formattedHalf().c_str());
    std::fflush (stdout);
}

struct ChildReport
{
    bool exitedCleanly = false;
    std::vector<std::string>
        fields; // code, code seen by the editor, english, locale before and after, printf before and after
};

bool isLocaleOrTestVariable (std::string_view entry)
{
    return entry.starts_with ("LC_") || entry.starts_with ("LANG=") || entry.starts_with ("LANGUAGE=") ||
           entry.starts_with ("GTEST_") || entry.starts_with (probeVariable);
}

// Runs this test binary again, only the current test, with the locale variables given and the rest of
// the environment inherited.
ChildReport runChild (const std::vector<std::string>& localeVariables)
{
    std::vector<std::string> environment;
    for (auto** entry = environ; *entry != nullptr; ++entry)
        if (! isLocaleOrTestVariable (*entry))
            environment.emplace_back (*entry);

    environment.push_back (std::string (probeVariable) + "=1");
    environment.insert (environment.end(), localeVariables.begin(), localeVariables.end());

    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string self = "/proc/self/exe";
    std::string filter = std::string ("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    std::vector<char*> arguments { self.data(), filter.data(), nullptr };
    std::vector<char*> environmentPointers;
    for (auto& entry : environment)
        environmentPointers.push_back (entry.data());
    environmentPointers.push_back (nullptr);

    ChildReport report;
    int pipeEnds[2] {};
    if (pipe (pipeEnds) != 0)
        return report;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_adddup2 (&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose (&actions, pipeEnds[0]);
    posix_spawn_file_actions_addclose (&actions, pipeEnds[1]);
    pid_t child = 0;
    const auto spawned =
        posix_spawn (&child, self.c_str(), &actions, nullptr, arguments.data(), environmentPointers.data());
    posix_spawn_file_actions_destroy (&actions);
    close (pipeEnds[1]);

    std::string output;
    char buffer[4096];
    for (ssize_t got = 0; (got = read (pipeEnds[0], buffer, sizeof (buffer))) > 0;)
        output.append (buffer, static_cast<size_t> (got));
    close (pipeEnds[0]);

    if (spawned != 0)
        return report;

    int status = 0;
    waitpid (child, &status, 0);
    report.exitedCleanly = WIFEXITED (status) && WEXITSTATUS (status) == 0;

    if (const auto start = output.find (probeMarker); start != std::string::npos)
    {
        const auto line = output.substr (start + probeMarker.size(),
                                         output.find ('\n', start) - start - probeMarker.size());
        for (size_t from = 0;;)
        {
            const auto bar = line.find ('|', from);
            report.fields.push_back (line.substr (from, bar - from));
            if (bar == std::string::npos)
                break;
            from = bar + 1;
        }
    }
    return report;
}

// The real query, each time in a fresh process with its own locale variables, because JUCE's own query
// would switch the locale of the whole process it runs in. Whether or not these locales are installed
// on the machine, the answer is the same.
TEST (SystemLanguage, ComesFromTheUsersLocaleWithoutTouchingTheProcessLocale)
{
    if (std::getenv (probeVariable.data()) != nullptr)
    {
        reportFromChild();
        return;
    }

    const struct
    {
        std::vector<std::string> variables;
        const char* code;
        bool english;
    } cases[] = {
        { { "LANG=es_ES.UTF-8" }, "es", false },
        { { "LANG=es_MX.UTF-8" }, "es", false },
        { { "LANG=en_US.UTF-8" }, "en", true },
        { { "LANG=fr_FR.UTF-8" }, "fr", true },
        { { "LANG=C" }, "", true },
        { {}, "", true },
        { { "LANG=C.UTF-8" }, "", true }, // installed everywhere, so a query that sets it would show
        { { "LANG=POSIX" }, "", true },
        { { "LANG=es_ES@euro" }, "es", false },
        // The C library's order for messages: LC_ALL, then LC_MESSAGES, then LANG; empty values skipped.
        { { "LC_ALL=es_ES.UTF-8", "LC_MESSAGES=en_US.UTF-8", "LANG=en_US.UTF-8" }, "es", false },
        { { "LC_MESSAGES=es_MX.UTF-8", "LANG=en_US.UTF-8" }, "es", false },
        { { "LC_ALL=", "LC_MESSAGES=fr_FR.UTF-8", "LANG=es_ES.UTF-8" }, "fr", true },
        // Regional formats in Spanish do not make the interface Spanish.
        { { "LC_ADDRESS=es_ES.UTF-8", "LC_NUMERIC=es_ES.UTF-8", "LANG=en_US.UTF-8" }, "en", true },
        // The environment may hold any bytes: a code comes only from ASCII letters.
        { { "LC_ALL=\xf0" }, "", true },
        { { "LANG=\x80" }, "", true },
        { { "LANG=es\xff_ES.UTF-8" }, "", true },
        { { "LANG=\xc3\xa9s_ES" }, "", true },
        { { "LANG=es_ES.UTF-8\xf0" }, "es", false },
        { { "LANG=ES_es" }, "es", false },
        { { "LC_MESSAGES=\xf0\x9f\x98\x80", "LANG=es_ES.UTF-8" }, "", true },
        { { "LANG=" + std::string (5000, 'e') }, "", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::PrintToString (c.variables));
        const auto report = runChild (c.variables);
        EXPECT_TRUE (report.exitedCleanly);
        ASSERT_EQ (report.fields.size(), 7u);

        EXPECT_EQ (report.fields[0], c.code);
        EXPECT_EQ (report.fields[1], c.code) << "the editor asks the same query";
        EXPECT_EQ (report.fields[2], c.english ? "1" : "0");
        EXPECT_EQ (report.fields[4], report.fields[3]) << "the process's locale changed";
        EXPECT_EQ (report.fields[6], report.fields[5]) << "printf formats differently afterwards";
        EXPECT_EQ (report.fields[6], "0.5");
    }
}
}

#endif

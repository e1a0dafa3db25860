/*
 * Renders the editor in four processor states, for both languages and at scales 1 and 2, and
 * writes each picture as a PNG for people to look at. Each image gets a fresh processor and
 * editor. The scene's state is applied to the processor, then one manual poll makes the controls
 * show it, then the window is rendered.
 */
#include "EditorTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using nolu::test::AlignState;
using nolu::test::ProcessorState;

struct Scene
{
    const char* name;
    ProcessorState state;
};

// Correlation and active meters come only with a reference, and undo only in the applied state;
// every other value is the same in all scenes.
ProcessorState scene (AlignState alignState, bool reference, bool listen)
{
    ProcessorState state;
    state.alignState = alignState;
    state.referencePresent = reference;
    state.listen = listen;
    state.progress = 0.6f;
    state.correlation = reference ? 0.82f : 0.0f;
    state.sumGainDb = 3.2f;
    state.metersActive = reference;
    state.delayMs = 0.52f;
    state.undoAvailable = alignState == AlignState::applied;
    state.lastResult = { true, 24.96, false, 2, 0.0 };
    return state;
}

// Saves the window in the states a user meets, in both languages and at two scales, as PNG files in
// the build folder, for people to look at.
TEST (EditorSnapshots, SavesTheWindowInEveryStateLanguageAndScale)
{
    const Scene scenes[] { { "idle-no-reference", scene (AlignState::idle, false, false) },
                           { "listening", scene (AlignState::listening, true, false) },
                           { "applied", scene (AlignState::applied, true, false) },
                           { "no-match", scene (AlignState::noMatch, true, true) } };
    const juce::File folder { NOLU_EDITOR_SNAPSHOT_DIR };
    ASSERT_TRUE (folder.createDirectory());

    for (const bool english : { true, false })
    {
        const nolu::test::ScopedLanguage language { english };
        for (const auto& s : scenes)
            for (const int scale : { 1, 2 })
            {
                // A new processor per image keeps one scene's state from leaking into the next.
                NoluProcessor processor;
                s.state.applyTo (processor);
                const auto editor = nolu::test::makeEditor (processor, 560 * scale);
                // makeEditor stops the timer, so without this poll the controls would not yet show
                // the applied state.
                NoluEditorProbe { *editor }.poll();

                // For example, "applied-es-x2.png".
                const auto file = folder.getChildFile (juce::String (s.name) + (english ? "-en" : "-es") +
                                                       "-x" + juce::String (scale) + ".png");
                // juce::FileOutputStream appends to an existing file, so the old image is removed
                // first.
                file.deleteFile();
                juce::FileOutputStream out { file };
                ASSERT_TRUE (out.openedOk()) << file.getFullPathName();
                ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (nolu::test::render (*editor), out));
            }
    }
}
}

#pragma once

#include "../processor/MessagePump.h"
#include "editor/Language.h"
#include "editor/NoluEditor.h"
#include "processor/NoluProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// Reaches the editor's controls, its poll and its timer, which the window keeps private.
struct NoluEditorProbe
{
    NoluEditor& editor;

    void poll() { editor.timerCallback(); }
    void stopTimer() { editor.stopTimer(); }
    bool ready() const { return editor.ready; }
    bool hasEmblem() const { return editor.emblem != nullptr; }

    NoluEditor::Body& body() { return editor.body; }
    juce::TooltipWindow& tooltip() { return editor.tooltip; }
    ValueField& samplesField() { return editor.samplesField; }
    ValueField& msField() { return editor.msField; }
    ValueField& cmField() { return editor.cmField; }
    juce::TextButton& polarityButton() { return editor.polarityButton; }
    juce::TextButton& alignButton() { return editor.alignButton; }
    juce::TextButton& undoButton() { return editor.undoButton; }
    juce::TextButton& languageButton() { return editor.languageButton; }
    juce::ComboBox& bandBox() { return editor.bandBox; }
    juce::TextButton& trackButton() { return editor.trackButton; }
    juce::TextButton& sumButton() { return editor.sumButton; }
    juce::TextButton& originalButton() { return editor.originalButton; }
    juce::TextButton& correctedButton() { return editor.correctedButton; }
};

namespace nolu::test
{
using AlignState = NoluProcessor::AlignState;

inline int stateValue (AlignState state) { return static_cast<int> (state); }

// Points the settings file at a fresh temporary folder and fixes the language for one test; restores
// the process-wide language and the real settings folder afterwards.
class ScopedLanguage
{
public:
    explicit ScopedLanguage (bool english)
    {
        folder.createDirectory();
        nolu::detail::settingsFolder = folder;
        language.store (english ? 1 : 0);
    }

    ~ScopedLanguage()
    {
        language.store (-1);
        nolu::detail::settingsFolder = juce::File();
        folder.deleteRecursively();
    }

    const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                  .getChildFile ("nolu-editor-test-" + juce::Uuid().toString());

    JUCE_DECLARE_NON_COPYABLE (ScopedLanguage)
};

// Puts an unprepared processor into a state the way its own threads would leave it.
struct ProcessorState
{
    AlignState alignState = AlignState::idle;
    bool referencePresent = false;
    bool listen = false;
    float progress = 0.0f;
    float correlation = 0.0f;
    float sumGainDb = 0.0f;
    bool metersActive = false;
    bool undoAvailable = false;
    float delayMs = 0.0f;
    nolu::Aligner::Result lastResult {};

    void applyTo (NoluProcessor& processor) const
    {
        processor.alignState.store (stateValue (alignState));
        processor.referencePresent.store (referencePresent);
        processor.listen.store (listen);
        processor.progress.store (progress);
        processor.meters.correlation.store (correlation);
        processor.meters.sumGainDb.store (sumGainDb);
        processor.meters.active.store (metersActive);
        processor.undoAvailable = undoAvailable;
        processor.lastResult = lastResult;

        auto* delay = processor.parameters.getParameter ("delay");
        delay->setValueNotifyingHost (delay->convertTo0to1 (delayMs));
    }
};

// The editor at a window width, with its timer stopped so that a test decides when it polls.
inline std::unique_ptr<NoluEditor> makeEditor (NoluProcessor& processor, int width = 560)
{
    auto editor = std::make_unique<NoluEditor> (processor);
    NoluEditorProbe { *editor }.stopTimer();
    editor->setSize (width, width * 300 / 560);
    return editor;
}

// What the window shows, at the window's own size.
inline juce::Image render (NoluEditor& editor)
{
    return editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
}
}

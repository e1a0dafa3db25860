/*
 * Tests the editor's handlers by clicking its controls and checking what reaches the processor,
 * its parameters and the editor's own controls. This covers align and cancel, undo, the band
 * choice, the TRACK/SUM and ORIGINAL/CORRECTED radio pairs, the polarity binding, and the language
 * switch with its settings file. Clicks go through the message queue, as JUCE delivers them.
 * ParameterWatch counts the gestures and values that one parameter reports. recordHandlers wraps
 * the radio buttons' handlers to log the order they run in.
 */
#include "EditorTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using nolu::test::AlignState;
using nolu::test::stateValue;

// Counts what reaches the host through one parameter: gestures and the values written inside them.
struct ParameterWatch : juce::AudioProcessorParameter::Listener
{
    explicit ParameterWatch (juce::AudioProcessorParameter& p)
        : parameter (p)
    {
        // The listener is registered for the watch's whole lifetime and removed in the destructor,
        // so a watch must not outlive its parameter. The tests declare each watch after the
        // processor, which keeps that order.
        parameter.addListener (this);
    }
    ~ParameterWatch() override { parameter.removeListener (this); }

    void parameterValueChanged (int, float newValue) override { values.push_back (newValue); }
    // A well-formed gesture raises begins and ends by one each, so equal counts mean every gesture
    // was closed.
    void parameterGestureChanged (int, bool starting) override { (starting ? begins : ends)++; }

    juce::AudioProcessorParameter& parameter;
    int begins = 0;
    int ends = 0;
    std::vector<float> values;
};

class EditorHandlersTest : public ::testing::Test
{
protected:
    EditorHandlersTest()
    {
        // A reference is marked present and polled before any test runs, so the editor starts out
        // ready.
        processor.referencePresent.store (true);
        probe.poll();
    }

    // A click as JUCE delivers it: through the message queue.
    static void click (juce::Button& button)
    {
        // A triggered click is handled only when the queue is pumped, so the handlers have run by
        // the time this returns.
        button.triggerClick();
        nolu::test::pumpMessages (10);
    }

    // Records the order in which the radio buttons' handlers run.
    void recordHandlers (std::vector<juce::String>& calls)
    {
        for (auto* button :
             { &probe.trackButton(), &probe.sumButton(), &probe.originalButton(), &probe.correctedButton() })
            button->onClick = [&calls, button, inner = button->onClick]
            {
                calls.push_back (button->getButtonText());
                inner();
            };
    }

    nolu::test::ScopedLanguage english { true };
    NoluProcessor processor;
    std::unique_ptr<NoluEditor> editor = nolu::test::makeEditor (processor);
    NoluEditorProbe probe { *editor };
};

// From each resting state, the first click starts listening: progress goes back to 0, the button
// reads CANCEL, and the band box is disabled. The second click cancels back to idle and restores
// the button and the box.
TEST_F (EditorHandlersTest, AlignStartsFromEveryRestingStateAndShowsCancelAtOnce)
{
    for (const auto from : { AlignState::idle, AlignState::applied, AlignState::noMatch })
    {
        SCOPED_TRACE (stateValue (from));
        processor.alignState.store (stateValue (from));
        processor.progress.store (1.0f);
        probe.poll();

        click (probe.alignButton());
        EXPECT_EQ (processor.alignState.load(), stateValue (AlignState::listening));
        EXPECT_FLOAT_EQ (processor.progress.load(), 0.0f);
        EXPECT_EQ (probe.alignButton().getButtonText(), "CANCEL");
        EXPECT_FALSE (probe.bandBox().isEnabled());

        click (probe.alignButton());
        EXPECT_EQ (processor.alignState.load(), stateValue (AlignState::idle));
        EXPECT_EQ (probe.alignButton().getButtonText(), "ALIGN");
        EXPECT_TRUE (probe.bandBox().isEnabled());
    }
}

// A fresh processor offers no undo snapshot. The click changes neither the state nor the delay and
// begins no gesture. The SUM toggle proves that the handler still polled.
TEST_F (EditorHandlersTest, UndoWithoutSnapshotChangesNothingButRefreshes)
{
    auto* delay = processor.parameters.getParameter ("delay");
    delay->setValueNotifyingHost (delay->convertTo0to1 (2.0f));
    processor.alignState.store (stateValue (AlignState::applied));
    ParameterWatch watch { *delay };

    processor.listen.store (true); // not polled yet: only the handler's own poll can show it
    click (probe.undoButton());

    EXPECT_EQ (processor.alignState.load(), stateValue (AlignState::applied));
    EXPECT_FLOAT_EQ (processor.parameters.getRawParameterValue ("delay")->load(), 2.0f);
    EXPECT_EQ (watch.begins, 0);
    EXPECT_TRUE (probe.sumButton().getToggleState());
}

// Undo writes each snapshot value inside a gesture: one begin and one end for the delay. It then
// returns to idle, clears undoAvailable and hides the button.
TEST_F (EditorHandlersTest, UndoRestoresTheSnapshotAndHidesItself)
{
    auto* delay = processor.parameters.getParameter ("delay");
    auto* polarity = processor.parameters.getParameter ("polarity");
    delay->setValueNotifyingHost (delay->convertTo0to1 (2.0f));
    polarity->setValueNotifyingHost (1.0f);
    processor.alignState.store (stateValue (AlignState::applied));
    processor.undoAvailable = true; // the snapshot of a fresh processor: 0 ms, normal polarity
    probe.poll();
    ASSERT_TRUE (probe.undoButton().isVisible());

    ParameterWatch delayWatch { *delay };
    ParameterWatch polarityWatch { *polarity };
    click (probe.undoButton());

    EXPECT_FLOAT_EQ (processor.parameters.getRawParameterValue ("delay")->load(), 0.0f);
    EXPECT_FLOAT_EQ (processor.parameters.getRawParameterValue ("polarity")->load(), 0.0f);
    EXPECT_EQ (delayWatch.begins, 1);
    EXPECT_EQ (delayWatch.ends, 1);
    EXPECT_EQ (polarityWatch.begins, 1);
    EXPECT_EQ (processor.alignState.load(), stateValue (AlignState::idle));
    EXPECT_FALSE (processor.undoAvailable);
    EXPECT_FALSE (probe.undoButton().isVisible());
    EXPECT_FALSE (probe.polarityButton().getToggleState());
}

// Items 1 to 3 set bands 0 to 2. Id 0 clears the selection, so the band stays at the 0 that item 1
// left.
TEST_F (EditorHandlersTest, BandChoiceSetsTheProcessorBand)
{
    struct Case
    {
        int itemId;
        int band;
    };
    // Item 0 means nothing is selected: the band stays as it was.
    for (const auto c : { Case { 2, 1 }, Case { 3, 2 }, Case { 1, 0 }, Case { 0, 0 } })
    {
        probe.bandBox().setSelectedId (c.itemId, juce::sendNotificationSync);
        EXPECT_EQ (processor.band.load(), c.band) << c.itemId;
    }
}

// Turning SUM on while TRACK is on runs TRACK's handler first, as it loses its toggle, and then
// SUM's. Clicking a button that is already on runs only its own handler, and listen keeps its
// value.
TEST_F (EditorHandlersTest, ListenSwitchRunsBothHandlersInRadioOrder)
{
    std::vector<juce::String> calls;
    recordHandlers (calls);
    struct Step
    {
        juce::TextButton& button;
        std::vector<juce::String> calls;
        bool listen;
    };
    const Step steps[] { { probe.sumButton(), { "TRACK", "SUM" }, true },
                         { probe.sumButton(), { "SUM" }, true },
                         { probe.trackButton(), { "SUM", "TRACK" }, false },
                         { probe.trackButton(), { "TRACK" }, false } };

    for (const auto& step : steps)
    {
        calls.clear();
        click (step.button);
        EXPECT_EQ (calls, step.calls) << step.button.getButtonText();
        EXPECT_EQ (processor.listen.load(), step.listen);
        EXPECT_EQ (probe.sumButton().getToggleState(), step.listen);
    }

    // TRACK writes false itself, whatever listen held before.
    processor.listen.store (true);
    click (probe.trackButton());
    EXPECT_FALSE (processor.listen.load());
}

// Every click writes original in its own gesture, even a repeated one that writes the same 1
// again, so the gesture count rises by one per step.
TEST_F (EditorHandlersTest, ABSwitchWritesOriginalAsOneGesturePerClick)
{
    auto& original = *processor.parameters.getParameter ("original");
    ParameterWatch watch { original };
    std::vector<juce::String> calls;
    recordHandlers (calls);

    struct Step
    {
        juce::TextButton& button;
        std::vector<juce::String> calls;
        float value;
        int gestures;
    };
    const Step steps[] { { probe.originalButton(), { "CORRECTED", "ORIGINAL" }, 1.0f, 1 },
                         { probe.originalButton(), { "ORIGINAL" }, 1.0f, 2 },
                         { probe.correctedButton(), { "ORIGINAL", "CORRECTED" }, 0.0f, 3 } };

    for (const auto& step : steps)
    {
        calls.clear();
        click (step.button);
        EXPECT_EQ (calls, step.calls) << step.button.getButtonText();
        EXPECT_EQ (original.getValue(), step.value);
        EXPECT_EQ (watch.begins, step.gestures);
        EXPECT_EQ (watch.ends, step.gestures);
        // Asserted rather than expected, so back() is never called on an empty vector.
        ASSERT_FALSE (watch.values.empty());
        EXPECT_EQ (watch.values.back(), step.value);
    }
}

// The attachment goes both ways: a click writes 1 in one gesture, and a host write of 0 turns the
// button's toggle off.
TEST_F (EditorHandlersTest, PolarityButtonIsBoundToTheParameter)
{
    auto& polarity = *processor.parameters.getParameter ("polarity");
    ParameterWatch watch { polarity };

    click (probe.polarityButton());
    EXPECT_EQ (polarity.getValue(), 1.0f);
    EXPECT_EQ (watch.begins, 1);
    EXPECT_EQ (watch.ends, 1);

    polarity.setValueNotifyingHost (0.0f);
    EXPECT_FALSE (probe.polarityButton().getToggleState());
}

// Band 2 is set first to check that retranslating the box keeps the selection. The run starts in
// English, so the first click switches to Spanish. Each click stores lang as 1 for English and 0
// for Spanish.
TEST_F (EditorHandlersTest, LanguageButtonSwitchesEveryTextAndStoresTheChoice)
{
    processor.band.store (2);
    probe.poll();
    const auto settingsFile = english.folder.getChildFile ("Nolu.settings");

    for (const bool toEnglish : { false, true })
    {
        click (probe.languageButton());
        EXPECT_EQ (isEnglish(), toEnglish);
        EXPECT_EQ (probe.languageButton().getButtonText(), toEnglish ? "EN" : "ES");
        EXPECT_EQ (probe.alignButton().getButtonText(), toEnglish ? "ALIGN" : "ALINEAR");
        EXPECT_EQ (probe.bandBox().getText(),
                   toEnglish ? "MIDS-HIGHS (> 250 Hz)" : "MEDIOS-AGUDOS (> 250 Hz)");
        EXPECT_EQ (processor.band.load(), 2);
        ASSERT_TRUE (settingsFile.existsAsFile());
        EXPECT_EQ (openSettings()->getValue ("lang"), toEnglish ? "1" : "0");
    }
}

// With the settings folder placed under a plain file, the folder cannot be created. The click must
// still switch every text even though the choice is not stored.
TEST_F (EditorHandlersTest, LanguageButtonSwitchesTextsWhenTheChoiceCannotBeStored)
{
    // A plain file where the settings folder should be: the folder cannot be made.
    const auto blocked = english.folder.getChildFile ("blocked");
    ASSERT_TRUE (blocked.replaceWithText ("x"));
    nolu::detail::settingsFolder = blocked.getChildFile ("Quorvanteska");

    click (probe.languageButton());
    EXPECT_FALSE (isEnglish());
    EXPECT_EQ (probe.trackButton().getButtonText(), "PISTA");
}
}

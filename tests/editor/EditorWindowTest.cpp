#include "EditorTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
using nolu::test::AlignState;
using nolu::test::ProcessorState;

class EditorWindowTest : public ::testing::Test
{
protected:
    nolu::test::ScopedLanguage english { true };
    NoluProcessor processor;
    std::unique_ptr<NoluEditor> editor = nolu::test::makeEditor (processor);
    NoluEditorProbe probe { *editor };

    // Every control with its bounds in the design space.
    std::vector<std::pair<juce::Component*, juce::Rectangle<int>>> designBounds()
    {
        return { { &probe.languageButton(), { 514, 9, 34, 26 } },
                 { &probe.samplesField(), { 16, 74, 180, 32 } },
                 { &probe.msField(), { 16, 112, 180, 32 } },
                 { &probe.cmField(), { 16, 150, 180, 32 } },
                 { &probe.polarityButton(), { 16, 196, 180, 30 } },
                 { &probe.alignButton(), { 212, 52, 176, 46 } },
                 { &probe.bandBox(), { 212, 132, 176, 26 } },
                 { &probe.undoButton(), { 318, 226, 70, 22 } },
                 { &probe.trackButton(), { 76, 265, 70, 26 } },
                 { &probe.sumButton(), { 150, 265, 70, 26 } },
                 { &probe.correctedButton(), { 448, 265, 100, 26 } },
                 { &probe.originalButton(), { 354, 265, 90, 26 } } };
    }
};

//==============================================================================
// Layout: the design never changes; only the body's scale follows the window.
TEST_F (EditorWindowTest, ControlsKeepTheirDesignBoundsAndTheBodyScalesWithTheWindow)
{
    for (const int width : { 448, 560, 1120 })
    {
        SCOPED_TRACE (width);
        editor->setSize (width, width * 300 / 560);
        const float scale = static_cast<float> (width) / 560.0f;

        EXPECT_EQ (probe.body().getBounds(), juce::Rectangle<int> (0, 0, 560, 300));
        EXPECT_TRUE (probe.body().getTransform() == juce::AffineTransform::scale (scale));

        for (const auto& [control, bounds] : designBounds())
        {
            SCOPED_TRACE (bounds.toString());
            EXPECT_EQ (control->getBounds(), bounds);
            EXPECT_EQ (control->getParentComponent(), &probe.body());
            // Where the control lands in the window.
            const auto inWindow = editor->getLocalArea (&probe.body(), control->getBounds().toFloat());
            const auto scaled = bounds.toFloat() * scale;
            EXPECT_NEAR (inWindow.getX(), scaled.getX(), 1.0e-3f);
            EXPECT_NEAR (inWindow.getY(), scaled.getY(), 1.0e-3f);
            EXPECT_NEAR (inWindow.getRight(), scaled.getRight(), 1.0e-3f);
            EXPECT_NEAR (inWindow.getBottom(), scaled.getBottom(), 1.0e-3f);
        }
    }
}

TEST_F (EditorWindowTest, TheWindowKeepsItsAspectRatioWithinItsLimits)
{
    struct Case
    {
        juce::Rectangle<int> proposed;
        juce::Rectangle<int> expected;
    };
    const Case cases[] { { { 0, 0, 2000, 1200 }, { 0, 0, 1120, 600 } },
                         { { 0, 0, 100, 50 }, { 0, 0, 448, 240 } },
                         { { 0, 0, 840, 450 }, { 0, 0, 840, 450 } } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.proposed.toString());
        editor->setBoundsConstrained (c.proposed);
        EXPECT_EQ (editor->getBounds(), c.expected);
        EXPECT_FLOAT_EQ (probe.body().getTransform().mat00,
                         static_cast<float> (c.expected.getWidth()) / 560.0f);
    }
    EXPECT_TRUE (editor->isResizable());
}

TEST_F (EditorWindowTest, ControlsAreChildrenOfTheBodyInTheirDrawingOrder)
{
    const juce::Component* expected[] {
        &probe.samplesField(), &probe.msField(),        &probe.cmField(),         &probe.polarityButton(),
        &probe.alignButton(),  &probe.undoButton(),     &probe.languageButton(),  &probe.trackButton(),
        &probe.sumButton(),    &probe.originalButton(), &probe.correctedButton(), &probe.bandBox()
    };
    ASSERT_EQ (probe.body().getNumChildComponents(), static_cast<int> (std::size (expected)));
    for (int i = 0; i < probe.body().getNumChildComponents(); ++i)
        EXPECT_EQ (probe.body().getChildComponent (i), expected[i]) << i;

    EXPECT_TRUE (probe.hasEmblem());
}

//==============================================================================
// The poll: everything the controls show is read from the processor.
struct PollCase
{
    const char* name;
    ProcessorState state;
    float originalRaw;

    bool ready;
    const char* alignText;
    bool alignEnabled;
    bool bandEnabled;
    bool bandOpaque;
    bool sumEnabled;
    bool sumOn;
    bool originalOn;
    bool undoVisible;
};

ProcessorState stateOf (AlignState alignState, bool reference, bool listen = false, bool undo = false)
{
    ProcessorState state;
    state.alignState = alignState;
    state.referencePresent = reference;
    state.listen = listen;
    state.undoAvailable = undo;
    return state;
}

// clang-format off
const PollCase pollCases[] {
    //  name                                        processor state                                      "original"
    //      ready  align text  align  band   band opaque  sum    sum on  original on  undo
    { "no reference",                               stateOf (AlignState::idle, false),                   0.0f,
            false, "ALIGN",    false, false, false,       false, false,  false,       false },
    { "reference",                                  stateOf (AlignState::idle, true),                    0.0f,
            true,  "ALIGN",    true,  true,  true,        true,  false,  false,       false },
    { "listening without reference",                stateOf (AlignState::listening, false, false, true), 0.0f,
            true,  "CANCEL",   true,  false, true,        true,  false,  false,       false },
    { "applied with undo",                          stateOf (AlignState::applied, true, false, true),    1.0f,
            true,  "ALIGN",    true,  true,  true,        true,  false,  true,        true },
    { "no match, sum on, reference gone",           stateOf (AlignState::noMatch, false, true, true),    0.0f,
            false, "ALIGN",    false, false, false,       true,  true,   false,       true },
    { "original exactly half way shows corrected",  stateOf (AlignState::idle, true, true),              0.5f,
            true,  "ALIGN",    true,  true,  true,        true,  true,   false,       false },
};
// clang-format on

float expectedAlpha (bool opaque) { return opaque ? 1.0f : 0.35f; }

TEST_F (EditorWindowTest, PollShowsTheProcessorState)
{
    for (const auto& c : pollCases)
    {
        SCOPED_TRACE (c.name);
        c.state.applyTo (processor);
        processor.parameters.getRawParameterValue ("original")->store (c.originalRaw);
        probe.poll();

        EXPECT_EQ (probe.ready(), c.ready);
        EXPECT_EQ (probe.alignButton().getButtonText(), c.alignText);
        EXPECT_EQ (probe.alignButton().isEnabled(), c.alignEnabled);
        EXPECT_NEAR (probe.alignButton().getAlpha(), expectedAlpha (c.ready), 0.01);
        EXPECT_EQ (probe.bandBox().isEnabled(), c.bandEnabled);
        EXPECT_NEAR (probe.bandBox().getAlpha(), expectedAlpha (c.bandOpaque), 0.01);
        EXPECT_EQ (probe.sumButton().isEnabled(), c.sumEnabled);
        EXPECT_NEAR (probe.sumButton().getAlpha(), expectedAlpha (c.sumEnabled), 0.01);
        EXPECT_EQ (probe.sumButton().getToggleState(), c.sumOn);
        EXPECT_EQ (probe.trackButton().getToggleState(), ! c.sumOn);
        EXPECT_EQ (probe.originalButton().getToggleState(), c.originalOn);
        EXPECT_EQ (probe.correctedButton().getToggleState(), ! c.originalOn);
        EXPECT_EQ (probe.undoButton().isVisible(), c.undoVisible);

        // Controls that always stay usable are never dimmed.
        for (juce::Component* always : { static_cast<juce::Component*> (&probe.polarityButton()),
                                         static_cast<juce::Component*> (&probe.languageButton()),
                                         static_cast<juce::Component*> (&probe.trackButton()),
                                         static_cast<juce::Component*> (&probe.originalButton()),
                                         static_cast<juce::Component*> (&probe.correctedButton()),
                                         static_cast<juce::Component*> (&probe.msField()) })
        {
            EXPECT_TRUE (always->isEnabled());
            EXPECT_FLOAT_EQ (always->getAlpha(), 1.0f);
        }
    }
}

TEST_F (EditorWindowTest, PollFollowsTheProcessorWithoutRunningHandlers)
{
    int handlerCalls = 0;
    const auto counted = [&handlerCalls] (std::function<void()>& callback)
    {
        callback = [&handlerCalls, inner = callback]
        {
            ++handlerCalls;
            inner();
        };
    };
    counted (probe.bandBox().onChange);
    for (auto* button :
         { &probe.trackButton(), &probe.sumButton(), &probe.originalButton(), &probe.correctedButton() })
        counted (button->onClick);

    auto* original = processor.parameters.getParameter ("original");
    struct Step
    {
        int band;
        bool listen;
        float original;
    };
    for (const auto& step : { Step { 2, true, 1.0f }, Step { 1, false, 0.0f }, Step { 0, true, 0.0f } })
    {
        processor.band.store (step.band);
        processor.listen.store (step.listen);
        original->setValueNotifyingHost (step.original); // host automation

        probe.poll();

        EXPECT_EQ (probe.bandBox().getSelectedId(), step.band + 1);
        EXPECT_EQ (processor.band.load(), step.band);
        EXPECT_EQ (probe.sumButton().getToggleState(), step.listen);
        EXPECT_EQ (probe.trackButton().getToggleState(), ! step.listen);
        EXPECT_EQ (probe.originalButton().getToggleState(), step.original > 0.5f);
    }
    EXPECT_EQ (handlerCalls, 0);
}

TEST_F (EditorWindowTest, PollRefreshesTheDelayFields)
{
    ProcessorState state;
    state.delayMs = 1.0f;
    state.applyTo (processor);
    probe.poll();

    EXPECT_EQ (probe.samplesField().getText(), "+48.00");
    EXPECT_EQ (probe.msField().getText(), "+1.000");
    EXPECT_EQ (probe.cmField().getText(), "+34.3");

    // The samples view follows the sample rate without any rebuilding.
    processor.sampleRate.store (96000.0);
    probe.poll();
    EXPECT_EQ (probe.samplesField().getText(), "+96.00");
}

TEST_F (EditorWindowTest, PollTracksReadyAndRepaintsTheWindowWhenItChanges)
{
    EXPECT_FALSE (probe.ready());
    processor.referencePresent.store (true);
    probe.poll();
    EXPECT_TRUE (probe.ready());

    processor.referencePresent.store (false);
    processor.alignState.store (nolu::test::stateValue (AlignState::listening));
    probe.poll();
    EXPECT_TRUE (probe.ready()) << "an analysis that runs keeps the window ready";

    processor.alignState.store (nolu::test::stateValue (AlignState::noMatch));
    probe.poll();
    EXPECT_FALSE (probe.ready());
}

TEST (EditorConstruction, ShowsTheProcessorStateBeforeTheFirstTick)
{
    const nolu::test::ScopedLanguage spanish { false };
    NoluProcessor processor;
    stateOf (AlignState::listening, true, true, false).applyTo (processor);
    processor.band.store (1);

    NoluEditor editor { processor };
    NoluEditorProbe probe { editor };

    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (0, 0, 560, 300));
    EXPECT_TRUE (probe.ready());
    EXPECT_EQ (probe.alignButton().getButtonText(), "CANCELAR");
    EXPECT_EQ (probe.bandBox().getSelectedId(), 2);
    EXPECT_TRUE (probe.sumButton().getToggleState());
    EXPECT_FALSE (probe.bandBox().isEnabled());
}

//==============================================================================
// Control texts in both languages.
struct ControlTexts
{
    const char* unitSamples;
    const char* polarity;
    const char* undo;
    const char* bands[3];
    const char* bandTip;
    const char* track;
    const char* sum;
    const char* corrected;
    const char* language;
    const char* languageTip;
    const char* fieldTip;
    const char* alignTip;
    const char* align;
};

const ControlTexts englishTexts {
    "samples",
    "Ø  POLARITY",
    "undo",
    { "ALL", "LOWS (< 250 Hz)", "MIDS-HIGHS (> 250 Hz)" },
    "Which frequencies ALIGN looks at. For kick in/out, LOWS usually works best.",
    "TRACK",
    "SUM",
    "CORRECTED",
    "EN",
    "Language: English (click for Spanish)",
    "Drag up or down (Shift = fine). Double-click to type.",
    "With the song playing: listens for about 2 s and sets delay and polarity",
    "ALIGN"
};

const ControlTexts spanishTexts {
    "muestras",
    "Ø  POLARIDAD",
    "deshacer",
    { "TODO", "GRAVES (< 250 Hz)", "MEDIOS-AGUDOS (> 250 Hz)" },
    "En qué frecuencias mira ALINEAR. En bombo dentro/fuera suele ir mejor GRAVES.",
    "PISTA",
    "SUMA",
    "CORREGIDO",
    "ES",
    "Idioma: español (pulsa para inglés)",
    "Arrastra arriba o abajo (Shift = fino). Doble clic para escribir.",
    "Con la canción sonando: escucha unos 2 s y fija retardo y polaridad",
    "ALINEAR"
};

void expectTexts (NoluEditorProbe& probe, const ControlTexts& texts)
{
    const auto utf8 = [] (const char* text) { return juce::String::fromUTF8 (text); };

    EXPECT_EQ (probe.samplesField().unit, utf8 (texts.unitSamples));
    EXPECT_EQ (probe.msField().unit, "ms");
    EXPECT_EQ (probe.cmField().unit, "cm");
    EXPECT_EQ (probe.polarityButton().getButtonText(), utf8 (texts.polarity));
    EXPECT_EQ (probe.undoButton().getButtonText(), utf8 (texts.undo));
    ASSERT_EQ (probe.bandBox().getNumItems(), 3);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (probe.bandBox().getItemId (i), i + 1);
        EXPECT_EQ (probe.bandBox().getItemText (i), utf8 (texts.bands[i]));
    }
    EXPECT_EQ (probe.bandBox().getTooltip(), utf8 (texts.bandTip));
    EXPECT_EQ (probe.trackButton().getButtonText(), utf8 (texts.track));
    EXPECT_EQ (probe.sumButton().getButtonText(), utf8 (texts.sum));
    EXPECT_EQ (probe.originalButton().getButtonText(), "ORIGINAL");
    EXPECT_EQ (probe.correctedButton().getButtonText(), utf8 (texts.corrected));
    EXPECT_EQ (probe.languageButton().getButtonText(), utf8 (texts.language));
    EXPECT_EQ (probe.languageButton().getTooltip(), utf8 (texts.languageTip));
    for (auto* field : { &probe.samplesField(), &probe.msField(), &probe.cmField() })
        EXPECT_EQ (field->getTooltip(), utf8 (texts.fieldTip));
    EXPECT_EQ (probe.alignButton().getTooltip(), utf8 (texts.alignTip));
    EXPECT_EQ (probe.alignButton().getButtonText(), utf8 (texts.align));

    for (auto* untipped : { &probe.polarityButton(),
                            &probe.undoButton(),
                            &probe.trackButton(),
                            &probe.sumButton(),
                            &probe.originalButton(),
                            &probe.correctedButton() })
        EXPECT_TRUE (untipped->getTooltip().isEmpty());
}

TEST_F (EditorWindowTest, ControlTextsInEnglishAndSpanish)
{
    expectTexts (probe, englishTexts);

    language.store (0);
    editor->updateTexts();
    expectTexts (probe, spanishTexts);
}
}

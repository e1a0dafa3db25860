/*
 * Checks the editor window against its processor: layout and scaling, the poll that copies
 * processor state into the controls, control texts in both languages, tooltips, and the resize
 * corner. Most tests use the fixture, which builds a language scope, a processor and an editor
 * whose timer is stopped, so a test writes processor state and then calls probe.poll() in place of
 * a timer tick. Pixel tests render the window and measure ink by brightness with coverage and
 * inkBounds, comparing against text drawn off-screen by inkOfPlainText.
 */
#include "EditorTestSupport.h"

#include "ui/Palette.h"

#include <gtest/gtest.h>

#include <cmath>

#include <functional>
#include <vector>

namespace
{
using nolu::test::AlignState;
using nolu::test::ProcessorState;

// Members are built in declaration order: the language scope comes first so the editor reads a
// fixed language at construction, and the probe comes last because it refers to the editor.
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
        // Rectangles are in the body's own 560 by 300 design coordinates, not in window pixels.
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
    // 448 and 1120 are the smallest and largest widths the window allows, and 560 is the design
    // width.
    for (const int width : { 448, 560, 1120 })
    {
        SCOPED_TRACE (width);
        // The height keeps the 560:300 ratio: 448 gives 240 and 1120 gives 600.
        editor->setSize (width, width * 300 / 560);
        const float scale = static_cast<float> (width) / 560.0f;

        // The body always keeps its design size; only its transform changes with the window.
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
    // A size too large is clamped to 1120 by 600, a size too small grows to 448 by 240, and 840 by
    // 450 is in range at the right ratio, so it stays as it is.
    const Case cases[] { { { 0, 0, 2000, 1200 }, { 0, 0, 1120, 600 } },
                         { { 0, 0, 100, 50 }, { 0, 0, 448, 240 } },
                         { { 0, 0, 840, 450 }, { 0, 0, 840, 450 } } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.proposed.toString());
        editor->setBoundsConstrained (c.proposed);
        EXPECT_EQ (editor->getBounds(), c.expected);
        // mat00 is the horizontal scale; at 840 wide it is 840 / 560 = 1.5.
        EXPECT_FLOAT_EQ (probe.body().getTransform().mat00,
                         static_cast<float> (c.expected.getWidth()) / 560.0f);
    }
    EXPECT_TRUE (editor->isResizable());
}

TEST_F (EditorWindowTest, ControlsAreChildrenOfTheBodyInTheirDrawingOrder)
{
    // The tooltip window last: it stays on top of every control.
    const juce::Component* expected[] {
        &probe.samplesField(), &probe.msField(),        &probe.cmField(),         &probe.polarityButton(),
        &probe.alignButton(),  &probe.undoButton(),     &probe.languageButton(),  &probe.trackButton(),
        &probe.sumButton(),    &probe.originalButton(), &probe.correctedButton(), &probe.bandBox(),
        &probe.tooltip()
    };
    // The count is checked first so the loop below cannot index past the expected list; it also
    // shows that the emblem is not among the body's children.
    ASSERT_EQ (probe.body().getNumChildComponents(), static_cast<int> (std::size (expected)));
    for (int i = 0; i < probe.body().getNumChildComponents(); ++i)
        EXPECT_EQ (probe.body().getChildComponent (i), expected[i]) << i;

    EXPECT_TRUE (probe.hasEmblem());
}

//==============================================================================
// The poll: everything the controls show is read from the processor.
struct PollCase
{
    // Written straight into the "original" parameter's raw value before the poll.
    const char* name;
    ProcessorState state;
    float originalRaw;

    // Expected results after the poll: ready, the align text, and whether each control is enabled,
    // opaque or toggled on.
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

// Leaves progress, meters, delay and lastResult at their defaults.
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
    // All cases run in order on one processor and editor, so each case must fully override what
    // the previous case left behind.
    for (const auto& c : pollCases)
    {
        SCOPED_TRACE (c.name);
        c.state.applyTo (processor);
        // Setting the raw value skips host notification. The last case stores 0.5 and expects
        // "corrected", so "original" counts as on only above one half.
        processor.parameters.getRawParameterValue ("original")->store (c.originalRaw);
        probe.poll();

        // From the cases, the window is ready when a reference is present or an analysis is
        // listening.
        EXPECT_EQ (probe.ready(), c.ready);
        EXPECT_EQ (probe.alignButton().getButtonText(), c.alignText);
        EXPECT_EQ (probe.alignButton().isEnabled(), c.alignEnabled);
        // The align button's alpha follows ready, not its own enabled flag.
        EXPECT_NEAR (probe.alignButton().getAlpha(), expectedAlpha (c.ready), 0.01);
        EXPECT_EQ (probe.bandBox().isEnabled(), c.bandEnabled);
        // While listening, the band box is disabled but still opaque, so it is not dimmed.
        EXPECT_NEAR (probe.bandBox().getAlpha(), expectedAlpha (c.bandOpaque), 0.01);
        EXPECT_EQ (probe.sumButton().isEnabled(), c.sumEnabled);
        EXPECT_NEAR (probe.sumButton().getAlpha(), expectedAlpha (c.sumEnabled), 0.01);
        EXPECT_EQ (probe.sumButton().getToggleState(), c.sumOn);
        // Track and sum act as one choice: exactly one of them is on.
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
    // Replaces each handler with a wrapper that counts the call and then runs the previous
    // handler, captured by copy, so any handler fired by a poll shows up in handlerCalls.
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

    // Changed through setValueNotifyingHost, the way host automation reaches the parameter.
    auto* original = processor.parameters.getParameter ("original");
    struct Step
    {
        int band;
        bool listen;
        float original;
    };
    // Every step changes the band, listen and "original" values, so each poll has to move every
    // control.
    for (const auto& step : { Step { 2, true, 1.0f }, Step { 1, false, 0.0f }, Step { 0, true, 0.0f } })
    {
        processor.band.store (step.band);
        processor.listen.store (step.listen);
        original->setValueNotifyingHost (step.original); // host automation

        probe.poll();

        // Combo box IDs are the band plus one: band 2 shows as ID 3.
        EXPECT_EQ (probe.bandBox().getSelectedId(), step.band + 1);
        // The band is unchanged, which shows the band box's onChange did not write a value back.
        EXPECT_EQ (processor.band.load(), step.band);
        EXPECT_EQ (probe.sumButton().getToggleState(), step.listen);
        EXPECT_EQ (probe.trackButton().getToggleState(), ! step.listen);
        EXPECT_EQ (probe.originalButton().getToggleState(), step.original > 0.5f);
    }
    EXPECT_EQ (handlerCalls, 0);
}

TEST_F (EditorWindowTest, PollRefreshesTheDelayFields)
{
    // Only the delay is set; everything else keeps its default.
    ProcessorState state;
    state.delayMs = 1.0f;
    state.applyTo (processor);
    probe.poll();

    // Samples are shown with two decimals, milliseconds with three and centimetres with one, each
    // with an explicit sign; 1 ms reads as 48 samples here.
    EXPECT_EQ (probe.samplesField().getText(), "+48.00");
    EXPECT_EQ (probe.msField().getText(), "+1.000");
    EXPECT_EQ (probe.cmField().getText(), "+34.3");

    // The samples view follows the sample rate without any rebuilding.
    processor.sampleRate.store (96000.0);
    // Samples equal milliseconds times the rate over 1000: 1 × 96000 / 1000 = 96.
    probe.poll();
    EXPECT_EQ (probe.samplesField().getText(), "+96.00");
}

TEST_F (EditorWindowTest, PollTracksReadyAndRepaintsTheWindowWhenItChanges)
{
    // A fresh processor has no reference and is idle, so the window starts not ready.
    EXPECT_FALSE (probe.ready());
    processor.referencePresent.store (true);
    probe.poll();
    EXPECT_TRUE (probe.ready());

    processor.referencePresent.store (false);
    processor.alignState.store (nolu::test::stateValue (AlignState::listening));
    probe.poll();
    EXPECT_TRUE (probe.ready()) << "an analysis that runs keeps the window ready";

    // With neither a reference nor a running analysis, ready drops again.
    processor.alignState.store (nolu::test::stateValue (AlignState::noMatch));
    probe.poll();
    EXPECT_FALSE (probe.ready());
}

// The editor is built directly, without makeEditor, and is checked before any poll, so its
// constructor alone must set the size, the language and the controls from the processor.
TEST (EditorConstruction, ShowsTheProcessorStateBeforeTheFirstTick)
{
    // Spanish is fixed before the editor exists, so the align button reads "CANCELAR" while
    // listening.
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
    // The band box is disabled while an analysis is listening.
    EXPECT_FALSE (probe.bandBox().isEnabled());
}

//==============================================================================
// Control texts in both languages.
struct ControlTexts
{
    // Each field holds the expected text of one control, as UTF-8.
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

// The English texts expected from every control.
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

// The same texts in Spanish.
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

// Checks every localised text, the texts that do not change (ms, cm, ORIGINAL), and that six
// controls have no tooltip.
void expectTexts (NoluEditorProbe& probe, const ControlTexts& texts)
{
    // The literals contain non-ASCII characters such as Ø and accents, and juce::String reads a
    // plain const char* as ASCII, so they are converted from UTF-8.
    const auto utf8 = [] (const char* text) { return juce::String::fromUTF8 (text); };

    EXPECT_EQ (probe.samplesField().unit, utf8 (texts.unitSamples));
    EXPECT_EQ (probe.msField().unit, "ms");
    EXPECT_EQ (probe.cmField().unit, "cm");
    EXPECT_EQ (probe.polarityButton().getButtonText(), utf8 (texts.polarity));
    EXPECT_EQ (probe.undoButton().getButtonText(), utf8 (texts.undo));
    // Asserted so the loop never reads items that are not there.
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

    // Stores 0 (Spanish) in the process-wide language, as ScopedLanguage does for false, and then
    // refreshes the texts directly instead of through a poll.
    language.store (0);
    editor->updateTexts();
    expectTexts (probe, spanishTexts);
}

// Two windows on one processor share the process's language: a switch in one reaches every control
// text of the other at its next poll, not only the texts that it draws.
TEST (TwoEditors, ALanguageSwitchInOneReachesTheOtherAtItsNextPoll)
{
    const nolu::test::ScopedLanguage english { true };
    NoluProcessor processor;
    processor.band.store (1);
    const auto first = nolu::test::makeEditor (processor);
    const auto second = nolu::test::makeEditor (processor);
    NoluEditorProbe one { *first };
    NoluEditorProbe other { *second };

    // Calls the click handler directly, switching the shared language to Spanish from the first
    // window.
    one.languageButton().onClick();
    other.poll();
    expectTexts (other, spanishTexts);
    // The band box's item list is rebuilt in the new language; ID 2 stays selected and the
    // processor's band stays at 1, so rebuilding does not write a band back.
    EXPECT_EQ (other.bandBox().getSelectedId(), 2) << "the band survives the new item list";
    EXPECT_EQ (processor.band.load(), 1);

    // Switches back from the second window; that window updates its own texts at once, and the
    // first window catches up at its poll.
    other.languageButton().onClick();
    one.poll();
    expectTexts (one, englishTexts);
    expectTexts (other, englishTexts);
}

//==============================================================================
// Tooltips.

// How much of `ink` covers an area over `background`, in pixels fully covered: the sum of each pixel's
// share of the way from the background's brightness to the ink's.
double
    coverage (const juce::Image& image, juce::Rectangle<int> area, juce::Colour background, juce::Colour ink)
{
    // Each pixel scores its share of the brightness step from background to ink, clamped to 0
    // through 1. A pixel halfway between scores 0.5, so the sum counts fully covered pixels.
    const auto from = background.getPerceivedBrightness();
    const auto span = ink.getPerceivedBrightness() - from;
    double sum = 0.0;
    // Clipping keeps getPixelAt inside the image when the area reaches past its edge.
    const auto clipped = area.getIntersection (image.getBounds());
    for (int y = clipped.getY(); y < clipped.getBottom(); ++y)
        for (int x = clipped.getX(); x < clipped.getRight(); ++x)
            sum += juce::jlimit (
                0.0,
                1.0,
                static_cast<double> ((image.getPixelAt (x, y).getPerceivedBrightness() - from) / span));
    return sum;
}

// Where ink shows clearly (at least half covered) in an area.
juce::Rectangle<int> inkBounds (const juce::Image& image, juce::Rectangle<int> area, juce::Colour background)
{
    // Halfway between the background's brightness and the palette's text brightness; ink is always
    // measured in the text colour.
    const auto threshold =
        background.getPerceivedBrightness() +
        0.5f * (ui::palette::text.getPerceivedBrightness() - background.getPerceivedBrightness());
    // Starts empty. The first bright pixel sets the rectangle, and each later one extends it by
    // union.
    juce::Rectangle<int> bounds;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getPerceivedBrightness() >= threshold)
                bounds =
                    bounds.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : bounds.getUnion ({ x, y, 1, 1 });
    return bounds;
}

// The ink of a text set on one line in plain 13, `scale` times its size: what a tip holds when nothing
// of it is shrunk, squeezed or cut.
double inkOfPlainText (const juce::String& text, float scale)
{
    const auto font = ui::plainFont (13.0f);
    // 4 pixels of margin on each side, matching the text's x offset of 4.
    const auto width = static_cast<int> (std::ceil (ui::stringWidth (font, text))) + 8;
    // The image is sized to the text at the given scale, 30 design units tall, with the baseline
    // at 20.
    juce::Image image (juce::Image::RGB,
                       juce::roundToInt (static_cast<float> (width) * scale),
                       juce::roundToInt (30.0f * scale),
                       false);
    juce::Graphics g (image);
    // Uses the same background and ink colours that the tooltip test measures, so the two coverage
    // sums can be compared.
    g.fillAll (ui::palette::line);
    // The transform draws the glyphs at the scaled size, as the scaled window does.
    g.addTransform (juce::AffineTransform::scale (scale));
    g.setColour (ui::palette::text);
    g.setFont (font);
    g.drawSingleLineText (text, 4, 20);
    return coverage (image, image.getBounds(), ui::palette::line, ui::palette::text);
}

TEST (EditorTooltips, HoldTheirWholeTextAtFullSizeAndScaleWithTheWindow)
{
    for (const bool english : { true, false })
        for (const int width : { 560, 1120 })
        {
            // A fresh language scope per pass, declared first so the editor and processor are
            // destroyed before the language is reset.
            const nolu::test::ScopedLanguage language { english };
            NoluProcessor processor;
            const auto editor = nolu::test::makeEditor (processor, width);
            NoluEditorProbe probe { *editor };
            const float scale = static_cast<float> (width) / 560.0f;
            auto& tooltip = probe.tooltip();

            for (juce::Component* control : std::initializer_list<juce::Component*> { &probe.alignButton(),
                                                                                      &probe.bandBox(),
                                                                                      &probe.languageButton(),
                                                                                      &probe.samplesField() })
            {
                // Each of the four controls has a tooltip; this reads the text it would show.
                const auto text = dynamic_cast<juce::TooltipClient*> (control)->getTooltip();
                SCOPED_TRACE (text + " at " + juce::String (width));
                tooltip.displayTip (control->getScreenBounds().getCentre(), text);
                ASSERT_TRUE (tooltip.isVisible());

                // The box is laid out in the design space and drawn at the window's scale.
                const auto box = editor->getLocalArea (&tooltip, tooltip.getLocalBounds().toFloat());
                EXPECT_NEAR (box.getWidth(), static_cast<float> (tooltip.getWidth()) * scale, 0.01f);
                EXPECT_NEAR (box.getHeight(), static_cast<float> (tooltip.getHeight()) * scale, 0.01f);

                const auto image = nolu::test::render (*editor);
                const auto pixels = box.toNearestInt();
                const auto ink = coverage (image, pixels, ui::palette::line, ui::palette::text);
                const auto expected = inkOfPlainText (text, scale);
                // Within 12% of the ink of the text at full size: a smaller, squeezed or cut text
                // leaves noticeably less ink.
                EXPECT_NEAR (ink / expected, 1.0, 0.12) << "the text is drawn smaller, squeezed or cut";

                // The text stays clear of the box's edges.
                const auto inkArea = inkBounds (image, pixels, ui::palette::line);
                // Margins of 6 design units left and right and 2 at the top and bottom, scaled: 12
                // and 4 pixels at width 1120.
                const auto inside =
                    pixels.reduced (juce::roundToInt (6.0f * scale), juce::roundToInt (2.0f * scale));
                EXPECT_TRUE (inside.contains (inkArea)) << inkArea.toString() << " in " << pixels.toString();

                // Hidden before the next control shows its tip.
                tooltip.hideTip();
            }
        }
}

//==============================================================================
// The resize corner sits right of the footer buttons at every size: it takes no click of a control and
// is drawn in the theme's colours over the footer.
TEST_F (EditorWindowTest, ResizeCornerTakesNoClickOfAControl)
{
    ProcessorState state;
    // Makes the undo button visible, so the check below covers its area too.
    state.undoAvailable = true;
    state.applyTo (processor);
    probe.poll();
    editor->setVisible (true); // an invisible window takes no clicks at all

    // Includes fractional scales such as 500 / 560, where controls land on partial pixels.
    for (const int width : { 448, 500, 560, 840, 1120 })
    {
        SCOPED_TRACE (width);
        editor->setSize (width, width * 300 / 560);
        const auto height = editor->getHeight();

        // The window's bottom-right pixel must belong to the resize corner.
        auto* corner =
            dynamic_cast<juce::ResizableCornerComponent*> (editor->getComponentAt (width - 1, height - 1));
        ASSERT_NE (corner, nullptr) << "the window can still be resized from its corner";

        for (const auto& [control, bounds] : designBounds())
        {
            ASSERT_TRUE (control->isVisible());
            // The smallest integer container includes partly covered pixels at the edges of each
            // control.
            const auto area =
                editor->getLocalArea (&probe.body(), bounds.toFloat()).getSmallestIntegerContainer();
            int taken = 0;
            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); ++x)
                    if (auto* hit = editor->getComponentAt (x, y); hit == corner)
                        ++taken;
            EXPECT_EQ (taken, 0) << bounds.toString();
        }

        // Every pixel of the corner is the footer's panel, the theme's dim colour, or a blend of the two.
        const auto image = nolu::test::render (*editor);
        const auto panel = ui::palette::panel;
        const auto dim = ui::palette::dim;
        int foreign = 0;
        const auto cornerArea = corner->getBounds();
        for (int y = cornerArea.getY(); y < cornerArea.getBottom(); ++y)
            for (int x = cornerArea.getX(); x < cornerArea.getRight(); ++x)
            {
                const auto pixel = image.getPixelAt (x, y);
                // The green channel gives how far the pixel lies from the panel colour towards
                // dim. Red and blue must then match that same blend within 3 levels: a pixel
                // halfway in green needs red and blue near the midpoints of panel and dim.
                const auto share = (pixel.getGreen() - panel.getGreen()) /
                                   static_cast<float> (dim.getGreen() - panel.getGreen());
                const auto channel = [share] (juce::uint8 low, juce::uint8 high)
                { return static_cast<float> (low) + share * static_cast<float> (high - low); };
                // A share slightly outside 0 to 1 is still accepted, to allow for rounding.
                if (share < -0.03f || share > 1.03f ||
                    std::abs (pixel.getRed() - channel (panel.getRed(), dim.getRed())) > 3.0f ||
                    std::abs (pixel.getBlue() - channel (panel.getBlue(), dim.getBlue())) > 3.0f)
                    ++foreign;
            }
        EXPECT_EQ (foreign, 0);
        // More than two pixels' worth of dim ink means the corner is actually drawn, not just
        // plain panel.
        EXPECT_GT (coverage (image, cornerArea, panel, dim), 2.0) << "the corner shows";
    }
}
}

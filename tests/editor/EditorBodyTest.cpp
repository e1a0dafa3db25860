/*
 * Tests the editor's body by rendering it in chosen processor states and checking pixels against
 * the palette, and checks the status and sum-gain texts it chooses in English and Spanish. The
 * fixture applies a ProcessorState to the processor, sizes the editor to the 560 by 300 design
 * shape, and polls the probe so the editor takes up the state; only then does it render.
 * RenderedWindow turns design-space points and areas into pixels of that image through the ratio
 * of the width to 560. The last test draws each text element again on its own and requires the
 * body's own snapshot to match it pixel for pixel, outside areas that other elements share.
 */
#include "EditorTestSupport.h"

#include "ui/Palette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
using nolu::test::AlignState;
using nolu::test::ProcessorState;
using nolu::test::stateValue;
namespace palette = ui::palette;

::testing::AssertionResult coloursNear (juce::Colour actual, juce::Colour expected, int tolerance = 2)
{
    // Each channel may differ by up to the tolerance in either direction: with the default 2, a
    // red of 0x30 matches anything from 0x2E to 0x32.
    const auto near = [tolerance] (juce::uint8 a, juce::uint8 b)
    { return std::abs (int (a) - int (b)) <= tolerance; };
    // Alpha is never compared, so a rendered pixel matches on its red, green and blue alone.
    if (near (actual.getRed(), expected.getRed()) && near (actual.getGreen(), expected.getGreen()) &&
        near (actual.getBlue(), expected.getBlue()))
        return ::testing::AssertionSuccess();

    // The failure message carries both colours in hex, so a failed pixel check shows what was
    // drawn instead.
    return ::testing::AssertionFailure()
           << "0x" << actual.toDisplayString (true) << " instead of 0x" << expected.toDisplayString (true);
}

// The pixels of the body in a window `scale` times the design size.
class RenderedWindow
{
public:
    // The scale is the window width over the design width: at 1120 it is 2, so the design point
    // (474, 77) reads the pixel (948, 154).
    explicit RenderedWindow (NoluEditor& editor)
        : scale (static_cast<float> (editor.getWidth()) / 560.0f)
        , image (nolu::test::render (editor))
    {
    }

    // The pixel under a design-space point.
    juce::Colour at (float x, float y) const
    {
        // The cast truncates: at scale 2 the design row 103.5 reads pixel row 207, and at scale 1
        // it reads row 103.
        return image.getPixelAt (static_cast<int> (x * scale), static_cast<int> (y * scale));
    }

    // How many pixels of a design-space area show a colour.
    int count (juce::Rectangle<int> area, juce::Colour colour, int tolerance = 6) const
    {
        int found = 0;
        // The design area is scaled and then rounded to whole pixels, so at scale 2 the 176 by 40
        // status area covers 352 by 80 pixels, which is 176 * 40 * 4.
        const auto pixels = (area.toFloat() * scale).toNearestInt();
        for (int y = pixels.getY(); y < pixels.getBottom(); ++y)
            for (int x = pixels.getX(); x < pixels.getRight(); ++x)
                if (coloursNear (image.getPixelAt (x, y), colour, tolerance))
                    ++found;
        return found;
    }

    const float scale;
    // Rendered once, when the window is built: a state applied later does not change these pixels,
    // so each check needs a new show.
    const juce::Image image;
};

// A colour drawn at an alpha over an opaque one.
juce::Colour over (juce::Colour below, juce::Colour colour, float alpha)
{
    // This predicts a pixel drawn at a reduced alpha over an opaque one. The dimmed cases below
    // chain it: first the track over the background, then the bar over that track.
    return below.overlaidWith (colour.withAlpha (alpha));
}

class EditorBodyTest : public ::testing::Test
{
protected:
    // The order matters: the state goes to the processor first, and the poll makes the editor read
    // it, before the render. Without the poll the image would show the previous state. The height
    // keeps the design shape: 1120 wide gives 600 high.
    RenderedWindow show (const ProcessorState& state, int width = 560)
    {
        state.applyTo (processor);
        editor->setSize (width, width * 300 / 560);
        probe.poll();
        return RenderedWindow { *editor };
    }

    // A state with a reference present. The tests treat this as ready, which draws the content at
    // full alpha.
    static ProcessorState readyIn (AlignState alignState)
    {
        ProcessorState state;
        state.alignState = alignState;
        state.referencePresent = true;
        return state;
    }

    // Members are built in order, so the language is English before the editor exists. They are
    // destroyed in reverse, so the probe and the editor go before the processor they use.
    nolu::test::ScopedLanguage english { true };
    NoluProcessor processor;
    std::unique_ptr<NoluEditor> editor = nolu::test::makeEditor (processor);
    NoluEditorProbe probe { *editor };
};

// The status and hint areas in design space. They match the status and hint elements of the text
// test below.
const juce::Rectangle<int> statusArea { 212, 170, 176, 40 };
const juce::Rectangle<int> hintArea { 404, 200, 140, 48 };

// The header band, the footer band and the gap between the panels keep their colours in every
// align state, with and without a reference.
TEST_F (EditorBodyTest, BandsAndBackgroundInEveryState)
{
    for (const auto alignState :
         { AlignState::idle, AlignState::listening, AlignState::applied, AlignState::noMatch })
        for (const bool reference : { false, true })
        {
            SCOPED_TRACE (juce::String (stateValue (alignState)) + (reference ? " ready" : " not ready"));
            auto state = readyIn (alignState);
            state.referencePresent = reference;
            const auto window = show (state);

            EXPECT_TRUE (coloursNear (window.at (300, 3), palette::panel)) << "header";
            EXPECT_TRUE (coloursNear (window.at (250, 297), palette::panel)) << "footer";
            EXPECT_TRUE (coloursNear (window.at (204, 150), palette::background)) << "between the panels";
        }
}

// At progress 0.5 the fill ends between design x 296 and 304. One point on each side and one near
// each end of the track check where the fill stops.
TEST_F (EditorBodyTest, ProgressBarOnlyWhileListening)
{
    auto state = readyIn (AlignState::listening);
    state.progress = 0.5f;
    const auto listening = show (state);
    EXPECT_TRUE (coloursNear (listening.at (214, 103.5f), palette::accent)) << "fill start";
    EXPECT_TRUE (coloursNear (listening.at (296, 103.5f), palette::accent)) << "fill end";
    EXPECT_TRUE (coloursNear (listening.at (304, 103.5f), palette::line)) << "track past the fill";
    EXPECT_TRUE (coloursNear (listening.at (385, 103.5f), palette::line)) << "track end";

    state.progress = -0.5f; // drawn as no fill
    EXPECT_TRUE (coloursNear (show (state).at (214, 103.5f), palette::line));

    // When the state is applied, the row of the progress bar shows only background: neither the
    // track nor the fill is drawn.
    const auto applied = show (readyIn (AlignState::applied));
    EXPECT_TRUE (coloursNear (applied.at (250, 103.5f), palette::background));
}

// Positive correlations draw the bar in accent and negative ones in warning. A correlation of 2
// still covers x 542, and -1 reaches x 406. Without a reference, the track, the bar and the centre
// mark are all dimmed to 0.35.
TEST_F (EditorBodyTest, CorrelationBarAndCentreMark)
{
    struct Case
    {
        float correlation;
        bool ready;
        float insideX;  // a point the bar covers, if any
        float outsideX; // a point of the track the bar leaves
        juce::Colour bar;
    };
    // An insideX of -1 marks a case where no point is expected to be covered: a correlation of 0,
    // and the case without a reference.
    const Case cases[] {
        { 0.5f, true, 505.0f, 512.0f, palette::accent }, { -1.0f, true, 406.0f, 500.0f, palette::warning },
        { 2.0f, true, 542.0f, 420.0f, palette::accent }, { -0.25f, true, 460.0f, 450.0f, palette::warning },
        { 0.0f, true, -1.0f, 480.0f, palette::accent },  { 0.8f, false, -1.0f, 500.0f, palette::accent },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.correlation) + (c.ready ? " ready" : " not ready"));
        auto state = readyIn (AlignState::idle);
        state.referencePresent = c.ready;
        state.correlation = c.correlation;
        // A 1120-wide window doubles the pixels, so the thin bar and the 1-wide centre mark cover
        // whole pixels that can be sampled.
        const auto window = show (state, 1120);
        const float a = c.ready ? 1.0f : 0.35f;
        // The track is the line colour over the background at the content alpha. The bar is then
        // expected at that same alpha over the track, not over the background.
        const auto track = over (palette::background, palette::line, a);

        if (c.insideX >= 0.0f)
        {
            EXPECT_TRUE (coloursNear (window.at (c.insideX, 83), over (track, c.bar, a)));
        }
        EXPECT_TRUE (coloursNear (window.at (c.outsideX, 83), track));
        EXPECT_TRUE (coloursNear (window.at (c.outsideX, 77), track)) << "above the bar";

        // The centre mark, 1 wide at 474, over the bar's rows and the track's.
        EXPECT_TRUE (coloursNear (window.at (474.0f, 77.0f), over (track, palette::text, 0.5f * a)));
    }
}

// The status is drawn in warning for noMatch and in text colour otherwise. Without a reference it
// is drawn at 0.35 alpha over the background.
TEST_F (EditorBodyTest, StatusColourAndContentAlpha)
{
    struct Case
    {
        AlignState alignState;
        bool ready;
        juce::Colour colour;
        float alpha;
    };
    const Case cases[] { { AlignState::noMatch, true, palette::warning, 1.0f },
                         { AlignState::noMatch, false, palette::warning, 0.35f },
                         { AlignState::listening, true, palette::text, 1.0f },
                         { AlignState::applied, true, palette::text, 1.0f },
                         { AlignState::applied, false, palette::text, 0.35f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (stateValue (c.alignState)) + (c.ready ? " ready" : " not ready"));
        auto state = readyIn (c.alignState);
        state.referencePresent = c.ready;
        // The same result as the 24-sample case in the status texts, so the applied state has
        // something to show.
        state.lastResult = { true, 24.0, false, 2, 0.0 };
        const auto window = show (state, 1120);

        // Text pixels fully covered by a glyph show the colour at the content alpha, and never stronger.
        EXPECT_GT (window.count (statusArea, over (palette::background, c.colour, c.alpha), 3), 10);
        // When the status is dimmed, no pixel may reach the full colour: glyph edges only blend
        // toward the background.
        if (c.alpha < 1.0f)
        {
            EXPECT_EQ (window.count (statusArea, c.colour, 3), 0);
        }
        // The colour the status must not use, so that a noMatch status never shows in text colour
        // and any other status never shows in warning.
        const auto other = c.colour == palette::text ? palette::warning : palette::text;
        EXPECT_EQ (window.count (statusArea, over (palette::background, other, c.alpha), 3), 0);
    }

    // Idle draws no status at all.
    const auto idle = show (readyIn (AlignState::idle), 1120);
    // With a tolerance of 0, every pixel of the status area must be exactly background: 176 * 40
    // design pixels, each 4 pixels at scale 2.
    EXPECT_EQ (idle.count (statusArea, palette::background, 0), 176 * 40 * 4);
}

// Without a reference the hint is drawn at full opacity in text colour, not dimmed. With a
// reference, its area stays pure background, 140 * 48 * 4 pixels at scale 2.
TEST_F (EditorBodyTest, HintOnlyWhileNotReady)
{
    auto state = readyIn (AlignState::idle);
    state.referencePresent = false;
    EXPECT_GT (show (state, 1120).count (hintArea, palette::text, 3), 10) << "the hint is opaque";

    EXPECT_EQ (show (readyIn (AlignState::idle), 1120).count (hintArea, palette::background, 0),
               140 * 48 * 4);
}

// The header's sum notice appears whenever listen is on, with or without a reference. With listen
// off, the header area has no pixel even within 40 of warning.
TEST_F (EditorBodyTest, SumNoticeWheneverListening)
{
    const juce::Rectangle<int> noticeArea { 260, 0, 242, 44 };
    for (const bool reference : { false, true })
    {
        auto state = readyIn (AlignState::idle);
        state.referencePresent = reference;
        state.listen = true;
        EXPECT_GT (show (state, 1120).count (noticeArea, palette::warning, 3), 10) << reference;
    }
    EXPECT_EQ (show (readyIn (AlignState::idle), 1120).count (noticeArea, palette::warning, 40), 0);
}

// Here the window is taller than the design shape. At width 560 the scale is 1, so the footer band
// still sits at y 297, and the pixels below the body show background.
TEST_F (EditorBodyTest, OddWindowShapeShowsTheBackgroundBeyondTheBody)
{
    ProcessorState state;
    state.applyTo (processor);
    editor->setSize (560, 400); // a host that ignores the constrainer
    const auto image = nolu::test::render (*editor);
    EXPECT_TRUE (coloursNear (image.getPixelAt (280, 350), palette::background));
    EXPECT_TRUE (coloursNear (image.getPixelAt (280, 297), palette::panel));
}

//==============================================================================
// Texts that the body chooses.
struct StatusCase
{
    AlignState alignState;
    // The aligner's result for this case; the status texts below show how its fields appear.
    nolu::Aligner::Result result;
    double sampleRate;
    const char* english;
    const char* spanish;
};

// The idle case gives an empty text even with a result. Applied cases turn the result into
// milliseconds at the sample rate: 24.96 samples at 48 kHz is 0.52 ms, -84 is 1.75 ms, and 441 at
// 44.1 kHz is 10.00 ms. A value of 0.2 samples rounds to 0.00 and shows no sign. In these cases a
// 2 pairs with high confidence and a 1 with medium. Spanish uses a decimal comma, and both
// languages use the true minus sign.
const StatusCase statusCases[] {
    { AlignState::idle, { true, 24.0, false, 2, 0.0 }, 48000.0, "", "" },
    { AlignState::listening,
      {},
      48000.0,
      "Listening… keep the song playing",
      "Escuchando… deja sonar la canción" },
    { AlignState::noMatch,
      { false, 0.0, false, 0, 0.0 },
      48000.0,
      "No clear match: nothing was changed",
      "Sin coincidencia clara: no se ha cambiado nada" },
    { AlignState::applied,
      { true, 24.96, false, 2, 0.0 },
      48000.0,
      "+0.52 ms  ·  Ø normal\nhigh confidence",
      "+0,52 ms  ·  Ø normal\nfiabilidad alta" },
    { AlignState::applied,
      { true, -84.0, true, 1, 0.0 },
      48000.0,
      "−1.75 ms  ·  Ø inverted\nmedium confidence",
      "−1,75 ms  ·  Ø invertida\nfiabilidad media" },
    { AlignState::applied,
      { true, 0.2, false, 1, 0.0 },
      44100.0,
      "0.00 ms  ·  Ø normal\nmedium confidence",
      "0,00 ms  ·  Ø normal\nfiabilidad media" },
    { AlignState::applied,
      { true, 441.0, true, 2, 0.0 },
      44100.0,
      "+10.00 ms  ·  Ø inverted\nhigh confidence",
      "+10,00 ms  ·  Ø invertida\nfiabilidad alta" },
};

// Each case is checked in both languages. The scoped language is set before the texts are built
// and lasts for the whole loop pass.
TEST (EditorBodyTexts, StatusInBothLanguages)
{
    for (const bool english : { true, false })
    {
        const nolu::test::ScopedLanguage scoped { english };
        for (const auto& c : statusCases)
            EXPECT_EQ (NoluEditor::Body::statusText (stateValue (c.alignState), c.result, c.sampleRate),
                       juce::String::fromUTF8 (english ? c.english : c.spanish));
    }
}

// One decimal, rounded: -12.46 shows -12.5, and both 0.04 and -0.04 show an unsigned 0.0. When the
// body is not ready or the meters are not active, the value is a dash.
TEST (EditorBodyTexts, SumGainValue)
{
    struct Case
    {
        bool ready;
        bool active;
        float db;
        const char* english;
        const char* spanish;
    };
    const Case cases[] { { true, true, 3.2f, "+3.2 dB", "+3,2 dB" },
                         { true, true, -12.46f, "−12.5 dB", "−12,5 dB" },
                         { true, true, 0.04f, "0.0 dB", "0,0 dB" },
                         { true, true, -0.04f, "0.0 dB", "0,0 dB" },
                         { true, false, 3.2f, "—", "—" },
                         { false, true, 3.2f, "—", "—" } };

    for (const bool english : { true, false })
    {
        const nolu::test::ScopedLanguage scoped { english };
        for (const auto& c : cases)
            EXPECT_EQ (NoluEditor::Body::sumGainText (c.ready, c.active, c.db),
                       juce::String::fromUTF8 (english ? c.english : c.spanish));
    }
}

//==============================================================================
// Every text of the body, in each state and both languages, as the body draws it: each text is drawn
// again on its own, in its place, font and colour, and must match the body's pixels there exactly.
struct TextElement
{
    const char* name;
    // The element's box in design space. The body's own snapshot is taken at scale 1, so this is
    // also its pixel box.
    juce::Rectangle<int> area;
    bool bold;
    float height;
    juce::Justification justification;
    int fittedLines; // 0: one line, ended with an ellipsis when too long
    bool onBand;     // drawn over the header or footer band rather than the background
    juce::Colour colour;
    // When set, the element's colour takes the content alpha of 0.35 while the body is not ready.
    bool dimmedWithoutReference;
};

const juce::Justification left = juce::Justification::centredLeft;
const juce::Justification right = juce::Justification::centredRight;

// clang-format off
enum Element { title, subtitle, sumNotice, delayCaption, bandCaption, status, correlationCaption, sumGainCaption,
               // The enumerators index both the elements array and each scene's text arrays, so
               // their order must match both.
               sumGainValue, sumGainNote, hint, listenCaption, abCaption, elementCount };


struct TextScene
{
    const char* name;
    ProcessorState state;
    // Per language, the texts of the elements in the order above; empty where nothing is drawn.
    const char* english[elementCount];
    const char* spanish[elementCount];
};

ProcessorState sceneState (AlignState alignState, bool reference, bool listen, bool metersActive, float sumGainDb)
{
    ProcessorState state;
    state.alignState = alignState;
    state.referencePresent = reference;
    state.listen = listen;
    state.metersActive = metersActive;
    state.sumGainDb = sumGainDb;
    // Every scene shares this result, so every applied status reads the same.
    state.lastResult = { true, -84.0, true, 1, 0.0 }; // -1.75 ms at 48 kHz
    return state;
}

// Four scenes are used. In the listening scene no reference is present, yet the sum gain shows a
// value and the hint is empty. With the meters inactive, the sum gain shows a dash.
const TextScene textScenes[] {
    { "idle without a reference", sceneState (AlignState::idle, false, false, true, 3.2f),
      { "NOLU", "phase alignment", "", "DELAY", "BAND", "", "CORRELATION", "SUM GAIN", "—",
        "corrected vs. original", "Connect a reference to the sidechain and press play", "LISTEN", "A/B" },
      { "NOLU", "alineación de nolu", "", "RETARDO", "BANDA", "", "CORRELACIÓN", "GANANCIA DE LA SUMA", "—",
        "corregido frente a original", "Conecta una referencia al sidechain y dale al play", "ESCUCHA", "A/B" } },
    { "listening to the sum", sceneState (AlignState::listening, false, true, true, 3.2f),
      { "NOLU", "phase alignment", "LISTENING TO THE SUM", "DELAY", "BAND", "Listening… keep the song playing",
        "CORRELATION", "SUM GAIN", "+3.2 dB", "corrected vs. original", "", "LISTEN", "A/B" },
      { "NOLU", "alineación de nolu", "ESCUCHANDO LA SUMA", "RETARDO", "BANDA", "Escuchando… deja sonar la canción",
        "CORRELACIÓN", "GANANCIA DE LA SUMA", "+3,2 dB", "corregido frente a original", "", "ESCUCHA", "A/B" } },
    { "applied, meters silent", sceneState (AlignState::applied, true, false, false, 3.2f),
      { "NOLU", "phase alignment", "", "DELAY", "BAND", "−1.75 ms  ·  Ø inverted\nmedium confidence",
        "CORRELATION", "SUM GAIN", "—", "corrected vs. original", "", "LISTEN", "A/B" },
      { "NOLU", "alineación de nolu", "", "RETARDO", "BANDA", "−1,75 ms  ·  Ø invertida\nfiabilidad media",
        "CORRELACIÓN", "GANANCIA DE LA SUMA", "—", "corregido frente a original", "", "ESCUCHA", "A/B" } },
    { "no match", sceneState (AlignState::noMatch, true, false, true, -12.46f),
      { "NOLU", "phase alignment", "", "DELAY", "BAND", "No clear match: nothing was changed",
        "CORRELATION", "SUM GAIN", "−12.5 dB", "corrected vs. original", "", "LISTEN", "A/B" },
      { "NOLU", "alineación de nolu", "", "RETARDO", "BANDA", "Sin coincidencia clara: no se ha cambiado nada",
        "CORRELACIÓN", "GANANCIA DE LA SUMA", "−12,5 dB", "corregido frente a original", "", "ESCUCHA", "A/B" } },
};
// clang-format on

// Pixels of an area that differ between two images by more than rounding, apart from those that
// another area shares (where two elements' boxes meet, both may draw).
int differingPixels (const juce::Image& a,
                     const juce::Image& b,
                     juce::Rectangle<int> area,
                     const std::vector<juce::Rectangle<int>>& shared)
{
    // A pixel counts only if no other element's area holds it and it differs by more than the
    // default tolerance of 2 per channel.
    int differing = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (std::none_of (shared.begin(),
                              shared.end(),
                              [x, y] (auto other) { return other.contains (x, y); }) &&
                ! coloursNear (a.getPixelAt (x, y), b.getPixelAt (x, y)))
                ++differing;
    return differing;
}

// Each scene builds a new processor and editor, so no state from the previous scene carries over.
// Both images are 560 by 300: the body's snapshot at scale 1 and the redrawn text.
TEST (EditorBodyTexts, EveryTextOfEveryStateInBothLanguagesAsDrawn)
{
    // Here rather than at namespace scope: the palette's colours are set up by another unit.
    // clang-format off
    const TextElement elements[elementCount] {
        { "title",               { 48, 0, 60, 44 },     true,  18.0f, left,  0, true,  palette::text,    false },
        { "subtitle",            { 106, 0, 160, 44 },   true,  12.0f, left,  0, true,  palette::dim,     false },
        { "sum notice",          { 260, 0, 242, 44 },   true,  12.0f, right, 0, true,  palette::warning, false },
        { "delay caption",       { 16, 52, 180, 16 },   true,  11.0f, left,  0, false, palette::dim,     false },
        { "band caption",        { 212, 112, 176, 16 }, true,  11.0f, left,  0, false, palette::dim,     false },
        { "status",              { 212, 170, 176, 40 }, true,  12.0f, juce::Justification::topLeft, 2, false, palette::text, true },
        { "correlation caption", { 404, 52, 140, 16 },  true,  11.0f, left,  0, false, palette::dim,     true },
        { "sum-gain caption",    { 404, 124, 140, 16 }, true,  11.0f, left,  0, false, palette::dim,     true },
        { "sum-gain value",      { 404, 144, 140, 32 }, true,  26.0f, left,  0, false, palette::sand,    true },
        { "sum-gain note",       { 404, 176, 140, 16 }, false, 11.0f, left,  1, false, palette::dim,     true },
        { "hint",                { 404, 200, 140, 48 }, true,  12.0f, left,  3, false, palette::text,    false },
        { "listen caption",      { 12, 256, 60, 44 },   true,  11.0f, left,  0, true,  palette::dim,     false },
        { "A/B caption",         { 314, 256, 34, 44 },  true,  11.0f, right, 0, true,  palette::dim,     false },
    };
    // clang-format on

    for (const bool english : { true, false })
    {
        const nolu::test::ScopedLanguage scoped { english };
        for (const auto& scene : textScenes)
        {
            SCOPED_TRACE (juce::String (scene.name) + (english ? ", English" : ", Spanish"));
            NoluProcessor processor;
            scene.state.applyTo (processor);
            const auto editor = nolu::test::makeEditor (processor);
            NoluEditorProbe probe { *editor };
            probe.poll();
            auto& body = probe.body();
            // Only the body is captured, at scale 1, so its pixel coordinates are the design
            // coordinates the elements use.
            const auto drawn = body.createComponentSnapshot (body.getLocalBounds(), false, 1.0f);
            // Elements marked dimmedWithoutReference are expected at alpha 0.35 whenever the probe
            // reports the body not ready.
            const float a = probe.ready() ? 1.0f : 0.35f;

            for (int i = 0; i < elementCount; ++i)
            {
                const auto& element = elements[i];
                auto colour = element.colour;
                // The status alone changes colour with the state: warning in noMatch, as in the
                // status test above.
                if (i == status && scene.state.alignState == AlignState::noMatch)
                    colour = palette::warning;
                if (element.dimmedWithoutReference)
                    colour = colour.withAlpha (a);

                // The redraw starts from the band or background colour the body draws under this
                // element, so antialiased glyph edges blend as they do in the body.
                juce::Image expected (juce::Image::ARGB, 560, 300, true);
                juce::Graphics g (expected);
                g.fillAll (element.onBand ? palette::panel : palette::background);
                g.setColour (colour);
                g.setFont (element.bold ? ui::boldFont (element.height) : ui::plainFont (element.height));
                const auto text = juce::String::fromUTF8 (english ? scene.english[i] : scene.spanish[i]);
                // With no fitted lines the text is drawn on one line, ended with an ellipsis when
                // it is too long. Otherwise it is fitted to at most that many lines.
                if (element.fittedLines == 0)
                    g.drawText (text, element.area.toFloat(), element.justification, true);
                else
                    g.drawFittedText (text, element.area, element.justification, element.fittedLines);

                // Every other element's area is excluded, so pixels that a neighbouring element
                // draws where the boxes meet do not count as differences.
                std::vector<juce::Rectangle<int>> shared;
                for (const auto& other : elements)
                    if (&other != &element)
                        shared.push_back (other.area);

                EXPECT_EQ (differingPixels (drawn, expected, element.area, shared), 0)
                    << element.name << ": \"" << text << '"';
            }
        }
    }
}
}

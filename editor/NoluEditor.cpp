/*
 * Draws the plug-in's window as one body laid out in a fixed 560 by 300 design space and scaled to
 * the window, so every position below is in design units. The constructor wires each control to
 * the processor's atomics or parameters. A 33 ms timer polls the processor and brings buttons, the
 * band box and the delay fields up to date, then repaints the regions whose drawing depends on
 * processor state. Body::paint reads the same state to draw the header, the progress strip, the
 * status, the correlation meter and the sum gain. Every text goes through choose, so updateTexts
 * and the next paint switch language together.
 */
#include "editor/NoluEditor.h"

#include "BinaryData.h"
#include "editor/Language.h"
#include "ui/Palette.h"

#include <algorithm>

namespace
{
// The design space every control and every drawing uses; the editor scales it to the window.
constexpr int designWidth = 560;
constexpr int designHeight = 300;

// Areas in design units: header and footer are 44 high at the top and bottom, and the three
// columns (x 16 to 196, 212 to 388, 404 to 544) fill y 52 to 248 with 16-unit gaps and margins.
const juce::Rectangle<int> headerArea { 0, 0, 560, 44 };
const juce::Rectangle<int> footerArea { 0, 256, 560, 44 };
const juce::Rectangle<int> leftArea { 16, 52, 180, 196 };
const juce::Rectangle<int> middleArea { 212, 52, 176, 196 };
const juce::Rectangle<int> rightArea { 404, 52, 140, 196 };

// Controls that cannot be used for lack of a reference, and the content that means nothing without one.
constexpr float dimmedAlpha = 0.35f;

// alignState is stored as an int, so every comparison against an AlignState goes through this.
constexpr int stateValue (NoluProcessor::AlignState state) noexcept { return static_cast<int> (state); }

// Every visible text is chosen where it is used; the sources hold UTF-8.
juce::String choose (const char* english, const char* spanish)
{
    // isEnglish is asked on every call, so a text picks up a language change the next time it is
    // built or painted.
    return juce::String::fromUTF8 (isEnglish() ? english : spanish);
}

// From y 102 to 106: below the align button (y 52 to 98) and above the band caption at y 112,
// inside the 34 units that resized leaves free.
juce::Rectangle<int> progressStrip() { return middleArea.withTrimmedTop (50).withHeight (4); }

void drawLine (juce::Graphics& g,
               const juce::String& text,
               juce::Rectangle<int> area,
               juce::Colour colour,
               const juce::Font& font,
               juce::Justification justification)
{
    g.setColour (colour);
    g.setFont (font);
    // The last argument draws an ellipsis when the text is too wide for area, so a line never
    // spills into the next section.
    g.drawText (text, area.toFloat(), justification, true);
}

void drawFitted (juce::Graphics& g,
                 const juce::String& text,
                 juce::Rectangle<int> area,
                 juce::Colour colour,
                 const juce::Font& font,
                 juce::Justification justification,
                 int maxLines)
{
    g.setColour (colour);
    g.setFont (font);
    // Unlike drawLine, the text may wrap onto up to maxLines lines and be squeezed to fit area.
    g.drawFittedText (text, area, justification, maxLines);
}
}

//==============================================================================
NoluEditor::NoluEditor (NoluProcessor& p)
    : juce::AudioProcessorEditor (p)
    , proc (p)
{
    setLookAndFeel (&laf);

    // If the embedded SVG does not parse, emblem stays null and the header is drawn without it.
    if (auto svg = juce::XmlDocument::parse (
            juce::String::fromUTF8 (BinaryData::emblema_pequeno_svg, BinaryData::emblema_pequeno_svgSize)))
        emblem = juce::Drawable::createFromSVG (*svg);

    addAndMakeVisible (body);

    auto& delayParam = *proc.parameters.getParameter ("delay");
    // Three views of the one delay parameter; each lambda pair converts from milliseconds to the
    // field's unit and back. Samples use the current sample rate at each call: 1 ms at 48 kHz
    // shows as 48 samples.
    wireDelayField (
        samplesField,
        proc,
        delayParam,
        [this] (double ms) { return ms * proc.sampleRate.load() / 1000.0; },
        [this] (double samples) { return samples * 1000.0 / proc.sampleRate.load(); },
        2);
    body.addAndMakeVisible (samplesField);
    wireDelayField (
        msField,
        proc,
        delayParam,
        [] (double ms) { return ms; },
        [] (double ms) { return ms; },
        3);
    body.addAndMakeVisible (msField);
    // Centimetres are ms times 34.3: 2 ms shows as 68.6 cm.
    wireDelayField (
        cmField,
        proc,
        delayParam,
        [] (double ms) { return ms * 34.3; },
        [] (double cm) { return cm / 34.3; },
        1);
    body.addAndMakeVisible (cmField);

    polarityButton.setClickingTogglesState (true);
    // The attachment keeps the toggle and the polarity parameter in step in both directions.
    polarityAttachment =
        std::make_unique<juce::ButtonParameterAttachment> (*proc.parameters.getParameter ("polarity"),
                                                           polarityButton,
                                                           nullptr);

    // The same button starts an analysis or cancels the running one; the immediate poll updates
    // its text and state without waiting for the timer.
    alignButton.onClick = [this]
    {
        if (proc.alignState.load() == stateValue (NoluProcessor::AlignState::listening))
            proc.cancelAlign();
        else
            proc.startAlign();

        timerCallback();
    };
    undoButton.onClick = [this]
    {
        proc.undoAlign();
        timerCallback();
    };
    // The choice is stored first, then every control text is rebuilt in the new language.
    languageButton.onClick = [this]
    {
        setEnglish (! isEnglish());
        updateTexts();
    };
    // Item ids 1 to 3 map to bands 0 to 2; id 0 means nothing selected.
    bandBox.onChange = [this]
    {
        // While the box is cleared for new texts nothing is selected; the band stays as it was.
        if (const auto id = bandBox.getSelectedId(); id >= 1)
            proc.band.store (id - 1);
    };

    // Radio group 2 makes TRACK and SUM exclusive; SUM writes its state either way, TRACK only
    // clears the sum when it turns on.
    for (auto* button : { &trackButton, &sumButton })
    {
        button->setClickingTogglesState (true);
        button->setRadioGroupId (2);
    }
    sumButton.onClick = [this]
    {
        proc.listen.store (sumButton.getToggleState());
        repaint();
    };
    trackButton.onClick = [this]
    {
        if (trackButton.getToggleState())
            proc.listen.store (false);

        repaint();
    };

    // Radio group 3 holds the A/B pair, kept apart from the listen pair.
    for (auto* button : { &originalButton, &correctedButton })
    {
        button->setClickingTogglesState (true);
        button->setRadioGroupId (3);
    }
    // The radio group first switches the other button off and calls it: only the button turned on writes.
    originalButton.onClick = [this]
    {
        if (originalButton.getToggleState())
            proc.writeParameter ("original", 1.0f);
    };
    correctedButton.onClick = [this]
    {
        if (correctedButton.getToggleState())
            proc.writeParameter ("original", 0.0f);
    };

    // Controls live in body, not in the editor, so the body's scale transform resizes them with
    // the drawing.
    for (auto* control : std::initializer_list<juce::Component*> { &polarityButton,
                                                                   &alignButton,
                                                                   &undoButton,
                                                                   &languageButton,
                                                                   &trackButton,
                                                                   &sumButton,
                                                                   &originalButton,
                                                                   &correctedButton,
                                                                   &bandBox })
        body.addAndMakeVisible (control);

    updateTexts();

    setResizable (true, true);
    // The limits below keep the same 28:15 ratio as the design: 0.8 times (448 by 240) up to 2
    // times (1120 by 600).
    getConstrainer()->setFixedAspectRatio (static_cast<double> (designWidth) / designHeight);
    setResizeLimits (448, 240, 1120, 600);
    setSize (designWidth, designHeight);

    timerCallback();
    // About 30 polls a second.
    startTimer (33);
}

NoluEditor::~NoluEditor()
{
    // The look-and-feel is a member: detach it before any component that draws with it goes.
    setLookAndFeel (nullptr);
}

void NoluEditor::paint (juce::Graphics& g)
{
    // Shows only where a host gives the window a shape the scaled body does not cover.
    g.fillAll (ui::palette::background);
}

void NoluEditor::resized()
{
    // Width alone sets the scale because the aspect ratio is fixed: an 840-wide window gives 1.5,
    // drawing the body at 840 by 450.
    const auto scale = static_cast<float> (getWidth()) / static_cast<float> (designWidth);
    body.setBounds (0, 0, designWidth, designHeight);
    body.setTransform (juce::AffineTransform::scale (scale));

    // Right end of the header, 12 units in from the edge (514 + 34 = 548).
    languageButton.setBounds (514, 9, 34, 26);

    auto left = leftArea;
    left.removeFromTop (22); // the delay caption
    // From the caption's end at y 74: samples 74 to 106, ms 112 to 144, cm 150 to 182, then a
    // wider gap before polarity at 196 to 226.
    samplesField.setBounds (left.removeFromTop (32));
    left.removeFromTop (6);
    msField.setBounds (left.removeFromTop (32));
    left.removeFromTop (6);
    cmField.setBounds (left.removeFromTop (32));
    left.removeFromTop (6 + 8);
    polarityButton.setBounds (left.removeFromTop (30));

    auto middle = middleArea;
    // The align button takes y 52 to 98; the band box lands at y 132 to 158.
    alignButton.setBounds (middle.removeFromTop (46));
    middle.removeFromTop (34); // the progress strip and the band caption
    bandBox.setBounds (middle.removeFromTop (26));
    // Pinned to the middle column's bottom right corner, x 318 and y 226, whatever the stack above
    // it takes.
    undoButton.setBounds (middleArea.getRight() - 70, middleArea.getBottom() - 22, 70, 22);

    // The footer row runs from x 12 to 548, y 265 to 291: TRACK at 76, SUM at 150, CORRECTED at
    // 448, ORIGINAL at 354.
    auto footer = footerArea.reduced (12, 9);
    footer.removeFromLeft (64); // the listen caption
    trackButton.setBounds (footer.removeFromLeft (70));
    footer.removeFromLeft (4);
    sumButton.setBounds (footer.removeFromLeft (70));
    correctedButton.setBounds (footer.removeFromRight (100));
    footer.removeFromRight (4);
    originalButton.setBounds (footer.removeFromRight (90));
}

void NoluEditor::timerCallback()
{
    // One load: a single poll never mixes two states.
    const auto state = proc.alignState.load();
    const bool listening = state == stateValue (NoluProcessor::AlignState::listening);

    // Ready means a reference is present or an analysis is running; only a change of it triggers a
    // full repaint, since it dims the whole right column.
    if (const bool nowReady = listening || proc.referencePresent.load(); nowReady != ready)
    {
        ready = nowReady;
        repaint();
    }

    for (auto* field : { &samplesField, &msField, &cmField })
        field->refresh();

    alignButton.setButtonText (listening ? choose ("CANCEL", "CANCELAR") : choose ("ALIGN", "ALINEAR"));
    alignButton.setEnabled (ready);
    alignButton.setAlpha (ready ? 1.0f : dimmedAlpha);

    // While listening the band cannot change, but the box stays readable at full opacity.
    bandBox.setEnabled (ready && ! listening);
    bandBox.setAlpha (ready ? 1.0f : dimmedAlpha);
    // Without notification, so reselecting the processor's band does not run onChange and write it
    // back.
    bandBox.setSelectedId (proc.band.load() + 1, juce::dontSendNotification);

    // With the sum on and the reference gone, SUM stays usable so the sum can still be switched off.
    sumButton.setEnabled (ready || proc.listen.load());
    sumButton.setAlpha (sumButton.isEnabled() ? 1.0f : dimmedAlpha);

    (proc.listen.load() ? sumButton : trackButton).setToggleState (true, juce::dontSendNotification);

    // The toggle states here are set without notification, so the onClick handlers that write to
    // the processor never fire from the poll.
    const bool original = proc.parameters.getRawParameterValue ("original")->load() > 0.5f;
    (original ? originalButton : correctedButton).setToggleState (true, juce::dontSendNotification);

    // undoAvailable is read directly; the button is hidden during an analysis even when an undo is
    // possible.
    undoButton.setVisible (! listening && proc.undoAvailable);

    // Only the areas drawn from processor state are repainted: the sum notice, the status, the
    // meter and the progress.
    body.repaint (headerArea);
    // Trimming 80 starts the area at y 132, the top of the band box, so the band caption above it
    // is left alone.
    body.repaint (middleArea.withTrimmedTop (80)); // band box, status and undo
    body.repaint (rightArea);
    body.repaint (progressStrip());
}

void NoluEditor::updateTexts()
{
    samplesField.unit = choose ("samples", "muestras");
    // Units that are the same in both languages are set directly.
    msField.unit = "ms";
    cmField.unit = "cm";

    polarityButton.setButtonText (choose ("Ø  POLARITY", "Ø  POLARIDAD"));
    undoButton.setButtonText (choose ("undo", "deshacer"));

    // Clearing drops the selection to id 0, which the band box's onChange ignores; the poll below
    // reselects the band.
    bandBox.clear (juce::dontSendNotification);
    bandBox.addItem (choose ("ALL", "TODO"), 1);
    bandBox.addItem (choose ("LOWS (< 250 Hz)", "GRAVES (< 250 Hz)"), 2);
    bandBox.addItem (choose ("MIDS-HIGHS (> 250 Hz)", "MEDIOS-AGUDOS (> 250 Hz)"), 3);
    bandBox.setTooltip (
        choose ("Which frequencies ALIGN looks at. For kick in/out, LOWS usually works best.",
                "En qué frecuencias mira ALINEAR. En bombo dentro/fuera suele ir mejor GRAVES."));

    trackButton.setButtonText (choose ("TRACK", "PISTA"));
    sumButton.setButtonText (choose ("SUM", "SUMA"));
    originalButton.setButtonText ("ORIGINAL");
    correctedButton.setButtonText (choose ("CORRECTED", "CORREGIDO"));

    // The button names the language in use, not the one a click switches to.
    languageButton.setButtonText (choose ("EN", "ES"));
    languageButton.setTooltip (
        choose ("Language: English (click for Spanish)", "Idioma: español (pulsa para inglés)"));

    const auto fieldTip = choose ("Drag up or down (Shift = fine). Double-click to type.",
                                  "Arrastra arriba o abajo (Shift = fino). Doble clic para escribir.");
    for (auto* field : { &samplesField, &msField, &cmField })
        field->setTooltip (fieldTip);

    alignButton.setTooltip (
        choose ("With the song playing: listens for about 2 s and sets delay and polarity",
                "Con la canción sonando: escucha unos 2 s y fija retardo y polaridad"));

    // Clearing the box left nothing selected: the poll selects the processor's band again, silently.
    timerCallback();
    repaint();
}

//==============================================================================
juce::String
    NoluEditor::Body::statusText (int alignState, const nolu::Aligner::Result& result, double sampleRate)
{
    // Only these three states produce text; any other state leaves the status area empty.
    if (alignState == stateValue (NoluProcessor::AlignState::listening))
        return choose ("Listening… keep the song playing", "Escuchando… deja sonar la canción");

    if (alignState == stateValue (NoluProcessor::AlignState::noMatch))
        return choose ("No clear match: nothing was changed",
                       "Sin coincidencia clara: no se ha cambiado nada");

    if (alignState != stateValue (NoluProcessor::AlignState::applied))
        return {};

    // The delay is reported in milliseconds from samples: 24 samples at 48 kHz gives 0.5 ms.
    const double ms = result.delaySamples * 1000.0 / sampleRate;
    const auto polarity =
        result.invert ? choose ("Ø inverted", "Ø invertida") : juce::String::fromUTF8 ("Ø normal");
    // A confidence of 2 reads as high; any other value reads as medium.
    const auto confidence = result.confidence == 2 ? choose ("high confidence", "fiabilidad alta")
                                                   : choose ("medium confidence", "fiabilidad media");
    return formatSigned (ms, 2) + juce::String::fromUTF8 (" ms  ·  ") + polarity + "\n" + confidence;
}

juce::String NoluEditor::Body::sumGainText (bool ready, bool active, float sumGainDb)
{
    // The figure is shown only while a reference is ready and the meters are active; otherwise a
    // dash.
    if (ready && active)
        return formatSigned (static_cast<double> (sumGainDb), 1) + " dB";

    return juce::String::fromUTF8 ("—");
}

void NoluEditor::Body::paint (juce::Graphics& g)
{
    namespace palette = ui::palette;

    const auto& plugin = owner.proc;
    const bool referenceReady = owner.ready;
    // Alpha for content that means nothing without a reference; captions such as DELAY and BAND
    // are drawn undimmed.
    const float a = referenceReady ? 1.0f : dimmedAlpha;
    const auto state = plugin.alignState.load();
    const auto left = juce::Justification::centredLeft;

    g.fillAll (palette::background);

    // Header: emblem, title, subtitle and the sum notice.
    g.setColour (palette::panel);
    g.fillRect (headerArea);

    if (owner.emblem != nullptr)
        owner.emblem->drawWithin (g,
                                  headerArea.reduced (9).withWidth (26).toFloat(),
                                  juce::RectanglePlacement::centred,
                                  1.0f);

    drawLine (g,
              "NOLU",
              headerArea.withTrimmedLeft (48).withWidth (60),
              palette::text,
              ui::boldFont (18.0f),
              left);
    drawLine (g,
              choose ("phase alignment", "alineación de nolu"),
              headerArea.withTrimmedLeft (106).withWidth (160),
              palette::dim,
              ui::boldFont (12.0f),
              left);

    if (plugin.listen.load())
        drawLine (g,
                  choose ("LISTENING TO THE SUM", "ESCUCHANDO LA SUMA"),
                  headerArea.withTrimmedLeft (260).withTrimmedRight (58),
                  palette::warning,
                  ui::boldFont (12.0f),
                  juce::Justification::centredRight);

    // Section captions.
    drawLine (g,
              choose ("DELAY", "RETARDO"),
              leftArea.withHeight (16),
              palette::dim,
              ui::boldFont (11.0f),
              left);
    drawLine (g,
              choose ("BAND", "BANDA"),
              middleArea.withTrimmedTop (60).withHeight (16),
              palette::dim,
              ui::boldFont (11.0f),
              left);

    // Progress of a running analysis.
    if (state == stateValue (NoluProcessor::AlignState::listening))
    {
        const auto strip = progressStrip().toFloat();
        g.setColour (palette::line);
        g.fillRoundedRectangle (strip, 2.0f);
        g.setColour (palette::accent);
        // The fill is the strip's width times the progress, never negative: at 0.5 it covers 88 of
        // the 176 units.
        g.fillRoundedRectangle (strip.withWidth (std::max (0.0f, strip.getWidth() * plugin.progress.load())),
                                2.0f);
    }

    // The status sits from y 170 to 210, on up to two lines, above the undo button at y 226.
    drawFitted (g,
                statusText (state, plugin.lastResult, plugin.sampleRate.load()),
                middleArea.withTrimmedTop (118).withHeight (40),
                (state == stateValue (NoluProcessor::AlignState::noMatch) ? palette::warning : palette::text)
                    .withAlpha (a),
                ui::boldFont (12.0f),
                juce::Justification::topLeft,
                2);

    // Correlation meter.
    drawLine (g,
              choose ("CORRELATION", "CORRELACIÓN"),
              rightArea.withHeight (16),
              palette::dim.withAlpha (a),
              ui::boldFont (11.0f),
              left);

    const auto track = rightArea.withTrimmedTop (24).withHeight (14).toFloat();
    g.setColour (palette::line.withAlpha (a));
    g.fillRoundedRectangle (track, 3.0f);

    // Clamped to the meter's range, and 0 when there is no reference, so the bar collapses onto
    // the centre mark.
    const float c = referenceReady ? juce::jlimit (-1.0f, 1.0f, plugin.meters.correlation.load()) : 0.0f;
    const float centre = track.getCentreX();
    // The bar grows from the centre, right for positive and left for negative: on the 140-unit
    // track, 0.5 ends 35 units right of centre.
    const float end = centre + c * track.getWidth() / 2.0f;
    g.setColour ((c >= 0.0f ? palette::accent : palette::warning).withAlpha (a));
    // min and max order the edges so a negative value still gives a rectangle with its left edge
    // first.
    g.fillRect (juce::Rectangle<float>::leftTopRightBottom (std::min (centre, end),
                                                            track.getY() + 2.0f,
                                                            std::max (centre, end),
                                                            track.getBottom() - 2.0f));

    g.setColour (palette::text.withAlpha (0.5f * a));
    g.fillRect (juce::Rectangle<float> (centre - 0.5f, track.getY(), 1.0f, track.getHeight()));

    const auto scale = rightArea.withTrimmedTop (40).withHeight (14);
    const auto scaleColour = palette::dim.withAlpha (a);
    drawLine (g, juce::String::fromUTF8 ("−1"), scale, scaleColour, ui::plainFont (11.0f), left);
    drawLine (g, "0", scale, scaleColour, ui::plainFont (11.0f), juce::Justification::centred);
    drawLine (g, "+1", scale, scaleColour, ui::plainFont (11.0f), juce::Justification::centredRight);

    // Sum gain.
    drawLine (g,
              choose ("SUM GAIN", "GANANCIA DE LA SUMA"),
              rightArea.withTrimmedTop (72).withHeight (16),
              palette::dim.withAlpha (a),
              ui::boldFont (11.0f),
              left);
    drawLine (g,
              sumGainText (referenceReady, plugin.meters.active.load(), plugin.meters.sumGainDb.load()),
              rightArea.withTrimmedTop (92).withHeight (32),
              palette::sand.withAlpha (a),
              ui::boldFont (26.0f),
              left);
    drawFitted (g,
                choose ("corrected vs. original", "corregido frente a original"),
                rightArea.withTrimmedTop (124).withHeight (16),
                palette::dim.withAlpha (a),
                ui::plainFont (11.0f),
                left,
                1);

    // The prompt takes the right column's bottom 48 units and, unlike what it replaces, is drawn
    // undimmed.
    if (! referenceReady)
        drawFitted (g,
                    choose ("Connect a reference to the sidechain and press play",
                            "Conecta una referencia al sidechain y dale al play"),
                    rightArea.withTrimmedTop (rightArea.getHeight() - 48),
                    palette::text,
                    ui::boldFont (12.0f),
                    left,
                    3);

    // Footer: the captions of the listen and A/B switches.
    g.setColour (palette::panel);
    g.fillRect (footerArea);
    drawLine (g,
              choose ("LISTEN", "ESCUCHA"),
              footerArea.withTrimmedLeft (12).withWidth (60),
              palette::dim,
              ui::boldFont (11.0f),
              left);
    // Placed from the ORIGINAL button's position as resized set it, ending 6 units before the
    // button; both are in body coordinates.
    drawLine (g,
              "A/B",
              footerArea.withX (owner.originalButton.getX() - 40).withWidth (34),
              palette::dim,
              ui::boldFont (11.0f),
              juce::Justification::centredRight);
}

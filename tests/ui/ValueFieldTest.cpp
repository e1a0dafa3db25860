/*
 * Tests formatSigned and the editor's value fields: signed number text in English and Spanish, and
 * the three delay fields (samples, milliseconds, centimetres) driving the real "delay" parameter
 * of a NoluProcessor. DelayFields wires each field through wireDelayField with a pair of
 * converters from milliseconds to the field's unit and back, and a HostView listener counts the
 * writes and gesture begins and ends that reach the host. setDelay clears those counts, so each
 * check counts only what the field under test sent. FieldPaint calls a lone field's paint into an
 * image and checks where pixels land.
 */
#include "editor/ValueField.h"
#include "Pixels.h"
#include "editor/Language.h"
#include "processor/NoluProcessor.h"
#include "ui/Palette.h"
#include "ui/ZuduvoriLookAndFeel.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// The real minus sign, U+2212, which the fields show in place of an ASCII hyphen.
const juce::String minus = juce::String::charToString (static_cast<juce::juce_wchar> (0x2212));

// The test's own notation: "-" stands for the minus sign U+2212 that the fields show.
juce::String shown (const char* text) { return juce::String (text).replace ("-", minus); }

// Forces the language for one scope by exchanging 1 (English) or 0 (Spanish) into language, and
// writes -1 back when the scope ends.
struct LanguageScope
{
    explicit LanguageScope (bool english) { language.exchange (english ? 1 : 0); }
    ~LanguageScope() { language.exchange (-1); }
};

TEST (FormatSigned, SignsEveryValueThatShowsANonZeroDigit)
{
    const struct
    {
        bool english;
        double value;
        int decimals;
        const char* expected;
    } cases[] = {
        { true, 0.0, 3, "0.000" },      { true, 0.0004, 3, "0.000" },   { true, -0.0004, 3, "0.000" },
        { true, -0.0006, 3, "-0.001" }, { true, 2.5, 3, "+2.500" },     { true, 48.0, 2, "+48.00" },
        { true, 34.3, 1, "+34.3" },     { true, -0.04, 1, "0.0" },      { true, -0.06, 1, "-0.1" },
        { true, -480.0, 2, "-480.00" }, { false, 0.0, 3, "0,000" },     { false, 2.5, 3, "+2,500" },
        { false, -2.5, 3, "-2,500" },   { false, -0.0004, 3, "0,000" }, { false, 34.3, 1, "+34,3" },
    };

    for (const auto& c : cases)
    {
        // A new scope for each case, so a case never inherits the previous case's language.
        const LanguageScope scope (c.english);
        EXPECT_EQ (formatSigned (c.value, c.decimals), shown (c.expected))
            << c.value << " with " << c.decimals << (c.english ? " in English" : " in Spanish");
    }
}

// Counts what reaches the host through the real "delay" parameter.
struct HostView : juce::AudioProcessorParameter::Listener
{
    // Every value change that reaches the listener counts as one write, whatever its value.
    void parameterValueChanged (int, float) override { ++writes; }
    // A starting gesture counts as a begin, any other as an end; open remembers whether the last
    // gesture message left a gesture open.
    void parameterGestureChanged (int, bool starting) override
    {
        ++(starting ? begins : ends);
        open = starting;
    }

    void reset() { writes = begins = ends = 0; }

    int writes = 0, begins = 0, ends = 0;
    bool open = false;
};

// The editor's three fields, wired exactly as the editor wires them, on a real processor at 48 kHz.
class DelayFields : public testing::Test
{
protected:
    // At 48 kHz, 1 ms converts to 48 samples and to 34.3 cm, shown with 2, 3 and 1 decimals
    // respectively.
    void SetUp() override
    {
        processor.sampleRate = 48000.0;
        fields.push_back (std::make_unique<ValueField>());
        fields.push_back (std::make_unique<ValueField>());
        fields.push_back (std::make_unique<ValueField>());

        // The samples converters capture the atomic by reference and load it at each conversion,
        // so a later sample rate change shows at the next refresh.
        auto& rate = processor.sampleRate;
        wireDelayField (
            samples(),
            processor,
            delay,
            [&rate] (double ms) { return ms * rate.load() / 1000.0; },
            [&rate] (double x) { return x * 1000.0 / rate.load(); },
            2);
        wireDelayField (
            ms(),
            processor,
            delay,
            [] (double v) { return v; },
            [] (double x) { return x; },
            3);
        wireDelayField (
            cm(),
            processor,
            delay,
            [] (double v) { return v * 34.3; },
            [] (double x) { return x / 34.3; },
            1);

        // The same 180 by 32 size that FieldPaint describes; the synthetic mouse positions below
        // are in these coordinates.
        for (auto& field : fields)
            field->setSize (180, 32);

        // Removed again in TearDown, which runs before the members are destroyed, so the parameter
        // keeps no pointer to a destroyed HostView.
        delay.addListener (&host);
    }

    void TearDown() override { delay.removeListener (&host); }

    ValueField& samples() { return *fields[0]; }
    ValueField& ms() { return *fields[1]; }
    ValueField& cm() { return *fields[2]; }

    // The parameter's raw value, which these tests read as milliseconds.
    double delayMs() const
    {
        return static_cast<double> (processor.parameters.getRawParameterValue ("delay")->load());
    }

    // Sets the parameter through its normalised 0 to 1 value, then clears the counts so this write
    // is not charged to the field.
    void setDelay (float value)
    {
        delay.setValueNotifyingHost (delay.convertTo0to1 (value));
        host.reset();
    }

    void refreshAll()
    {
        for (auto& field : fields)
            field->refresh();
    }

    // A left-button event at x 90 and the given y, with shift added on request. The press position
    // is fixed at (90, 16), and the field is both the event and the originating component.
    juce::MouseEvent event (ValueField& field, float y, bool shift = false) const
    {
        const auto mods = shift ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier |
                                                      juce::ModifierKeys::shiftModifier)
                                : juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
        const auto now = juce::Time::getCurrentTime();
        return { juce::Desktop::getInstance().getMainMouseSource(),
                 { 90.0f, y },
                 mods,
                 juce::MouseInputSource::defaultPressure,
                 juce::MouseInputSource::defaultOrientation,
                 juce::MouseInputSource::defaultRotation,
                 juce::MouseInputSource::defaultTiltX,
                 juce::MouseInputSource::defaultTiltY,
                 &field,
                 &field,
                 now,
                 { 90.0f, 16.0f },
                 now,
                 1,
                 true };
    }

    // Types a text into the field's own text editor and leaves it with Return.
    void type (ValueField& field, const juce::String& text)
    {
        // hideEditor (false) keeps the typed text, as Return does; hideEditor (true) discards it,
        // as Escape does.
        field.showEditor();
        ASSERT_NE (field.getCurrentTextEditor(), nullptr);
        field.getCurrentTextEditor()->setText (text, false);
        field.hideEditor (false);
    }

    // Declared first so English holds while the fields are built, and restored last, after the
    // fields and processor are destroyed.
    const LanguageScope english { true };
    NoluProcessor processor;
    // Declared after processor, so the processor already exists when this reference is bound.
    juce::RangedAudioParameter& delay = *processor.parameters.getParameter ("delay");
    std::vector<std::unique_ptr<ValueField>> fields;
    HostView host;
};

// At 48 kHz a delay of 1 ms is 48 samples, 1 ms and 34.3 cm.
TEST_F (DelayFields, ShowTheDelayInSamplesMillisecondsAndCentimetres)
{
    setDelay (1.0f);
    refreshAll();
    EXPECT_EQ (samples().getText(), "+48.00");
    EXPECT_EQ (ms().getText(), "+1.000");
    EXPECT_EQ (cm().getText(), "+34.3");

    // The samples view follows a new sample rate at its next refresh.
    processor.sampleRate = 96000.0;
    samples().refresh();
    EXPECT_EQ (samples().getText(), "+96.00");
}

// The press is at y 16 and each of ten drags moves 10 pixels further up, ending at -84; each
// movement is one write inside a single gesture, and the release at the last position adds no
// movement.
TEST_F (DelayFields, DragIsOneGestureWithAStepPerMovement)
{
    for (auto* field : { &samples(), &ms(), &cm() })
    {
        setDelay (0.0f);
        field->mouseDown (event (*field, 16.0f));
        for (int step = 1; step <= 10; ++step)
            field->mouseDrag (event (*field, 16.0f - 10.0f * static_cast<float> (step)));
        EXPECT_EQ (host.begins, 1);
        EXPECT_EQ (host.ends, 0);
        field->mouseUp (event (*field, -84.0f));

        EXPECT_NEAR (delayMs(), 1.0, 1e-5) << "100 units up raise the delay by 1 ms in every unit";
        EXPECT_EQ (host.begins, 1);
        EXPECT_EQ (host.ends, 1);
        EXPECT_EQ (host.writes, 10);
    }
}

// The press is at y 100. Moving 100 pixels up to a shift event adds 0.1 ms, moving 100 pixels up
// without shift adds 1 ms for 1.1, and moving 100 pixels down with shift takes off 0.1 for 1.0.
TEST_F (DelayFields, ShiftDividesTheRateByTenFromTheNextEventOn)
{
    setDelay (0.0f);
    ms().mouseDown (event (ms(), 100.0f));
    ms().mouseDrag (event (ms(), 0.0f, true));
    EXPECT_NEAR (delayMs(), 0.1, 1e-5);
    ms().mouseDrag (event (ms(), -100.0f, false));
    EXPECT_NEAR (delayMs(), 1.1, 1e-5);
    ms().mouseDrag (event (ms(), 0.0f, true));
    EXPECT_NEAR (delayMs(), 1.0, 1e-5) << "downwards lowers the delay";
    ms().mouseUp (event (ms(), 0.0f));
    EXPECT_EQ (host.begins, 1);
    EXPECT_EQ (host.ends, 1);
}

// From 9.5 ms, 200 pixels up would reach 11.5 ms and stops at 10. From -3 ms set by the host,
// moving 100 pixels down (y -2000 to -1900) gives -4, which shows that the drag continues from the
// parameter's current value rather than from its start. Then 6900 pixels down stops at -10.
TEST_F (DelayFields, DragStopsAtTheLimitsAndContinuesFromAHostChange)
{
    setDelay (9.5f);
    ms().mouseDown (event (ms(), 0.0f));
    ms().mouseDrag (event (ms(), -200.0f));
    EXPECT_FLOAT_EQ (static_cast<float> (delayMs()), 10.0f);
    ms().mouseDrag (event (ms(), -2000.0f));
    EXPECT_FLOAT_EQ (static_cast<float> (delayMs()), 10.0f);

    // Automation moves the delay mid-drag: the drag goes on from there.
    delay.setValueNotifyingHost (delay.convertTo0to1 (-3.0f));
    ms().mouseDrag (event (ms(), -1900.0f));
    EXPECT_NEAR (delayMs(), -4.0, 1e-5);
    ms().mouseDrag (event (ms(), 5000.0f));
    EXPECT_FLOAT_EQ (static_cast<float> (delayMs()), -10.0f);
    ms().mouseUp (event (ms(), 5000.0f));
    EXPECT_EQ (host.begins, 1);
    EXPECT_EQ (host.ends, 1);
}

// Press and release at the same y: no gesture is opened and nothing is written.
TEST_F (DelayFields, ClickWithoutMovementSendsNothing)
{
    setDelay (2.0f);
    ms().mouseDown (event (ms(), 10.0f));
    ms().mouseUp (event (ms(), 10.0f));
    EXPECT_EQ (host.begins + host.ends + host.writes, 0);
    EXPECT_FLOAT_EQ (static_cast<float> (delayMs()), 2.0f);
}

// No setDelay here, so the drag starts from the parameter's default.
TEST_F (DelayFields, PressDuringAnOpenDragClosesItsGesture)
{
    ms().mouseDown (event (ms(), 10.0f));
    ms().mouseDrag (event (ms(), 0.0f));
    ms().mouseDown (event (ms(), 30.0f)); // a second touch
    EXPECT_EQ (host.begins, 1);
    EXPECT_EQ (host.ends, 1);
    EXPECT_FALSE (host.open);

    ms().mouseDrag (event (ms(), 20.0f));
    ms().mouseUp (event (ms(), 20.0f));
    EXPECT_EQ (host.begins, 2);
    EXPECT_EQ (host.ends, 2);
}

// Destroying the field mid-drag must send the gesture end itself, because no mouseUp will come.
TEST_F (DelayFields, FieldDestroyedDuringADragClosesItsGesture)
{
    ms().mouseDown (event (ms(), 10.0f));
    ms().mouseDrag (event (ms(), 0.0f));
    fields[1].reset();
    EXPECT_EQ (host.begins, 1);
    EXPECT_EQ (host.ends, 1);
    EXPECT_FALSE (host.open);
}

// Both languages accept a comma or a point as the decimal mark, and either minus sign. Units typed
// after the number are accepted, and out-of-range values are clamped (12 ms to 10, 500 samples to
// 10 ms, shown as 480.00). Unreadable text still opens and closes a gesture but writes nothing,
// and restores the value's text.
TEST_F (DelayFields, TypedTextIsOneGestureAndShowsTheStoredValue)
{
    enum Field
    {
        inSamples,
        inMs,
        inCm
    };

    const struct
    {
        Field field;
        const char* typed;
        bool english;
        bool writes;
        float expectedMs;
        const char* expectedText; // what the typed-in field shows afterwards, "-" for U+2212
    } cases[] = {
        { inMs, "1,5", true, true, 1.5f, "+1.500" },
        { inMs, "1,5", false, true, 1.5f, "+1,500" },
        { inMs,
          "\xe2\x88\x92"
          "2.25",
          true,
          true,
          -2.25f,
          "-2.250" },
        { inMs, "-2.25", true, true, -2.25f, "-2.250" },
        { inMs,
          "\xe2\x88\x92"
          "2,500",
          false,
          true,
          -2.5f,
          "-2,500" },
        { inSamples, "+48.00", true, true, 1.0f, "+48.00" },
        { inMs, "2 ms", true, true, 2.0f, "+2.000" },
        { inCm, "34.3cm", true, true, 1.0f, "+34.3" },
        { inMs, "abc", true, false, 0.5f, "+0.500" },
        { inMs, "+", true, false, 0.5f, "+0.500" },
        { inMs, "-", true, false, 0.5f, "+0.500" },
        { inMs, "", false, false, 0.5f, "+0,500" },
        { inMs, "12", true, true, 10.0f, "+10.000" },
        { inMs, "-12", true, true, -10.0f, "-10.000" },
        { inSamples, "480", true, true, 10.0f, "+480.00" },
        { inSamples, "500", true, true, 10.0f, "+480.00" },
        { inMs, "-0.0004", true, true, -0.0004f, "0.000" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "typed \"" << c.typed << "\" in field " << c.field);
        const LanguageScope scope (c.english);
        setDelay (0.5f);
        // The enum's order matches the fields vector: samples, then milliseconds, then
        // centimetres.
        auto& field = *fields[static_cast<size_t> (c.field)];
        // Shows the 0.5 ms just set, so the field's text is the current value's before typing
        // starts.
        field.refresh();

        type (field, juce::String::fromUTF8 (c.typed));

        EXPECT_EQ (host.begins, 1);
        EXPECT_EQ (host.ends, 1);
        EXPECT_EQ (host.writes, c.writes ? 1 : 0);
        // The parameter stores a float, hence the tolerance of a couple of millionths.
        EXPECT_NEAR (delayMs(), static_cast<double> (c.expectedMs), 2e-6);
        EXPECT_EQ (field.getText(), shown (c.expectedText));
        EXPECT_FALSE (field.isBeingEdited());
    }
}

// -0.0004 ms is -0.01372 cm, which shows as 0.0 at one decimal, but it is -0.0192 samples, which
// rounds to -0.02 and keeps its sign.
TEST_F (DelayFields, TinyTypedDelayShowsUnsignedZeroesButSignedSamples)
{
    type (ms(), "-0.0004");
    refreshAll();
    EXPECT_EQ (ms().getText(), "0.000");
    EXPECT_EQ (cm().getText(), "0.0");
    EXPECT_EQ (samples().getText(), shown ("-0.02"));
}

// Closing with the text unchanged and closing with Escape after typing 5 must both send nothing.
TEST_F (DelayFields, TextClosedUnchangedOrWithEscapeCommitsNothing)
{
    setDelay (1.0f);
    ms().refresh();

    type (ms(), ms().getText());
    ms().showEditor();
    ms().getCurrentTextEditor()->setText ("5", false);
    ms().hideEditor (true);

    EXPECT_EQ (host.begins + host.ends + host.writes, 0);
    EXPECT_EQ (ms().getText(), "+1.000");
}

// A refresh during typing must not overwrite the editor's text, and Return then commits the typed
// 3.
TEST_F (DelayFields, RefreshLeavesTheUserTyping)
{
    setDelay (1.0f);
    ms().showEditor();
    ms().getCurrentTextEditor()->setText ("3", false);
    setDelay (2.0f);
    ms().refresh();
    EXPECT_EQ (ms().getCurrentTextEditor()->getText(), "3");
    ms().hideEditor (false);
    EXPECT_FLOAT_EQ (static_cast<float> (delayMs()), 3.0f);
}

// Typing happens in the same field: the typed text keeps the value's font and place, on the field's
// rounded surface, without a square box of the text editor's own.
TEST_F (DelayFields, TypingLooksLikeTheSameField)
{
    // Snapshots are taken at four times the size, so the comparisons allow one field pixel, which
    // is 4 image pixels.
    constexpr float zoom = 4.0f;
    // Picks the opaque, bright, nearly grey pixels, which the checks below treat as the value's
    // text.
    const auto bright = [] (juce::Colour c)
    { return c.getAlpha() == 255 && c.getPerceivedBrightness() > 0.6f && c.getSaturation() < 0.2f; };

    // Set before showEditor so the text editor takes the theme's colours, and removed before the
    // test ends, since the local theme is destroyed before the fixture's field.
    ui::ZuduvoriLookAndFeel theme; // as in the editor, whose theme gives text editors a surface colour
    ms().setLookAndFeel (&theme);
    setDelay (1.0f);
    ms().refresh();
    const auto shown = ms().createComponentSnapshot (ms().getLocalBounds(), true, zoom);

    ms().showEditor();
    ASSERT_NE (ms().getCurrentTextEditor(), nullptr);
    EXPECT_EQ (ms().getCurrentTextEditor()->getText(), "+1.000");
    const auto typing = ms().createComponentSnapshot (ms().getLocalBounds(), true, zoom);
    // Nor a square frame once it has the keyboard focus (which a field off screen never gets here).
    EXPECT_TRUE (
        ms().getCurrentTextEditor()->findColour (juce::TextEditor::focusedOutlineColourId).isTransparent());
    ms().hideEditor (true);
    ms().setLookAndFeel (nullptr);

    // The text's bounds before typing and during typing, compared below within one field pixel.
    const auto value = nolu::test::boundsOf (shown, bright);
    const auto typed = nolu::test::boundsOf (typing, bright);
    ASSERT_FALSE (typed.isEmpty());
    EXPECT_NEAR (typed.getRight(), value.getRight(), zoom) << "right-aligned where the value is";
    EXPECT_NEAR (typed.getX(), value.getX(), zoom) << "in the same font";
    EXPECT_NEAR (typed.getCentreY(), value.getCentreY(), zoom) << "centred like the value";
    EXPECT_NEAR (typed.getHeight(), value.getHeight(), zoom) << "in the same font";

    // The corners stay rounded: the surface is the field's own.
    for (const auto& corner : { juce::Point<int> (0, 0), juce::Point<int> (179, 31) })
        EXPECT_EQ (typing
                       .getPixelAt (juce::roundToInt (static_cast<float> (corner.x) * zoom),
                                    juce::roundToInt (static_cast<float> (corner.y) * zoom))
                       .getAlpha(),
                   0);
    // Just inside the left edge, the typing snapshot shows the field's own surface colour.
    EXPECT_EQ (typing.getPixelAt (juce::roundToInt (2.0f * zoom), juce::roundToInt (16.0f * zoom)),
               ui::palette::line);
}

// Paint of an editor-sized field: background (1, 1, 178, 30), unit area (112, 0, 58, 32), value area
// (10, 0, 94, 32).
class FieldPaint : public testing::Test
{
protected:
    // Sets the text without notification and calls paint directly at scale 1, so child components
    // such as a text editor are not drawn.
    juce::Image paint (const juce::String& value, const juce::String& unit, int width = 180)
    {
        field.setSize (width, 32);
        field.setText (value, juce::dontSendNotification);
        field.unit = unit;
        return nolu::test::render (width, 32, 1, [&] (juce::Graphics& g) { field.paint (g); });
    }

    // Where anything but the surface was drawn, clear of its rounded corners.
    static juce::Rectangle<int> drawnInside (const juce::Image& image)
    {
        // Inset 5 pixels from each edge to stay clear of the rounded corners; the found bounds are
        // moved back into field coordinates.
        const juce::Rectangle<int> inside { 5, 5, 170, 22 };
        return nolu::test::boundsOf (image.getClippedImage (inside),
                                     [] (juce::Colour c) { return c != ui::palette::line; }) +
               inside.getPosition();
    }

    ValueField field;
};

// The background spans x 1 to 178 and y 1 to 30, so those edges are the surface colour and the
// outermost pixels stay transparent.
TEST_F (FieldPaint, BackgroundIsInsetByOnePixel)
{
    const auto image = paint ({}, {});
    EXPECT_EQ (image.getPixelAt (1, 16), ui::palette::line);
    EXPECT_EQ (image.getPixelAt (178, 16), ui::palette::line);
    EXPECT_EQ (image.getPixelAt (90, 1), ui::palette::line);
    EXPECT_EQ (image.getPixelAt (90, 30), ui::palette::line);
    EXPECT_EQ (image.getPixelAt (0, 16).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (179, 16).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (90, 0).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (90, 31).getAlpha(), 0);
    EXPECT_LT (image.getPixelAt (1, 1).getAlpha(), 255) << "rounded corner";
}

// The value area is x 10 to 104 and the unit area x 112 to 170; each text must end within 3 pixels
// of its area's right edge.
TEST_F (FieldPaint, ValueAndUnitAreRightAlignedInTheirAreas)
{
    const auto valueImage = paint ("+48.00", {});
    const auto value = drawnInside (valueImage);
    EXPECT_GE (value.getX(), 10);
    EXPECT_LE (value.getRight(), 104);
    EXPECT_GE (value.getRight(), 101);
    EXPECT_NEAR (value.getCentreY(), 16, 2);
    EXPECT_FALSE (
        nolu::test::boundsOf (valueImage, [] (juce::Colour c) { return c == ui::palette::text; }).isEmpty());

    const auto unitImage = paint ({}, "samples");
    const auto unit = drawnInside (unitImage);
    EXPECT_GE (unit.getX(), 112);
    EXPECT_LE (unit.getRight(), 170);
    EXPECT_GE (unit.getRight(), 167);
    EXPECT_LT (unit.getHeight(), value.getHeight()) << "the unit is the smaller type";
    EXPECT_FALSE (
        nolu::test::boundsOf (unitImage, [] (juce::Colour c) { return c == ui::palette::dim; }).isEmpty());
}

// At 19 pixels wide there is no room for text. While editing, paint draws only the surface and
// leaves the text to the text editor.
TEST_F (FieldPaint, DrawsOnlyItsBackgroundWhileTypingOrWhenTooNarrow)
{
    const auto onlyBackground = [] (const juce::Image& image)
    {
        return nolu::test::boundsOf (image,
                                     [] (juce::Colour c)
                                     { return c.getAlpha() == 255 && c != ui::palette::line; })
            .isEmpty();
    };

    EXPECT_FALSE (onlyBackground (paint ("+1.000", "ms")));
    EXPECT_TRUE (onlyBackground (paint ("+1.000", "ms", 19)));

    field.setSize (180, 32);
    field.showEditor();
    EXPECT_TRUE (
        onlyBackground (nolu::test::render (180, 32, 1, [&] (juce::Graphics& g) { field.paint (g); })));
    field.hideEditor (true);
}
}

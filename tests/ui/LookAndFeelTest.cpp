/*
 * Checks the themed look-and-feel in two ways. It reads back its colour table and font choices,
 * and it renders its drawing operations headlessly into transparent images, then probes single
 * pixels, painted bounds and the strongest pixel of a region. Drawing tests at zoom 4 multiply
 * every control-unit position by four before probing, so unit 13 is pixel row 52. The ButtonText
 * fixture shares one look-and-feel and one 100 x 26 button across its cases. Each case therefore
 * resets the toggle state or the properties before drawing, because the button keeps what the
 * previous case set.
 */
#include "Pixels.h"
#include "ui/Palette.h"
#include "ui/ZuduvoriLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
using nolu::test::closeTo;
using nolu::test::render;
using nolu::test::strongestPixel;

// Text is checked at four times its size, where its stems cover whole pixels.
constexpr int zoom = 4;

// These are the line colour brightened by 0.35 and by 0.12, as PaletteTest pins down, so they must
// change together with the palette.
const juce::Colour dotOff { 0xFF596161 };
const juce::Colour hovered { 0xFF374041 };

TEST (LookAndFeel, SetsTheThemeColourIds)
{
    ui::ZuduvoriLookAndFeel laf;

    // Several expected values are palette colours listed in PaletteTest: 0xFF1F2A2B is line and
    // 0xFF3CC8B4 is accent. The scrollbar thumb 0xFF444D4E is line brightened by 0.2, and the
    // outline entries are fully transparent.
    const struct
    {
        int id;
        juce::uint32 argb;
    } cases[] = {
        { juce::ResizableWindow::backgroundColourId, 0xFF0C1112 },
        { juce::TextButton::buttonColourId, 0xFF1F2A2B },
        { juce::TextButton::textColourOffId, 0xFFE9E4D8 },
        { juce::TextButton::textColourOnId, 0xFFE9E4D8 },
        { juce::ComboBox::backgroundColourId, 0xFF1F2A2B },
        { juce::ComboBox::textColourId, 0xFFE9E4D8 },
        { juce::ComboBox::outlineColourId, 0x00000000 },
        { juce::ComboBox::arrowColourId, 0xFF82908F },
        { juce::PopupMenu::backgroundColourId, 0xFF131A1B },
        { juce::PopupMenu::textColourId, 0xFFE9E4D8 },
        { juce::PopupMenu::highlightedBackgroundColourId, 0xFF1F2A2B },
        { juce::PopupMenu::highlightedTextColourId, 0xFF3CC8B4 },
        { juce::TextEditor::backgroundColourId, 0xFF1F2A2B },
        { juce::TextEditor::textColourId, 0xFFE9E4D8 },
        { juce::TextEditor::outlineColourId, 0x00000000 },
        { juce::TextEditor::focusedOutlineColourId, 0xFF3CC8B4 },
        { juce::CaretComponent::caretColourId, 0xFF3CC8B4 },
        { juce::ScrollBar::thumbColourId, 0xFF444D4E },
        { juce::TooltipWindow::backgroundColourId, 0xFF1F2A2B },
        { juce::TooltipWindow::textColourId, 0xFFE9E4D8 },
        { juce::AlertWindow::backgroundColourId, 0xFF131A1B },
        { juce::AlertWindow::textColourId, 0xFFE9E4D8 },
        { juce::AlertWindow::outlineColourId, 0xFF1F2A2B },
        { juce::Label::textColourId, 0xFFE9E4D8 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (laf.findColour (c.id).getARGB(), c.argb) << std::hex << c.id;
}

TEST (LookAndFeel, FontsOfButtonsMenuAndComboBox)
{
    ui::ZuduvoriLookAndFeel laf;
    juce::TextButton button;

    // A lone digit or sign is drawn larger; letters, words and the empty text are not.
    const struct
    {
        const char* text;
        float height;
    } cases[] = { { "7", 15.0f }, { "+", 15.0f },  { "?", 15.0f }, { "a", 11.0f },
                  { "", 11.0f },  { "EN", 11.0f }, { "12", 11.0f } };

    // The same button is reused and only its text changes, while the height argument stays at 30
    // across all cases.
    for (const auto& c : cases)
    {
        button.setButtonText (juce::String::fromUTF8 (c.text));
        EXPECT_EQ (laf.getTextButtonFont (button, 30), ui::boldFont (c.height)) << c.text;
    }

    juce::ComboBox box;
    EXPECT_EQ (laf.getPopupMenuFont(), ui::boldFont (13.0f));
    EXPECT_EQ (laf.getComboBoxFont (box), ui::boldFont (12.0f));
}

TEST (LookAndFeel, ButtonBackgroundBrightensWhenHoveredOrDownAndIgnoresItsColour)
{
    ui::ZuduvoriLookAndFeel laf;
    // Red is passed as the button colour, yet every case expects a palette shade, so the fill must
    // not follow that argument.
    juce::TextButton button;
    button.setSize (70, 26);

    const struct
    {
        bool highlighted, down;
        juce::Colour expected;
    } cases[] = { { false, false, ui::palette::line },
                  { true, false, hovered },
                  { false, true, hovered },
                  { true, true, hovered } };

    for (const auto& c : cases)
    {
        const auto image =
            render (70,
                    26,
                    1,
                    [&] (juce::Graphics& g)
                    { laf.drawButtonBackground (g, button, juce::Colours::red, c.highlighted, c.down); });

        // Row 1 is filled while row 0 and column 69 stay transparent, which shows a one-pixel
        // inset. Pixel (1, 1) is only partly opaque because the corner is rounded.
        EXPECT_EQ (image.getPixelAt (35, 13), c.expected);
        EXPECT_EQ (image.getPixelAt (35, 1), c.expected);
        EXPECT_EQ (image.getPixelAt (35, 0).getAlpha(), 0) << "inset by one pixel";
        EXPECT_EQ (image.getPixelAt (69, 13).getAlpha(), 0);
        EXPECT_EQ (image.getPixelAt (1, 1).getAlpha() < 255, true) << "rounded corner";
    }
}

// A text button drawn by the theme's text operation alone, on a transparent image.
class ButtonText : public testing::Test
{
protected:
    void SetUp() override { button.setSize (width, height); }

    // The flag is passed both as highlighted and as down, so these tests never tell hover and
    // press apart.
    juce::Image draw (bool highlighted)
    {
        return render (width,
                       height,
                       zoom,
                       [&] (juce::Graphics& g) { laf.drawButtonText (g, button, highlighted, highlighted); });
    }

    // The dot is the left-most thing drawn; its centre row is h/2.
    static int dotLeft (const juce::Image& image)
    {
        // At zoom 4 the centre row is 13 * 4 = 52. Returning -1 when nothing is drawn lets callers
        // stop with ASSERT_GE instead of probing at a negative x.
        const auto row = (height / 2) * zoom;
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, row).getAlpha() != 0)
                return x;
        return -1;
    }

    static constexpr int width = 100;
    static constexpr int height = 26;
    ui::ZuduvoriLookAndFeel laf;
    juce::TextButton button { "SUM" };
};

TEST_F (ButtonText, DotStyleShowsTheToggleStateInTheDotAndTheTextAlpha)
{
    // A button that toggles on click is drawn with the dot, in contrast to the non-toggling button
    // in the dot-property test.
    button.setClickingTogglesState (true);

    const struct
    {
        bool on, highlighted;
        juce::Colour dot;
        juce::uint8 textAlpha;
    } cases[] = { { false, false, dotOff, 0xCC },
                  { false, true, dotOff, 0xFF },
                  { true, false, ui::palette::accent, 0xFF },
                  { true, true, ui::palette::accent, 0xFF } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "on " << c.on << ", highlighted " << c.highlighted);
        button.setToggleState (c.on, juce::dontSendNotification);
        const auto image = draw (c.highlighted);

        // A 6 x 6 dot centred on h/2, then 6 pixels of gap, then the text.
        const auto left = dotLeft (image);
        ASSERT_GE (left, 0);
        // Traced with zoom 4: the dot centre is left + 12 at row 52. Row 41 lies just inside the
        // dot's top, row 38 lies above it and row 65 lies below its bottom. The gap check then
        // scans from left + 25 up to left + 43.
        EXPECT_EQ (image.getPixelAt (left + 3 * zoom, (height / 2) * zoom), c.dot);
        EXPECT_EQ (image.getPixelAt (left + 3 * zoom, (height / 2 - 3) * zoom + 1).getAlpha(), 255);
        EXPECT_EQ (image.getPixelAt (left + 3 * zoom, (height / 2 - 3) * zoom - 2).getAlpha(), 0);
        EXPECT_EQ (image.getPixelAt (left + 3 * zoom, (height / 2 + 3) * zoom + 1).getAlpha(), 0);
        for (int x = left + 6 * zoom + 1; x < left + 11 * zoom; ++x)
            EXPECT_EQ (image.getPixelAt (x, (height / 2) * zoom).getAlpha(), 0) << x;

        // The text area starts at left + 44, one zoom step before the 12 units where the text
        // begins, so antialiased edges are included.
        const auto textArea = image.getBounds().withLeft (left + 12 * zoom - zoom);
        EXPECT_TRUE (closeTo (strongestPixel (image, textArea), ui::palette::text.withAlpha (c.textAlpha)))
            << strongestPixel (image, textArea).toString();

        // Dot and text are centred as one group.
        const auto group = nolu::test::paintedBounds (image);
        // The whole painted group must be centred within 8 pixels of x 200.
        EXPECT_NEAR (group.getCentreX(), width / 2 * zoom, 2 * zoom);
    }
}

TEST_F (ButtonText, DotPropertyGivesTheDotStyleToAButtonThatDoesNotToggle)
{
    // The "dot" property alone switches on the dot style, and with the toggle state left off the
    // dot takes the off shade.
    button.getProperties().set ("dot", true);
    const auto image = draw (false);

    const auto left = dotLeft (image);
    ASSERT_GE (left, 0);
    EXPECT_EQ (image.getPixelAt (left + 3 * zoom, (height / 2) * zoom), dotOff);
}

TEST_F (ButtonText, DotStyleSqueezesALongTextBesideADotAtFour)
{
    button.setClickingTogglesState (true);
    button.setToggleState (true, juce::dontSendNotification);
    button.setButtonText ("A VERY LONG BUTTON TEXT THAT CANNOT FIT");
    const auto image = draw (false);

    // w is even, so the dot sits at x 4 and the text area is x 16 to w - 4.
    EXPECT_EQ (dotLeft (image), 4 * zoom);
    // The dot centre at unit 7 is pixel 28 and shows the on colour, because the toggle state was
    // set on.
    EXPECT_EQ (image.getPixelAt (7 * zoom, (height / 2) * zoom), ui::palette::accent);
    // Cropping from pixel 44 leaves out the dot, which ends at unit 10 (pixel 40). The crop offset
    // is added back before comparing.
    const auto text = nolu::test::paintedBounds (image).withLeft (11 * zoom);
    const auto drawn = nolu::test::boundsOf (image.getClippedImage (text),
                                             [] (juce::Colour c) { return c.getAlpha() != 0; });
    EXPECT_GE (text.getX() + drawn.getX(), 15 * zoom);
    // The text must stay between pixel 60 and (100 - 4) * 4 + 2 = 386, so the long text is
    // squeezed rather than clipped past the margin.
    EXPECT_LE (text.getX() + drawn.getRight(), (width - 4) * zoom + zoom / 2);
}

TEST_F (ButtonText, CentredStyleTextIsDimmedAtRestAndTakesTheColourProperty)
{
    const struct
    {
        // The expectations show the property read as hex ARGB. At rest the alpha is replaced by
        // 0xD9, even for "4dff6a4d", while highlighted keeps the property's own alpha.
        const char* colourProperty; // null: not set
        bool highlighted;
        juce::uint32 expected;
    } cases[] = {
        { nullptr, false, 0xD9E9E4D8 },
        { nullptr, true, 0xFFE9E4D8 },
        { "ffff6a4d", true, 0xFFFF6A4D },
        { "ffff6a4d", false, 0xD9FF6A4D },
        { "4dff6a4d", false, 0xD9FF6A4D },
        // Six digits leave a zero alpha byte: invisible while hovered, 0xD9 at rest.
        { "ff6a4d", true, 0x00000000 },
        { "ff6a4d", false, 0xD9FF6A4D },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << (c.colourProperty ? c.colourProperty : "default")
                                         << ", highlighted " << c.highlighted);
        // The property is removed for null cases because the fixture's button still carries the
        // previous case's colour.
        if (c.colourProperty != nullptr)
            button.getProperties().set ("colour", c.colourProperty);
        else
            button.getProperties().remove ("colour");

        const auto image = draw (c.highlighted);
        const auto strongest = strongestPixel (image, image.getBounds());
        EXPECT_TRUE (closeTo (strongest, juce::Colour (c.expected))) << strongest.toString();

        // With an expected colour of zero nothing is painted, so paintedBounds is empty and its
        // centre would mean nothing.
        if (c.expected != 0)
        {
            EXPECT_NEAR (nolu::test::paintedBounds (image).getCentreX(), width / 2 * zoom, zoom);
        }
    }
}

TEST (LookAndFeel, ComboBoxIsAFlatSurfaceWithADimArrow)
{
    ui::ZuduvoriLookAndFeel laf;
    juce::ComboBox box;
    constexpr int w = 176;
    // These render at scale 1, so the probes below are in plain control pixels.
    const auto draw = [&] (int h)
    {
        return render (w,
                       h,
                       1,
                       [&] (juce::Graphics& g) { laf.drawComboBox (g, w, h, true, 150, 0, 26, h, box); });
    };

    constexpr int h = 26;
    const auto image = draw (h);
    // The centre holds the line fill, while row 0 and the last column stay transparent, so the
    // surface is inset.
    EXPECT_EQ (image.getPixelAt (w / 2, h / 2), ui::palette::line);
    EXPECT_EQ (image.getPixelAt (w / 2, 0).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (w - 1, h / 2).getAlpha(), 0);
    // The arrow spans x w-16..w-8 from y h/2-2 down to its tip at (w-12, h/2+3).
    EXPECT_EQ (image.getPixelAt (w - 12, h / 2), ui::palette::dim);
    EXPECT_EQ (image.getPixelAt (w - 14, h / 2 - 2), ui::palette::dim);
    EXPECT_EQ (image.getPixelAt (w - 12, h / 2 - 3), ui::palette::line);
    EXPECT_EQ (image.getPixelAt (w - 12, h / 2 + 4), ui::palette::line);
    EXPECT_EQ (image.getPixelAt (w - 18, h / 2), ui::palette::line);
    EXPECT_EQ (image.getPixelAt (w - 6, h / 2), ui::palette::line);

    // At an odd height the centre is not rounded: the arrow's top edge at y 10.5 half covers row 10.
    const auto odd = draw (25);
    // Row 10 is neither colour because the edge covers half of it and blends, while row 11 is
    // fully dim.
    EXPECT_NE (odd.getPixelAt (w - 12, 10), ui::palette::line);
    EXPECT_NE (odd.getPixelAt (w - 12, 10), ui::palette::dim);
    EXPECT_EQ (odd.getPixelAt (w - 12, 11), ui::palette::dim);
}

TEST (LookAndFeel, ComboBoxTextSitsLeftOfTheArrow)
{
    ui::ZuduvoriLookAndFeel laf;
    juce::ComboBox box;
    juce::Label label;

    const struct
    {
        int width;
        juce::Rectangle<int> expected;
    } cases[] = { { 176, { 6, 0, 152, 26 } }, { 24, { 6, 0, 0, 26 } }, { 10, { 6, 0, 0, 26 } } };

    for (const auto& c : cases)
    {
        box.setSize (c.width, 26);
        laf.positionComboBoxText (box, label);
        EXPECT_EQ (label.getBounds(), c.expected) << c.width;
        EXPECT_EQ (label.getFont(), ui::boldFont (12.0f));
    }
}

TEST (LookAndFeel, TooltipIsASquareSurfaceWithInsetText)
{
    ui::ZuduvoriLookAndFeel laf;
    constexpr int w = 220, h = 40;

    const auto image =
        render (w, h, zoom, [&] (juce::Graphics& g) { laf.drawTooltip (g, "Drag up or down", w, h); });

    // Both corner pixels carry the fill colour, so the surface is square rather than rounded.
    EXPECT_EQ (image.getPixelAt (0, 0), ui::palette::line);
    EXPECT_EQ (image.getPixelAt (w * zoom - 1, h * zoom - 1), ui::palette::line);

    // Any pixel that is not the fill counts as text. At zoom 4 its left edge must lie in 32..40,
    // its top at 16 or lower, its bottom within 144, and its centre within 8 of row 80.
    const auto text = nolu::test::boundsOf (image, [] (juce::Colour c) { return c != ui::palette::line; });
    EXPECT_GE (text.getX(), 8 * zoom);
    EXPECT_LE (text.getX(), 10 * zoom) << "left-aligned";
    EXPECT_GE (text.getY(), 4 * zoom);
    EXPECT_LE (text.getBottom(), (h - 4) * zoom);
    EXPECT_NEAR (text.getCentreY(), h / 2 * zoom, 2 * zoom);
    // Pixels of exactly the text colour exist only where stems fully cover pixels, which the zoom
    // makes possible.
    const auto fullStrength =
        nolu::test::boundsOf (image, [] (juce::Colour c) { return c == ui::palette::text; });
    EXPECT_FALSE (fullStrength.isEmpty());
    EXPECT_TRUE (text.contains (fullStrength));
}

TEST (LookAndFeel, TooltipTooSmallForTextShowsOnlyItsBackground)
{
    ui::ZuduvoriLookAndFeel laf;

    // One size is too narrow and the other too short. Transparent pixels also count as non-fill,
    // so every pixel must hold the fill colour.
    for (const auto& size : { juce::Point<int> (16, 40), juce::Point<int> (200, 8) })
    {
        const auto image = render (size.x,
                                   size.y,
                                   1,
                                   [&] (juce::Graphics& g) { laf.drawTooltip (g, "Tip", size.x, size.y); });
        EXPECT_TRUE (
            nolu::test::boundsOf (image, [] (juce::Colour c) { return c != ui::palette::line; }).isEmpty());
    }
}
}

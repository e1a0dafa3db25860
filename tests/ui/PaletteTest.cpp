/*
 * Pins the palette's eight colours to exact ARGB values, along with the shades made by brightening
 * the line colour by three amounts. It also checks the bold and plain fonts' style, typeface and
 * height, and that bold text measures wider. The pixel tests in the look-and-feel file compare
 * against these same values.
 */
#include "ui/Palette.h"

#include <gtest/gtest.h>

namespace
{
TEST (Palette, HoldsTheEightOpaqueColours)
{
    const struct
    {
        // A reference member binds the case to the palette object itself rather than to a copy.
        const juce::Colour& colour;
        juce::uint32 argb;
    } cases[] = {
        { ui::palette::background, 0xFF0C1112 }, { ui::palette::panel, 0xFF131A1B },
        { ui::palette::line, 0xFF1F2A2B },       { ui::palette::accent, 0xFF3CC8B4 },
        { ui::palette::sand, 0xFFD9C9A3 },       { ui::palette::text, 0xFFE9E4D8 },
        { ui::palette::dim, 0xFF82908F },        { ui::palette::warning, 0xFFFF6A4D },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.colour.getARGB(), c.argb);
}

TEST (Palette, LineBrightensToTheControlShades)
{
    const struct
    {
        float amount;
        juce::uint32 argb;
    } cases[] = { { 0.12f, 0xFF374041 }, { 0.2f, 0xFF444D4E }, { 0.35f, 0xFF596161 } };

    for (const auto& c : cases)
        EXPECT_EQ (ui::palette::line.brighter (c.amount).getARGB(), c.argb) << c.amount;
}

TEST (Fonts, BoldAndPlainDifferOnlyInStyle)
{
    for (const auto height : { 11.0f, 13.0f, 18.0f, 26.0f })
    {
        const auto bold = ui::boldFont (height);
        const auto plain = ui::plainFont (height);

        EXPECT_EQ (bold.getTypefaceStyle(), "Bold");
        EXPECT_EQ (plain.getTypefaceStyle(), "Regular");
        EXPECT_EQ (bold.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
        EXPECT_EQ (plain.getTypefaceName(), bold.getTypefaceName());
        EXPECT_FLOAT_EQ (bold.getHeight(), height);
        EXPECT_FLOAT_EQ (plain.getHeight(), height);
        // Bold comes from the style name alone, not from a style flag.
        EXPECT_EQ (bold.withTypefaceStyle ("Regular"), plain);
        EXPECT_EQ (ui::boldFont (height), bold);
        EXPECT_EQ (ui::plainFont (height), plain);
    }
}

TEST (Fonts, BoldTextIsWiderThanPlain)
{
    const juce::String text = "ALIGN 0123456789";
    EXPECT_GT (ui::stringWidth (ui::boldFont (13.0f), text), ui::stringWidth (ui::plainFont (13.0f), text));
    // An empty string must measure zero width.
    EXPECT_FLOAT_EQ (ui::stringWidth (ui::plainFont (13.0f), {}), 0.0f);
}
}

/*
 * Defines the theme's colours, and builds fonts and measures text through whichever JUCE font API
 * the build offers, chosen at compile time by the major version.
 */
#include "ui/Palette.h"

namespace ui
{
namespace palette
{
    // Defined in one unit, so they are initialised in this order before anything draws with them.
    const juce::Colour background { 0xFF0C1112 };
    const juce::Colour panel { 0xFF131A1B };
    const juce::Colour line { 0xFF1F2A2B };
    const juce::Colour accent { 0xFF3CC8B4 };
    const juce::Colour sand { 0xFFD9C9A3 };
    const juce::Colour text { 0xFFE9E4D8 };
    const juce::Colour dim { 0xFF82908F };
    const juce::Colour warning { 0xFFFF6A4D };
}

#if JUCE_MAJOR_VERSION >= 8
// From major version 8, fonts come from FontOptions and widths from GlyphArrangement. Bold is
// requested by the style name "Bold" in both branches, so callers see one behaviour.
juce::Font boldFont (float height)
{
    return juce::Font (juce::FontOptions (height, juce::Font::plain).withStyle ("Bold"));
}

juce::Font plainFont (float height) { return juce::Font (juce::FontOptions (height)); }

float stringWidth (const juce::Font& font, const juce::String& text)
{
    return juce::GlyphArrangement::getStringWidth (font, text);
}
#else
// Older versions build the font from its height directly and measure text with the font's own
// width call.
juce::Font boldFont (float height)
{
    return juce::Font (height, juce::Font::plain).withTypefaceStyle ("Bold");
}

juce::Font plainFont (float height) { return juce::Font (height); }

float stringWidth (const juce::Font& font, const juce::String& text)
{
    return font.getStringWidthFloat (text);
}
#endif
}

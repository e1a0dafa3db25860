#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ui
{
// The theme's eight colours. Shades and other alphas are derived where they are drawn, never stored.
namespace palette
{
    extern const juce::Colour background;
    extern const juce::Colour panel;
    extern const juce::Colour line;
    extern const juce::Colour accent;
    extern const juce::Colour sand;
    extern const juce::Colour text;
    extern const juce::Colour dim;
    extern const juce::Colour warning;
}

// The default sans-serif typeface at a height in logical pixels; bold is chosen by the style name
// "Bold", not by a style flag. Each call builds a new font.
juce::Font boldFont (float height);
juce::Font plainFont (float height);

// The width of a text set in a font, in logical pixels.
float stringWidth (const juce::Font& font, const juce::String& text);
}

#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace nolu::test
{
// Headless rendering: draws into a transparent ARGB image scaled up by `scale`, so that glyph stems
// cover whole pixels and a text's colour can be read off its fully covered pixels.
juce::Image render (int width, int height, int scale, const std::function<void (juce::Graphics&)>& draw);

// The smallest rectangle holding every pixel for which `painted` holds; empty when there is none.
juce::Rectangle<int> boundsOf (const juce::Image& image, const std::function<bool (juce::Colour)>& painted);

// The bounds of every pixel that is not fully transparent.
juce::Rectangle<int> paintedBounds (const juce::Image& image);

// The pixel with the highest alpha inside `area` (the first one found on a tie).
juce::Colour strongestPixel (const juce::Image& image, juce::Rectangle<int> area);

// Colour components differ by at most `tolerance`, alpha included.
bool closeTo (juce::Colour actual, juce::Colour expected, int tolerance = 2);
}

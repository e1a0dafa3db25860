/*
 * Helpers for pixel tests. render draws into a cleared ARGB image scaled by an integer factor, and
 * the other functions read that image back: bounds of matching pixels, the most opaque pixel of a
 * region, or a per-channel colour comparison.
 */
#include "Pixels.h"

#include <cstdlib>

namespace nolu::test
{
juce::Image render (int width, int height, int scale, const std::function<void (juce::Graphics&)>& draw)
{
    // The image is cleared to transparent, so untouched pixels read alpha 0, which paintedBounds
    // relies on.
    juce::Image image (juce::Image::ARGB, width * scale, height * scale, true);
    juce::Graphics g (image);
    // Callers draw in unscaled units, so with scale 4 a 100 x 26 drawing fills 400 x 104 pixels.
    g.addTransform (juce::AffineTransform::scale (static_cast<float> (scale)));
    draw (g);
    return image;
}

juce::Rectangle<int> boundsOf (const juce::Image& image, const std::function<bool (juce::Colour)>& painted)
{
    juce::Rectangle<int> bounds;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (painted (image.getPixelAt (x, y)))
                bounds =
                    bounds.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : bounds.getUnion ({ x, y, 1, 1 });

    return bounds;
}

juce::Rectangle<int> paintedBounds (const juce::Image& image)
{
    return boundsOf (image, [] (juce::Colour c) { return c.getAlpha() != 0; });
}

juce::Colour strongestPixel (const juce::Image& image, juce::Rectangle<int> area)
{
    juce::Colour strongest = juce::Colours::transparentBlack;
    // Clipping keeps the scan inside the image. Because the comparison is strict, ties keep the
    // earlier pixel, and an area with no opaque pixel returns transparent black.
    const auto clipped = area.getIntersection (image.getBounds());

    for (int y = clipped.getY(); y < clipped.getBottom(); ++y)
        for (int x = clipped.getX(); x < clipped.getRight(); ++x)
            if (const auto c = image.getPixelAt (x, y); c.getAlpha() > strongest.getAlpha())
                strongest = c;

    return strongest;
}

bool closeTo (juce::Colour actual, juce::Colour expected, int tolerance)
{
    // Each channel is compared on its own, with a default tolerance of 2.
    const auto near = [tolerance] (int a, int b) { return std::abs (a - b) <= tolerance; };
    return near (actual.getAlpha(), expected.getAlpha()) && near (actual.getRed(), expected.getRed()) &&
           near (actual.getGreen(), expected.getGreen()) && near (actual.getBlue(), expected.getBlue());
}
}

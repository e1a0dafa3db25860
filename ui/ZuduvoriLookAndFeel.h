#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui
{
// The program's theme for JUCE's standard controls: flat rounded surfaces in the palette's colours,
// toggles drawn as a dot beside their text, bold type.
//
// Text buttons read two component properties: "dot" (bool) asks for the dot style on a button that
// does not toggle on click; "colour" (eight hexadecimal ARGB digits) is the text colour of the centred
// style.
class ZuduvoriLookAndFeel : public juce::LookAndFeel_V4
{
public:
    ZuduvoriLookAndFeel();

    void drawButtonBackground (juce::Graphics& g,
                               juce::Button& button,
                               const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted,
                               bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;
    void drawButtonText (juce::Graphics& g,
                         juce::TextButton& button,
                         bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

    juce::Font getPopupMenuFont() override;

    void drawComboBox (juce::Graphics& g,
                       int width,
                       int height,
                       bool isButtonDown,
                       int buttonX,
                       int buttonY,
                       int buttonW,
                       int buttonH,
                       juce::ComboBox& box) override;
    juce::Font getComboBoxFont (juce::ComboBox& box) override;
    void positionComboBoxText (juce::ComboBox& box, juce::Label& label) override;

    // A tip's box is sized for the text as drawTooltip lays it out: the same font, wrapping and insets.
    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText,
                                           juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height) override;

    void drawCornerResizer (juce::Graphics& g, int w, int h, bool isMouseOver, bool isMouseDragging) override;
};
}

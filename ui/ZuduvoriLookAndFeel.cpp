/*
 * Draws JUCE's standard controls in the palette's colours. The constructor sets colour IDs for
 * whatever the LookAndFeel_V4 base still draws, and the overrides take over button surfaces,
 * button text, combo boxes, tooltips and the corner resizer. For text buttons, drawButtonText
 * first sets the font from getTextButtonFont, then picks the dot style or the centred style.
 * getTooltipBounds and drawTooltip share tooltipText and the inset constants, so the box that is
 * measured fits what is drawn.
 */
#include "ui/ZuduvoriLookAndFeel.h"

#include "ui/Palette.h"

#include <algorithm>
#include <cmath>

namespace ui
{
namespace
{
    // Corner radius of every surface filled through fillInsetSurface.
    constexpr float cornerSize = 4.0f;

    // Controls are inset by one pixel so that neighbours never touch.
    void fillInsetSurface (juce::Graphics& g, int width, int height)
    {
        // The std::max calls keep the size at zero for controls under two pixels wide or tall, so
        // no negative size is passed. A 30 by 20 button gets a 28 by 18 surface at (1, 1).
        g.fillRoundedRectangle (1.0f,
                                1.0f,
                                static_cast<float> (std::max (0, width - 2)),
                                static_cast<float> (std::max (0, height - 2)),
                                cornerSize);
    }

    // Measures the text with the graphics context's current font, so drawButtonText must set the
    // button font before calling this.
    void drawDotStyleText (juce::Graphics& g, juce::TextButton& button, bool highlighted)
    {
        const auto w = button.getWidth();
        const auto h = button.getHeight();
        const auto text = button.getButtonText();
        const auto on = button.getToggleState();

        // The 6-pixel dot, a 6-pixel gap and the text are centred as one group; a long text is
        // squeezed into what is left rather than pushing the dot off the button.
        const auto textWidth = std::min (stringWidth (g.getCurrentFont(), text), static_cast<float> (w - 20));
        // Example: w = 100 and a text 40 wide give textWidth = min(40, 80) = 40 and x0 = 50 - 52 /
        // 2 = 24. The dot then spans 24 to 30 and the text starts at 36. w / 2 is integer
        // division, so w = 101 also centres on 50.
        const auto x0 = static_cast<float> (w / 2) - (textWidth + 12.0f) / 2.0f;

        // The dot alone shows the toggle state: accent when on, a lightened line colour when off.
        g.setColour (on ? palette::accent : palette::line.brighter (0.35f));
        g.fillEllipse (x0, static_cast<float> (h / 2) - 3.0f, 6.0f, 6.0f);

        // Clamped to w so a wide text never starts past the right edge; the width passed below is
        // clamped at zero for the same case.
        const auto textX = std::min (w, static_cast<int> (x0 + 12.0f));
        g.setColour (highlighted || on ? palette::text
                                       : palette::text.withAlpha (static_cast<juce::uint8> (0xCC)));
        // One line only, and the text may be squeezed horizontally to 70% before drawFittedText
        // shortens it.
        g.drawFittedText (text,
                          textX,
                          0,
                          std::max (0, w - textX - 4),
                          h,
                          juce::Justification::centredLeft,
                          1,
                          0.7f);
    }

    // Tips: plain 13 text, inset 8 at the sides and 4 at the top and bottom, wrapped at this width.
    constexpr int tooltipInsetX = 8;
    constexpr int tooltipInsetY = 4;
    // Only getTooltipBounds wraps at this limit; drawTooltip wraps at the inner width of the box
    // that limit produced.
    constexpr float tooltipMaxTextWidth = 260.0f;

    // Both tooltip methods build their text here, so a change of font, colour or justification
    // alters measuring and drawing together.
    juce::AttributedString tooltipText (const juce::String& text)
    {
        juce::AttributedString attributed;
        attributed.setJustification (juce::Justification::centredLeft);
        attributed.append (text, plainFont (13.0f), palette::text);
        return attributed;
    }

    void drawCentredStyleText (juce::Graphics& g, juce::TextButton& button, bool highlighted)
    {
        // Without a "colour" property, the palette's text colour is used, passed through its
        // string form so both cases are parsed the same way.
        const auto stored = button.getProperties().getWithDefault ("colour", palette::text.toString());
        const auto colour = juce::Colour::fromString (stored.toString());

        // Unhighlighted text is drawn at alpha 0xD9, about 85% opacity.
        g.setColour (highlighted ? colour : colour.withAlpha (static_cast<juce::uint8> (0xD9)));
        g.drawText (button.getButtonText(),
                    juce::Rectangle<float> (static_cast<float> (button.getWidth()),
                                            static_cast<float> (button.getHeight())),
                    juce::Justification::centred,
                    false);
    }
}

// Covers what this class does not draw itself, such as popup menus, text editors, scroll bars,
// alert windows and labels, plus components that read these IDs directly.
ZuduvoriLookAndFeel::ZuduvoriLookAndFeel()
{
    setColour (juce::ResizableWindow::backgroundColourId, palette::background);
    setColour (juce::TextButton::buttonColourId, palette::line);
    setColour (juce::TextButton::textColourOffId, palette::text);
    setColour (juce::TextButton::textColourOnId, palette::text);
    setColour (juce::ComboBox::backgroundColourId, palette::line);
    setColour (juce::ComboBox::textColourId, palette::text);
    // A transparent outline hides the base class's combo box border.
    setColour (juce::ComboBox::outlineColourId, juce::Colours::transparentBlack);
    setColour (juce::ComboBox::arrowColourId, palette::dim);
    setColour (juce::PopupMenu::backgroundColourId, palette::panel);
    setColour (juce::PopupMenu::textColourId, palette::text);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, palette::line);
    setColour (juce::PopupMenu::highlightedTextColourId, palette::accent);
    setColour (juce::TextEditor::backgroundColourId, palette::line);
    setColour (juce::TextEditor::textColourId, palette::text);
    // Unfocused editors have no visible outline; the accent outline appears only on focus.
    setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    setColour (juce::TextEditor::focusedOutlineColourId, palette::accent);
    setColour (juce::CaretComponent::caretColourId, palette::accent);
    setColour (juce::ScrollBar::thumbColourId, palette::line.brighter (0.2f));
    setColour (juce::TooltipWindow::backgroundColourId, palette::line);
    setColour (juce::TooltipWindow::textColourId, palette::text);
    setColour (juce::AlertWindow::backgroundColourId, palette::panel);
    setColour (juce::AlertWindow::textColourId, palette::text);
    setColour (juce::AlertWindow::outlineColourId, palette::line);
    setColour (juce::Label::textColourId, palette::text);
}

// The colour argument is ignored; the surface always comes from the palette, lightened while
// hovered or pressed.
void ZuduvoriLookAndFeel::drawButtonBackground (juce::Graphics& g,
                                                juce::Button& button,
                                                const juce::Colour&,
                                                bool shouldDrawButtonAsHighlighted,
                                                bool shouldDrawButtonAsDown)
{
    // A toggled-on button keeps the plain surface: its state shows in the dot, not the background.
    g.setColour (shouldDrawButtonAsHighlighted || shouldDrawButtonAsDown ? palette::line.brighter (0.12f)
                                                                         : palette::line);
    fillInsetSurface (g, button.getWidth(), button.getHeight());
}

juce::Font ZuduvoriLookAndFeel::getTextButtonFont (juce::TextButton& button, int)
{
    // A lone symbol (a digit, a sign) would look lost at the size of a word.
    const auto text = button.getButtonText();
    // Example: "7" or "+" gets 15, "A" gets 11 because it is a letter, and "ok" or an empty text
    // gets 11 because the length is not 1.
    const auto loneSymbol = text.length() == 1 && ! juce::CharacterFunctions::isLetter (text[0]);
    return boldFont (loneSymbol ? 15.0f : 11.0f);
}

void ZuduvoriLookAndFeel::drawButtonText (juce::Graphics& g,
                                          juce::TextButton& button,
                                          bool shouldDrawButtonAsHighlighted,
                                          bool)
{
    // Must come before either style helper, since the dot style measures with the current font.
    // The height argument is unused by getTextButtonFont.
    g.setFont (getTextButtonFont (button, button.getHeight()));

    // Buttons that toggle on click always get the dot; others get it only when the "dot" property
    // is set, which defaults to false.
    if (button.getClickingTogglesState() ||
        static_cast<bool> (button.getProperties().getWithDefault ("dot", false)))
        drawDotStyleText (g, button, shouldDrawButtonAsHighlighted);
    else
        drawCentredStyleText (g, button, shouldDrawButtonAsHighlighted);
}

juce::Font ZuduvoriLookAndFeel::getPopupMenuFont() { return boldFont (13.0f); }

void ZuduvoriLookAndFeel::drawComboBox (juce::Graphics& g,
                                        int width,
                                        int height,
                                        bool,
                                        int,
                                        int,
                                        int,
                                        int,
                                        juce::ComboBox&)
{
    g.setColour (palette::line);
    fillInsetSurface (g, width, height);

    // Example: a 120 by 24 box gives an arrow with points (104, 10), (112, 10) and (108, 15), 8
    // wide and 5 tall, with its right tip 8 from the edge.
    const auto w = static_cast<float> (width);
    const auto centreY = static_cast<float> (height) * 0.5f;
    juce::Path arrow;
    arrow.addTriangle (w - 16.0f, centreY - 2.0f, w - 8.0f, centreY - 2.0f, w - 12.0f, centreY + 3.0f);
    g.setColour (palette::dim);
    g.fillPath (arrow);
}

juce::Font ZuduvoriLookAndFeel::getComboBoxFont (juce::ComboBox&) { return boldFont (12.0f); }

void ZuduvoriLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label's right edge sits at width - 18, left of the arrow, which starts at width - 16.
    label.setBounds (6, 0, std::max (0, box.getWidth() - 24), box.getHeight());
    label.setFont (getComboBoxFont (box));
}

juce::Rectangle<int> ZuduvoriLookAndFeel::getTooltipBounds (const juce::String& tipText,
                                                            juce::Point<int> screenPos,
                                                            juce::Rectangle<int> parentArea)
{
    juce::TextLayout layout;
    // Balanced line lengths spread a wrapped tip evenly over its lines instead of leaving a short
    // last line.
    layout.createLayoutWithBalancedLineLengths (tooltipText (tipText), tooltipMaxTextWidth);
    // Rounding up keeps fractional widths inside the box. A layout 200.3 wide gives 201 + 16 =
    // 217.
    const auto w = static_cast<int> (std::ceil (layout.getWidth())) + 2 * tooltipInsetX;
    // Example: in an area spanning x from 0 to 1200, a mouse at x = 900 puts the box w + 12 to its
    // left, and at x = 300 it starts 24 to its right. constrainedWithin then pulls the box back
    // inside the area.
    const auto h = static_cast<int> (std::ceil (layout.getHeight())) + 2 * tooltipInsetY;

    // Beside the mouse, on the side with more room.
    return juce::Rectangle<int> (
               screenPos.x > parentArea.getCentreX() ? screenPos.x - (w + 12) : screenPos.x + 24,
               screenPos.y > parentArea.getCentreY() ? screenPos.y - (h + 6) : screenPos.y + 6,
               w,
               h)
        .constrainedWithin (parentArea);
}

void ZuduvoriLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    // Filled before the size check, so even a box too small for text still shows its background.
    g.fillAll (palette::line);

    const auto area = juce::Rectangle<int> (width, height).reduced (tooltipInsetX, tooltipInsetY);
    // The insets take up the whole box, so there is no room for text.
    if (area.isEmpty())
        return;

    // Wrapped at the width the box was measured for, so the lines break exactly as they were measured.
    juce::TextLayout layout;
    layout.createLayout (tooltipText (text), static_cast<float> (area.getWidth()));
    layout.draw (g, area.toFloat());
}

void ZuduvoriLookAndFeel::drawCornerResizer (juce::Graphics& g,
                                             int w,
                                             int h,
                                             bool isMouseOver,
                                             bool isMouseDragging)
{
    const auto width = static_cast<float> (w);
    const auto height = static_cast<float> (h);
    const auto thickness = std::max (1.0f, std::min (width, height) * 0.1f);

    g.setColour (isMouseOver || isMouseDragging ? palette::text : palette::dim);
    // Three parallel diagonals run from the bottom edge to the right edge. In a 16 by 16 resizer,
    // step 0.15 draws from (2.4, 16) to (16, 2.4).
    for (const auto step : { 0.15f, 0.45f, 0.75f })
        g.drawLine (width * step, height, width, height * step, thickness);
}
}

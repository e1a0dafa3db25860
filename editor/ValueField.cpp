#include "editor/ValueField.h"

#include "editor/Language.h"
#include "ui/Palette.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double maxDelayMs = 10.0;

const juce::String minusSign = juce::String::charToString (static_cast<juce::juce_wchar> (0x2212));

double clampDelay (double ms)
{
    if (ms < -maxDelayMs)
        return -maxDelayMs;

    return std::min (ms, maxDelayMs);
}

void writeDelay (NoluProcessor& processor, double ms)
{
    auto* param = processor.parameters.getParameter ("delay");
    param->setValueNotifyingHost (param->convertTo0to1 (static_cast<float> (ms)));
}

// What the user typed, in the field's unit: the minus sign and a decimal comma are accepted, anything
// else that cannot be part of a number (spaces, a typed unit) is dropped. Empty without any digit.
juce::String numberIn (const juce::String& typed)
{
    const auto number =
        typed.replace (minusSign, "-").replaceCharacter (',', '.').retainCharacters ("+-.0123456789");
    return number.containsAnyOf ("0123456789") ? number : juce::String();
}

// Every typed commit is one gesture, even when nothing is written, so the host always sees a closed pair.
void commitTypedText (ValueField& field, NoluProcessor& processor)
{
    auto* param = processor.parameters.getParameter ("delay");
    param->beginChangeGesture();

    if (const auto number = numberIn (field.getText()); number.isNotEmpty())
        writeDelay (processor, clampDelay (field.parse (number.getDoubleValue())));

    param->endChangeGesture();

    // A typed text never stays on screen: show what the parameter now holds.
    field.refresh();
}
}

juce::String formatSigned (double value, int decimals)
{
    // Below half of the last digit the value shows as zero, and zero carries no sign.
    const auto threshold = 0.5 * std::pow (10.0, static_cast<double> (-decimals));
    const auto showsNonZero = std::abs (value) >= threshold;

    auto text = juce::String (showsNonZero ? std::abs (value) : 0.0, decimals).replaceCharacter ('.', ',');

    if (value < 0.0 && showsNonZero)
        text = minusSign + text;

    if (isEnglish())
        text = text.replaceCharacter (',', '.');

    return value >= threshold ? "+" + text : text;
}

ValueField::~ValueField()
{
    // A host would otherwise see the parameter touched for ever.
    endDragGesture();
}

void ValueField::refresh()
{
    if (isBeingEdited())
        return;

    setText (format (getValue()), juce::dontSendNotification);
}

void ValueField::endDragGesture()
{
    if (dragging)
        onGesture (false);

    dragging = false;
}

void ValueField::mouseDown (const juce::MouseEvent& event)
{
    // A second touch can press while a drag is still open: close that gesture before starting afresh.
    endDragGesture();
    lastDragY = static_cast<double> (event.position.y);
}

void ValueField::mouseDrag (const juce::MouseEvent& event)
{
    if (! dragging)
    {
        dragging = true;
        onGesture (true);
    }

    // Milliseconds per unit of movement, whatever the field's unit; upwards raises the delay. Each step
    // adds to the value read back, so a change made meanwhile by the host stays.
    const auto msPerUnit = event.mods.isShiftDown() ? -0.001 : -0.01;
    const auto y = static_cast<double> (event.position.y);
    setValue (clampDelay (getValue() + (y - lastDragY) * msPerUnit));
    lastDragY = y;
}

void ValueField::mouseUp (const juce::MouseEvent&) { endDragGesture(); }

juce::Rectangle<int> ValueField::unitArea() const noexcept
{
    const auto innerWidth = std::max (0, getWidth() - 20);
    const auto unitWidth = std::min (innerWidth, 58);
    return { 10 + innerWidth - unitWidth, 0, unitWidth, std::max (0, getHeight()) };
}

juce::Rectangle<int> ValueField::valueArea() const noexcept
{
    const auto units = unitArea();
    const auto room = units.getX() - 10;
    return { 10, 0, room - std::min (room, 8), units.getHeight() };
}

juce::TextEditor* ValueField::createEditorComponent()
{
    auto* textEditor = juce::Label::createEditorComponent();
    textEditor->applyFontToAllText (ui::boldFont (18.0f));
    textEditor->setJustification (juce::Justification::centredRight);

    // See-through and without a frame of its own, so the field's rounded surface (paint) stays its shape.
    for (const auto id : { juce::TextEditor::backgroundColourId,
                           juce::TextEditor::outlineColourId,
                           juce::TextEditor::focusedOutlineColourId })
        textEditor->setColour (id, juce::Colours::transparentBlack);

    // The text's right edge where the value's is (the editor keeps 2 pixels there for the caret).
    textEditor->setIndents (0, 0);
    textEditor->setBorder (
        juce::BorderSize<int> (0, 0, 0, std::max (0, getWidth() - valueArea().getRight() - 2)));
    return textEditor;
}

void ValueField::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();

    g.setColour (ui::palette::line);
    g.fillRoundedRectangle (1.0f,
                            1.0f,
                            static_cast<float> (std::max (0, w - 2)),
                            static_cast<float> (std::max (0, h - 2)),
                            4.0f);

    // The open text editor is see-through and shows the text on this surface.
    if (isBeingEdited())
        return;

    g.setColour (ui::palette::dim);
    g.setFont (ui::boldFont (11.0f));
    g.drawText (unit, unitArea(), juce::Justification::centredRight, true);

    g.setColour (ui::palette::text);
    g.setFont (ui::boldFont (18.0f));
    g.drawText (getText(), valueArea(), juce::Justification::centredRight, true);
}

void wireDelayField (ValueField& field,
                     NoluProcessor& processor,
                     juce::RangedAudioParameter& delayParam,
                     std::function<double (double)> toUnit,
                     std::function<double (double)> fromUnit,
                     int decimals)
{
    field.getValue = [&processor]
    { return static_cast<double> (processor.parameters.getRawParameterValue ("delay")->load()); };
    field.setValue = [&processor] (double ms) { writeDelay (processor, ms); };
    field.onGesture = [&delayParam] (bool begin)
    {
        if (begin)
            delayParam.beginChangeGesture();
        else
            delayParam.endChangeGesture();
    };
    field.format = [toUnit = std::move (toUnit), decimals] (double ms)
    { return formatSigned (toUnit (ms), decimals); };
    field.parse = std::move (fromUnit);
    field.onTextChange = [&field, &processor] { commitTypedText (field, processor); };

    // Double-click to type; leaving the editor commits what was typed rather than discarding it.
    field.setEditable (false, true, false);
    field.setJustificationType (juce::Justification::centredRight);
    field.setFont (ui::boldFont (18.0f));
}

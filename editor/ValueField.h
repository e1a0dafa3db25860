#pragma once

#include "processor/NoluProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A value with exactly `decimals` digits after the separator, "+" or "−" (U+2212) before any value
// that shows a non-zero digit, and the separator of the interface language.
juce::String formatSigned (double value, int decimals);

// One view of the delay: draws its value and unit, changes the delay when dragged vertically and takes
// a typed number after a double-click. It knows nothing of the parameter; its owner sets the five
// callbacks (all before the first mouse event or refresh) and the unit.
class ValueField : public juce::Label
{
public:
    ValueField() = default;
    // Ends a drag gesture that is still open, so `onGesture` must stay callable until the field goes.
    ~ValueField() override;

    // Shows the current value, unless the user is typing.
    void refresh();

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

    std::function<double()> getValue;            // the delay in milliseconds
    std::function<void (double)> setValue;       // writes a delay in milliseconds, inside a gesture
    std::function<void (bool)> onGesture;        // true: a change gesture begins; false: it ends
    std::function<juce::String (double)> format; // milliseconds to the text shown
    std::function<double (double)> parse;        // a number in the field's unit to milliseconds
    juce::String unit;                           // drawn right of the value; the owner repaints

protected:
    // Typing happens inside the same field: its font, its right-aligned value, its rounded surface.
    juce::TextEditor* createEditorComponent() override;

private:
    void endDragGesture();
    // Where the unit is drawn: at most 58 wide, 10 in from the right edge.
    juce::Rectangle<int> unitArea() const noexcept;
    // Where the value is drawn: right-aligned up to 8 left of the unit, 10 in from the left edge.
    juce::Rectangle<int> valueArea() const noexcept;

    double lastDragY = 0.0; // local y of the last mouse-down or drag event
    bool dragging = false;  // a gesture opened by a drag is still open

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueField)
};

// Wires one of the editor's delay fields to "delay": the five callbacks, the text commit, editing on
// double-click, right-aligned bold text. `toUnit` and `fromUnit` convert milliseconds to the field's
// unit and back; `decimals` is the number of digits shown. Does not add the field to a parent.
void wireDelayField (ValueField& field,
                     NoluProcessor& processor,
                     juce::RangedAudioParameter& delayParam,
                     std::function<double (double)> toUnit,
                     std::function<double (double)> fromUnit,
                     int decimals);

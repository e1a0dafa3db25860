#pragma once

#include "editor/ValueField.h"
#include "processor/NoluProcessor.h"
#include "ui/ZuduvoriLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The plug-in's window. Its fixed 560 x 300 design is drawn by `body` and scaled to whatever size the
// host gives the window. The editor keeps no alignment state of its own: a 33 ms poll reads the
// processor's atomics, so closing and reopening the window loses nothing. Message thread only.
class NoluEditor
    : public juce::AudioProcessorEditor
    , private juce::Timer
{
public:
    explicit NoluEditor (NoluProcessor& p);
    ~NoluEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Sets every language-dependent control text, item list and tooltip, then polls and repaints.
    void updateTexts();

    // The drawing surface: always the design rectangle (0, 0, 560, 300), scaled by the editor, and the
    // parent of every control.
    class Body : public juce::Component
    {
    public:
        explicit Body (NoluEditor& ownerEditor) noexcept
            : owner (ownerEditor)
        {
        }

        void paint (juce::Graphics& g) override;

        // The status line under the band box for an `alignState` value (empty when idle).
        static juce::String
            statusText (int alignState, const nolu::Aligner::Result& result, double sampleRate);
        // The sum-gain read-out: a signed dB value, or a dash while there is nothing to measure.
        static juce::String sumGainText (bool ready, bool active, float sumGainDb);

    private:
        NoluEditor& owner;
    };

private:
    friend struct NoluEditorProbe; // the editor's tests reach the controls and the poll through it

    void timerCallback() override;

    NoluProcessor& proc;
    ui::ZuduvoriLookAndFeel laf;
    juce::TooltipWindow tooltip { this, 600 };
    std::unique_ptr<juce::Drawable> emblem;
    Body body { *this };
    ValueField samplesField, msField, cmField;
    juce::TextButton polarityButton, alignButton, undoButton, languageButton;
    juce::ComboBox bandBox;
    juce::TextButton trackButton, sumButton;
    juce::TextButton originalButton, correctedButton;
    juce::ResizableCornerComponent resizeCorner { this, getConstrainer() };
    std::unique_ptr<juce::ButtonParameterAttachment> polarityAttachment;
    bool ready = false;
    bool textsInEnglish = true; // the language that updateTexts last set the controls in

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoluEditor)
};

/*
 * main starts JUCE's GUI subsystem and creates the output folder under the working directory.
 * renderControls then lays real controls on a sheet that uses the theme and saves component
 * snapshots at three times scale, and renderEmblem rasterises embedded SVG data at fixed square
 * sizes. The language value is set for the control renders and reset to -1 afterwards, and the
 * sheet drops its look-and-feel before either object goes out of scope.
 */
#include "editor/Language.h"
#include "editor/ValueField.h"
#include "ui/Palette.h"
#include "ui/ZuduvoriLookAndFeel.h"

#include <BinaryData.h>
#include <juce_gui_basics/juce_gui_basics.h>

// Writes PNG previews of the themed controls into the folder given as the first argument, for a person
// to look at: a delay field, the buttons in both styles and states, the combo box, a tooltip and the
// emblems.
namespace
{
constexpr float zoom = 3.0f;

void save (const juce::Image& image, const juce::File& file)
{
    // FileOutputStream writes after any existing content, so the old file is deleted first to keep
    // an earlier preview from surviving inside the new one.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
}

juce::Image snapshot (juce::Component& component)
{
    // The third argument scales the snapshot, so a 400 x 260 sheet becomes 1200 x 780 pixels.
    return component.createComponentSnapshot (component.getLocalBounds(), true, zoom);
}

// A panel-coloured surface to lay controls on, as the editor's body does.
struct Sheet : juce::Component
{
    void paint (juce::Graphics& g) override { g.fillAll (ui::palette::background); }
};

void renderControls (const juce::File& folder)
{
    ui::ZuduvoriLookAndFeel laf;
    Sheet sheet;
    // The child controls added below pick up this look-and-feel through the sheet.
    sheet.setLookAndFeel (&laf);
    sheet.setSize (400, 260);

    juce::TextButton toggles[4], plain[2];
    const char* toggleTexts[] = { "TRACK", "SUM", "\xc3\x98  POLARITY", "CORRECTED" };
    for (int i = 0; i < 4; ++i)
    {
        auto& b = toggles[i];
        b.setButtonText (juce::String::fromUTF8 (toggleTexts[i]));
        b.setClickingTogglesState (true);
        // Odd indices start on. The buttons form a 2 x 2 grid at x 10 or 200 and y 10 or 46.
        b.setToggleState (i % 2 == 1, juce::dontSendNotification);
        b.setBounds (10 + (i % 2) * 190, 10 + (i / 2) * 36, 180, 30);
        sheet.addAndMakeVisible (b);
    }
    // Setting the state directly shows the hover look without a mouse.
    toggles[2].setState (juce::Button::buttonOver); // off, under the mouse

    const char* plainTexts[] = { "ALIGN", "EN" };
    for (int i = 0; i < 2; ++i)
    {
        plain[i].setButtonText (plainTexts[i]);
        // The first plain button is 176 x 46 and the second is 34 x 26, both at row 82.
        plain[i].setBounds (10 + i * 190, 82, i == 0 ? 176 : 34, i == 0 ? 46 : 26);
        sheet.addAndMakeVisible (plain[i]);
    }
    plain[1].setState (juce::Button::buttonOver);

    juce::ComboBox band;
    band.addItem ("ALL", 1);
    band.addItem ("LOWS (< 250 Hz)", 2);
    band.setSelectedId (2, juce::dontSendNotification);
    band.setBounds (10, 140, 176, 26);
    sheet.addAndMakeVisible (band);

    language.exchange (1);
    NoluProcessor processor;
    auto& delay = *processor.parameters.getParameter ("delay");
    // convertTo0to1 maps the value 1.0 into the parameter's normalised range before setting it.
    delay.setValueNotifyingHost (delay.convertTo0to1 (1.0f));
    ValueField field;
    auto& rate = processor.sampleRate;
    // The two lambdas convert between milliseconds and samples at the processor's current rate. At
    // 48000 Hz, 1 ms gives 48 samples and 48 samples give back 1 ms.
    wireDelayField (
        field,
        processor,
        delay,
        [&rate] (double ms) { return ms * rate.load() / 1000.0; },
        [&rate] (double x) { return x * 1000.0 / rate.load(); },
        2);
    field.unit = "samples";
    field.setBounds (200, 140, 180, 32);
    field.refresh();
    sheet.addAndMakeVisible (field);

    save (snapshot (sheet), folder.getChildFile ("controls.png"));
    save (snapshot (field), folder.getChildFile ("field.png"));
    save (snapshot (band), folder.getChildFile ("combo.png"));

    // The tooltip is drawn straight onto a 900 x 120 image, since drawTooltip needs no component.
    juce::Image tip (juce::Image::ARGB, static_cast<int> (300 * zoom), static_cast<int> (40 * zoom), true);
    {
        juce::Graphics g (tip);
        g.addTransform (juce::AffineTransform::scale (zoom));
        laf.drawTooltip (g, "Drag up or down (Shift = fine). Double-click to type.", 300, 40);
    }
    save (tip, folder.getChildFile ("tooltip.png"));

    // Detaching restores the default look-and-feel before laf is destroyed at the end of the
    // function.
    sheet.setLookAndFeel (nullptr);
    language.exchange (-1);
}

void renderEmblem (const char* data, int size, int side, const juce::File& file)
{
    const auto svg = juce::parseXML (juce::String::fromUTF8 (data, size));
    const auto drawable = juce::Drawable::createFromSVG (*svg);
    juce::Image image (juce::Image::ARGB, side, side, true);
    juce::Graphics g (image);
    g.fillAll (ui::palette::panel);
    // The SVG is fitted and centred on a panel-coloured square.
    drawable->drawWithin (g, image.getBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
    save (image, file);

    // Small renders are also saved eight times larger, pixel for pixel, so that they can be inspected.
    if (side < 64)
    {
        juce::Image large (juce::Image::ARGB, side * 8, side * 8, true);
        juce::Graphics lg (large);
        // Low resampling quality copies pixels without smoothing, so each source pixel becomes an
        // 8 x 8 block.
        lg.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        lg.drawImageTransformed (image, juce::AffineTransform::scale (8.0f));
        // For the 26-pixel render this writes emblem-small-26-x8.png at 208 x 208.
        save (large, file.getSiblingFile (file.getFileNameWithoutExtension() + "-x8.png"));
    }
}
}

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    // Without an argument the previews go to "previews" under the working directory.
    const auto folder =
        juce::File::getCurrentWorkingDirectory().getChildFile (argc > 1 ? argv[1] : "previews");
    folder.createDirectory();

    renderControls (folder);
    // Only the 26-pixel render is under 64, so only it also gets an eight-times copy.
    renderEmblem (BinaryData::emblema_pequeno_svg,
                  BinaryData::emblema_pequeno_svgSize,
                  26,
                  folder.getChildFile ("emblem-small-26.png"));
    renderEmblem (BinaryData::emblema_pequeno_svg,
                  BinaryData::emblema_pequeno_svgSize,
                  128,
                  folder.getChildFile ("emblem-small-128.png"));
    renderEmblem (BinaryData::emblema_principal_svg,
                  BinaryData::emblema_principal_svgSize,
                  256,
                  folder.getChildFile ("emblem-main-256.png"));
    return 0;
}

/*
 * Checks the two SVG emblems compiled into BinaryData. Their bytes must equal the source files
 * plus a terminating zero byte. Lookup must work by resource name and by original filename. Each
 * must be an SVG using only the palette's gold and one dark colour, and when drawn it must show a
 * good share of solid gold pixels. The emblems table drives every test, and its order must match
 * BinaryData::namedResourceList.
 */
#include "ui/Palette.h"

#include <BinaryData.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cstring>

namespace
{
struct Emblem
{
    const char* name;
    const char* fileName;
    const char* data;
    int size;
    int lines;
    const char* dark; // the one dark colour of holes and fine lines
};

// Rows are compared by index against namedResourceList and originalFilenames, so they must follow
// the resource order.
const Emblem emblems[] = {
    { "emblema_pequeno_svg",
      "emblema_pequeno.svg",
      BinaryData::emblema_pequeno_svg,
      BinaryData::emblema_pequeno_svgSize,
      11,
      "#0c1112" },
    { "emblema_principal_svg",
      "emblema_principal.svg",
      BinaryData::emblema_principal_svg,
      BinaryData::emblema_principal_svgSize,
      5,
      "#131a1b" },
};

TEST (Emblems, ResourcesAreTheSourceFilesFollowedByAZeroByte)
{
    for (const auto& e : emblems)
    {
        juce::MemoryBlock file;
        ASSERT_TRUE (juce::File (NOLU_RESOURCES_DIR).getChildFile (e.fileName).loadFileAsData (file))
            << e.fileName;
        // ASSERT stops at a size mismatch, so the memcmp below never reads past the smaller
        // buffer.
        ASSERT_EQ (static_cast<size_t> (e.size), file.getSize()) << e.name;
        EXPECT_EQ (std::memcmp (e.data, file.getData(), file.getSize()), 0) << e.name;
        EXPECT_EQ (e.data[e.size - 1], '\n') << e.name;
        // The byte just past the file content must be the zero terminator.
        EXPECT_EQ (e.data[e.size], '\0') << e.name;
    }
}

TEST (Emblems, LookupByNameFindsOnlyTheTwoResources)
{
    for (size_t i = 0; i < std::size (emblems); ++i)
    {
        // size starts at -1, so the check below proves the lookup wrote it.
        int size = -1;
        EXPECT_EQ (BinaryData::getNamedResource (emblems[i].name, size), emblems[i].data);
        EXPECT_EQ (size, emblems[i].size);
        EXPECT_STREQ (BinaryData::namedResourceList[i], emblems[i].name);
        EXPECT_STREQ (BinaryData::originalFilenames[i], emblems[i].fileName);
        EXPECT_STREQ (BinaryData::getNamedResourceOriginalFilename (emblems[i].name), emblems[i].fileName);
    }

    // A file name, a different case, a prefix, an empty name and a null pointer must each give
    // null with size set to 0.
    for (const auto* other :
         { "emblema_pequeno.svg", "EMBLEMA_PEQUENO_SVG", "emblema", "", static_cast<const char*> (nullptr) })
    {
        int size = -1;
        EXPECT_EQ (BinaryData::getNamedResource (other, size), nullptr) << (other ? other : "null");
        EXPECT_EQ (size, 0);
    }
    EXPECT_EQ (BinaryData::getNamedResourceOriginalFilename ("emblema_pequeno.svg"), nullptr);
}

TEST (Emblems, LookupComparesOnlyTheHashOfTheName)
{
    // "vg" and "wH" add the same to the hash (118 * 31 + 103 = 119 * 31 + 72).
    const char* twin = "emblema_pequeno_swH";
    int size = 0;
    // The twin name shares the hash, so it finds the small emblem's data even though its text
    // differs.
    EXPECT_EQ (BinaryData::getNamedResource (twin, size), BinaryData::emblema_pequeno_svg);
    EXPECT_EQ (size, BinaryData::emblema_pequeno_svgSize);
    EXPECT_EQ (BinaryData::getNamedResourceOriginalFilename (twin), nullptr);
}

TEST (Emblems, AreGoldSvgDocumentsOfTheThemeThatDraw)
{
    for (const auto& e : emblems)
    {
        SCOPED_TRACE (e.name);
        // The explicit size stops reading at the resource's end rather than relying on the
        // terminator.
        const auto text = juce::String::fromUTF8 (e.data, e.size);
        EXPECT_FALSE (text.startsWith ("<?xml"));
        // trimEnd removes the final newline, so fromLines does not count an empty last line.
        EXPECT_EQ (juce::StringArray::fromLines (text.trimEnd()).size(), e.lines);
        EXPECT_FALSE (text.containsChar ('\r'));

        const auto svg = juce::parseXML (text);
        ASSERT_NE (svg, nullptr);
        EXPECT_EQ (svg->getTagName(), "svg");
        EXPECT_EQ (svg->getStringAttribute ("xmlns"), "http://www.w3.org/2000/svg");
        EXPECT_EQ (svg->getStringAttribute ("viewBox"), "0 0 128 128");
        EXPECT_EQ (svg->getStringAttribute ("fill"), "none");
        EXPECT_EQ (svg->getStringAttribute ("color"), "#d7b579");
        ASSERT_GE (svg->getNumChildElements(), 3);
        EXPECT_EQ (svg->getChildElement (0)->getTagName(), "title");
        EXPECT_EQ (svg->getChildElement (1)->getTagName(), "desc");

        // Only the gold and the one dark colour of the palette; no gradient, text or image.
        juce::StringArray colours;
        // Each '#' begins a seven-character colour such as "#d7b579"; each distinct one is
        // collected once.
        for (auto index = text.indexOfChar ('#'); index >= 0; index = text.indexOfChar (index + 1, '#'))
            colours.addIfNotAlreadyThere (text.substring (index, index + 7));
        // Sorting puts the dark colour first, since digits sort before the letter 'd' of the gold.
        colours.sort (false);
        EXPECT_EQ (colours, juce::StringArray (e.dark, "#d7b579"));
        for (const auto* banned : { "Gradient", "<text", "<image", "currentColor", "href" })
            EXPECT_FALSE (text.contains (banned)) << banned;

        // Drawn at the header's size (the large one at full size), the mark shows solid gold.
        const auto drawable = juce::Drawable::createFromSVG (*svg);
        ASSERT_NE (drawable, nullptr);
        // The 11-line small emblem is drawn at 26 px and the large one at 128 px.
        const auto side = e.lines == 11 ? 26 : 128;
        juce::Image image (juce::Image::ARGB, side, side, true);
        {
            // The Graphics lives in its own block, so drawing is finished before the pixels are
            // read.
            juce::Graphics g (image);
            g.fillAll (ui::palette::background);
            drawable->drawWithin (g, image.getBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
        }
        int gold = 0;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                gold += image.getPixelAt (x, y) == juce::Colour (0xFFD7B579) ? 1 : 0;
        // More than a tenth of the pixels must be exactly opaque gold; at 26 × 26 = 676 pixels,
        // that means at least 68.
        EXPECT_GT (gold, side * side / 10);
    }
}
}

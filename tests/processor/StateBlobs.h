#pragma once

#include "processor/NoluProcessor.h"

#include <optional>
#include <string>
#include <vector>

// Saving and restoring as a host does, with blobs as plain byte strings.
namespace nolu::test
{
inline std::string save (NoluProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return { static_cast<const char*> (block.getData()), block.getSize() };
}

// The host's buffer holds exactly the blob, so that a read past its end is caught by the sanitizer.
inline void load (NoluProcessor& processor, const std::string& blob)
{
    const std::vector<char> bytes (blob.begin(), blob.end());
    processor.setStateInformation (bytes.data(), static_cast<int> (bytes.size()));
}

inline std::string littleEndian (juce::uint32 value)
{
    std::string bytes (4, '\0');

    for (size_t i = 0; i < 4; ++i)
        bytes[i] = static_cast<char> ((value >> (8 * i)) & 0xffu);

    return bytes;
}

// A blob in the saved form around the given XML text; the length field may be overridden.
inline std::string blob (const std::string& xml, std::optional<juce::uint32> lengthField = {})
{
    return "VC2!" + littleEndian (lengthField.value_or (static_cast<juce::uint32> (xml.size()))) + xml +
           std::string (1, '\0');
}

inline const std::string declaration = R"(<?xml version="1.0" encoding="UTF-8"?> )";
}

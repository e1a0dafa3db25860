/*
 * Accepts a saved-state blob only if its four-byte magic matches, the following length is
 * positive, and the text cut out the way the loader cuts it passes isReadableXmlText.
 */
#include "processor/StateBlob.h"

#include "processor/StoredText.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace
{
constexpr std::uint32_t magic = 0x21324356; // "VC2!", little-endian

std::uint32_t readLittleEndian (const unsigned char* bytes) noexcept
{
    // Byte 0 is the least significant, so bytes 01 02 00 00 read as 0x201, which is 513.
    return static_cast<std::uint32_t> (bytes[0]) | (static_cast<std::uint32_t> (bytes[1]) << 8) |
           (static_cast<std::uint32_t> (bytes[2]) << 16) | (static_cast<std::uint32_t> (bytes[3]) << 24);
}
}

bool isReadableStateBlob (const void* data, int sizeInBytes)
{
    // The first eight bytes are the header, so a blob of exactly eight bytes carries no text and
    // is refused.
    if (data == nullptr || sizeInBytes <= 8)
        return false;

    const auto* bytes = static_cast<const unsigned char*> (data);

    if (readLittleEndian (bytes) != magic)
        return false;

    // The loader reads the length as a signed value and takes the smaller of it and the data.
    const auto length = static_cast<std::int32_t> (readLittleEndian (bytes + 4));

    // A stored length of 0x80000000 or more turns negative in this cast and is refused.
    if (length <= 0)
        return false;

    const auto available = std::min (static_cast<size_t> (length), static_cast<size_t> (sizeInBytes) - 8);
    const auto* text = reinterpret_cast<const char*> (bytes + 8);
    // The search for the terminating zero stops after maxStoredXmlBytes + 1 bytes. A longer text
    // with no zero byte then takes its full available size and fails the size test below.
    const auto* end =
        static_cast<const char*> (std::memchr (text, 0, std::min (available, maxStoredXmlBytes + 1)));
    const auto textSize = end != nullptr ? static_cast<size_t> (end - text) : available;

    return textSize <= maxStoredXmlBytes && isReadableXmlText ({ text, textSize });
}

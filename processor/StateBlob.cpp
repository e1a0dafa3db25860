#include "processor/StateBlob.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace
{
// A real state is under 300 bytes; this leaves ample room for the attributes and children that a
// restore adopts and writes back, and bounds the framework's work on a document that passes.
constexpr size_t maxTextBytes = 64 * 1024;
// NOLU itself writes two levels.
constexpr size_t maxDepth = 32;

constexpr std::uint32_t magic = 0x21324356; // "VC2!", little-endian

std::uint32_t readLittleEndian (const unsigned char* bytes) noexcept
{
    return static_cast<std::uint32_t> (bytes[0]) | (static_cast<std::uint32_t> (bytes[1]) << 8) |
           (static_cast<std::uint32_t> (bytes[2]) << 16) | (static_cast<std::uint32_t> (bytes[3]) << 24);
}

bool isScalarValue (std::uint32_t c) noexcept { return c <= 0x10ffff && (c < 0xd800 || c > 0xdfff); }

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF, no sequence cut short.
bool isValidUtf8 (std::string_view text) noexcept
{
    for (size_t i = 0; i < text.size();)
    {
        const auto lead = static_cast<unsigned char> (text[i]);

        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        size_t extra = 0;
        std::uint32_t c = 0;
        std::uint32_t smallest = 0;

        if ((lead & 0xe0u) == 0xc0u)
        {
            extra = 1;
            c = lead & 0x1fu;
            smallest = 0x80;
        }
        else if ((lead & 0xf0u) == 0xe0u)
        {
            extra = 2;
            c = lead & 0x0fu;
            smallest = 0x800;
        }
        else if ((lead & 0xf8u) == 0xf0u)
        {
            extra = 3;
            c = lead & 0x07u;
            smallest = 0x10000;
        }
        else
        {
            return false;
        }

        if (text.size() - i <= extra)
            return false;

        for (size_t k = 1; k <= extra; ++k)
        {
            const auto next = static_cast<unsigned char> (text[i + k]);

            if ((next & 0xc0u) != 0x80u)
                return false;

            c = (c << 6) | (next & 0x3fu);
        }

        if (c < smallest || ! isScalarValue (c))
            return false;

        i += extra + 1;
    }

    return true;
}

bool isSpace (char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool isNameStart (char c) noexcept
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':';
}

bool isNameChar (char c) noexcept
{
    return isNameStart (c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

int digitValue (char c, bool hex) noexcept
{
    if (c >= '0' && c <= '9')
        return c - '0';

    if (hex && c >= 'a' && c <= 'f')
        return c - 'a' + 10;

    if (hex && c >= 'A' && c <= 'F')
        return c - 'A' + 10;

    return -1;
}

// One forward pass over UTF-8 text, accepting only the XML that a saved state can hold. Every
// construct is read to its end here, so the parser never runs off the text or into a construct it
// mishandles.
class StateTextCheck
{
public:
    explicit StateTextCheck (std::string_view textToCheck)
        : text (textToCheck)
    {
    }

    bool isReadable()
    {
        skipSpace();

        // The declaration that JUCE writes ahead of the root, and no other processing instruction.
        if (startsWith ("<?xml") && pos + 5 < text.size() && isSpace (text[pos + 5]) && ! skipPast ("?>"))
            return false;

        if (! skipSpaceAndComments() || ! startsWith ("<") || ! elementTree())
            return false;

        return skipSpaceAndComments() && pos == text.size();
    }

private:
    std::string_view text;
    size_t pos = 0;
    std::array<std::string_view, maxDepth> openElements {};
    size_t depth = 0;
    std::vector<std::string_view> attributeNames;

    bool startsWith (std::string_view s) const noexcept { return text.substr (pos).starts_with (s); }

    void skipSpace() noexcept
    {
        while (pos < text.size() && isSpace (text[pos]))
            ++pos;
    }

    // Moves past the first occurrence of terminator; false when there is none.
    bool skipPast (std::string_view terminator) noexcept
    {
        const auto end = text.find (terminator, pos);

        if (end == std::string_view::npos)
            return false;

        pos = end + terminator.size();
        return true;
    }

    bool skipSpaceAndComments() noexcept
    {
        for (skipSpace(); startsWith ("<!--"); skipSpace())
        {
            pos += 4;

            if (! skipPast ("-->"))
                return false;
        }

        return true;
    }

    std::string_view name() noexcept
    {
        const auto start = pos;

        if (pos < text.size() && isNameStart (text[pos]))
            while (pos < text.size() && isNameChar (text[pos]))
                ++pos;

        return text.substr (start, pos - start);
    }

    // At '&': one of the predefined entities, or a character reference to a Unicode scalar value
    // other than 0. The parser knows no other entity without a DTD.
    bool reference() noexcept
    {
        ++pos;

        for (const std::string_view entity : { "amp;", "lt;", "gt;", "quot;", "apos;" })
        {
            if (startsWith (entity))
            {
                pos += entity.size();
                return true;
            }
        }

        if (! startsWith ("#"))
            return false;

        ++pos;
        const bool hex = startsWith ("x");

        if (hex)
            ++pos;

        // Enough digits for U+10FFFF, few enough that the value cannot overflow.
        const size_t maxDigits = hex ? 6 : 7;
        std::uint32_t value = 0;
        size_t digits = 0;

        for (; pos < text.size() && digits <= maxDigits; ++pos, ++digits)
        {
            const auto digit = digitValue (text[pos], hex);

            if (digit < 0)
                break;

            value = value * (hex ? 16u : 10u) + static_cast<std::uint32_t> (digit);
        }

        if (digits == 0 || digits > maxDigits || ! startsWith (";"))
            return false;

        ++pos;
        return value != 0 && isScalarValue (value);
    }

    // After the tag name: attributes with quoted values, each name once, up to "/>" or ">".
    bool attributes (bool& isEmpty)
    {
        attributeNames.clear();

        for (;;)
        {
            skipSpace();

            if (startsWith ("/>") || startsWith (">"))
            {
                isEmpty = text[pos] == '/';
                pos += isEmpty ? 2 : 1;
                break;
            }

            const auto attributeName = name();

            if (attributeName.empty())
                return false;

            skipSpace();

            if (! startsWith ("="))
                return false;

            ++pos;
            skipSpace();

            if (! startsWith ("\"") && ! startsWith ("'"))
                return false;

            const auto quote = text[pos++];

            while (pos < text.size() && text[pos] != quote)
            {
                if (text[pos] != '&')
                    ++pos;
                else if (! reference())
                    return false;
            }

            if (pos == text.size())
                return false;

            ++pos;
            attributeNames.push_back (attributeName);
        }

        // Sorting keeps this n log n where a pairwise search would be quadratic in the attribute count.
        std::sort (attributeNames.begin(), attributeNames.end());
        return std::adjacent_find (attributeNames.begin(), attributeNames.end()) == attributeNames.end();
    }

    // At the '<' of the root: the whole tree, iteratively so that no input can deepen our own stack.
    bool elementTree()
    {
        do
        {
            // At the '<' of a start tag.
            if (depth == maxDepth)
                return false;

            ++pos;
            const auto tag = name();
            bool isEmpty = false;

            if (tag.empty() || ! attributes (isEmpty))
                return false;

            if (! isEmpty)
                openElements[depth++] = tag;

            // Content up to the next start tag, or to the end of the tree.
            while (depth > 0)
            {
                if (pos == text.size())
                    return false;

                if (text[pos] == '&')
                {
                    if (! reference())
                        return false;
                }
                else if (text[pos] != '<')
                {
                    ++pos;
                }
                else if (startsWith ("</"))
                {
                    pos += 2;

                    if (name() != openElements[depth - 1])
                        return false;

                    skipSpace();

                    if (! startsWith (">"))
                        return false;

                    ++pos;
                    --depth;
                }
                else if (startsWith ("<!--"))
                {
                    pos += 4;

                    if (! skipPast ("-->"))
                        return false;
                }
                else if (startsWith ("<![CDATA["))
                {
                    pos += 9;

                    if (! skipPast ("]]>"))
                        return false;
                }
                else
                {
                    break;
                }
            }
        } while (depth > 0);

        return true;
    }
};
}

bool isReadableStateBlob (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return false;

    const auto* bytes = static_cast<const unsigned char*> (data);

    if (readLittleEndian (bytes) != magic)
        return false;

    // The loader reads the length as a signed value and takes the smaller of it and the data.
    const auto length = static_cast<std::int32_t> (readLittleEndian (bytes + 4));

    if (length <= 0)
        return false;

    const auto available = std::min (static_cast<size_t> (length), static_cast<size_t> (sizeInBytes) - 8);
    const auto* text = reinterpret_cast<const char*> (bytes + 8);
    const auto* end =
        static_cast<const char*> (std::memchr (text, 0, std::min (available, maxTextBytes + 1)));
    const auto textSize = end != nullptr ? static_cast<size_t> (end - text) : available;

    if (textSize > maxTextBytes)
        return false;

    const std::string_view xml (text, textSize);
    return isValidUtf8 (xml) && StateTextCheck (xml).isReadable();
}

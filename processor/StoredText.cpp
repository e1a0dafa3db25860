#include "processor/StoredText.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

namespace
{
// NOLU writes two levels, JUCE's settings file three.
constexpr size_t maxDepth = 32;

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

// One forward pass over UTF-8 text, accepting only the XML that NOLU and JUCE write. Every construct is
// read to its end here, so the parser never runs off the text or into a construct it mishandles.
class XmlTextCheck
{
public:
    explicit XmlTextCheck (std::string_view textToCheck)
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

            // JUCE's value tree reads such an attribute as binary data of the size its value states.
            if (attributeName.empty() || attributeName.starts_with ("base64:"))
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

bool isAsciiSpace (char c) noexcept { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool isDigit (char c) noexcept { return c >= '0' && c <= '9'; }

std::string_view withoutLeadingSpace (std::string_view text) noexcept
{
    while (! text.empty() && isAsciiSpace (text.front()))
        text.remove_prefix (1);

    return text;
}

char lowerCase (char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char> (c - 'A' + 'a') : c; }

// Whether text starts with the lower-case word, in any case.
bool startsWithWord (std::string_view text, std::string_view word) noexcept
{
    if (text.size() < word.size())
        return false;

    for (size_t i = 0; i < word.size(); ++i)
        if (lowerCase (text[i]) != word[i])
            return false;

    return true;
}
}

bool isReadableXmlText (std::string_view text)
{
    return text.size() <= maxStoredXmlBytes && isValidUtf8 (text) && XmlTextCheck (text).isReadable();
}

double readStoredNumber (std::string_view text) noexcept
{
    constexpr auto infinity = std::numeric_limits<double>::infinity();

    text = withoutLeadingSpace (text);
    bool negative = false;

    if (! text.empty() && (text.front() == '-' || text.front() == '+'))
    {
        negative = text.front() == '-';
        text.remove_prefix (1);
    }

    if (startsWithWord (text, "nan"))
        return std::numeric_limits<double>::quiet_NaN();

    if (startsWithWord (text, "inf"))
        return negative ? -infinity : infinity;

    // As JUCE does, the first 18 significant digits decide the value; they are kept as an integer with
    // a decimal exponent, so that the C library converts them without a decimal point, whatever the
    // host's locale makes of one.
    constexpr size_t maxDigits = 18;
    std::array<char, maxDigits + 8> number {};
    size_t digits = 0;
    long long exponent = 0;
    bool anyDigit = false;
    bool afterPoint = false;
    size_t pos = 0;

    for (; pos < text.size(); ++pos)
    {
        const auto c = text[pos];

        if (isDigit (c))
        {
            anyDigit = true;

            if (digits == 0 && c == '0')
                exponent -= afterPoint ? 1 : 0;
            else if (digits < maxDigits)
            {
                number[digits++] = c;
                exponent -= afterPoint ? 1 : 0;
            }
            else if (! afterPoint)
                ++exponent;
        }
        else if (c == '.' && ! afterPoint)
            afterPoint = true;
        else
            break;
    }

    if (! anyDigit)
        return 0.0;

    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E'))
    {
        auto exponentText = text.substr (pos + 1);
        bool negativeExponent = false;

        if (! exponentText.empty() && (exponentText.front() == '-' || exponentText.front() == '+'))
        {
            negativeExponent = exponentText.front() == '-';
            exponentText.remove_prefix (1);
        }

        // Far beyond any double's exponent, and far from overflowing: a longer run means the same.
        constexpr long long exponentLimit = 1'000'000'000;
        long long written = 0;

        for (size_t i = 0; i < exponentText.size() && isDigit (exponentText[i]); ++i)
            written = std::min (written * 10 + (exponentText[i] - '0'), exponentLimit);

        exponent += negativeExponent ? -written : written;
    }

    const auto zero = negative ? -0.0 : 0.0;

    if (digits == 0)
        return zero;

    // Beyond these orders of magnitude the C library answers only infinity, or zero (below the smallest
    // subnormal); inside them the exponent has at most three digits.
    constexpr long long largestMagnitude = std::numeric_limits<double>::max_exponent10 + 1;
    constexpr long long smallestMagnitude = std::numeric_limits<double>::min_exponent10 - 40;
    const auto magnitude = static_cast<long long> (digits) - 1 + exponent;

    if (magnitude > largestMagnitude)
        return negative ? -infinity : infinity;

    if (magnitude < smallestMagnitude)
        return zero;

    // digits, 'e', a sign and at most three digits of exponent.
    auto* end = number.data() + digits;
    *end++ = 'e';

    if (exponent < 0)
        *end++ = '-';

    auto remaining = static_cast<int> (exponent < 0 ? -exponent : exponent);

    for (int divisor = 100; divisor > 0; divisor /= 10)
    {
        *end++ = static_cast<char> ('0' + remaining / divisor);
        remaining %= divisor;
    }

    const auto value = std::strtod (number.data(), nullptr);
    return negative ? -value : value;
}

int readStoredInteger (std::string_view text) noexcept
{
    constexpr long long largest = std::numeric_limits<int>::max();
    constexpr long long smallest = std::numeric_limits<int>::min();

    text = withoutLeadingSpace (text);
    const bool negative = ! text.empty() && text.front() == '-';

    if (! text.empty() && (text.front() == '-' || text.front() == '+'))
        text.remove_prefix (1);

    long long value = 0;

    for (size_t i = 0; i < text.size() && isDigit (text[i]); ++i)
        value = std::min (value * 10 + (text[i] - '0'), largest + 1);

    return static_cast<int> (std::clamp (negative ? -value : value, smallest, largest));
}

bool readStoredSwitch (std::string_view text) noexcept
{
    if (readStoredInteger (text) != 0)
        return true;

    auto word = withoutLeadingSpace (text);

    while (! word.empty() && isAsciiSpace (word.back()))
        word.remove_suffix (1);

    return (word.size() == 4 && startsWithWord (word, "true")) ||
           (word.size() == 3 && startsWithWord (word, "yes"));
}

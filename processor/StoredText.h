#pragma once

#include <cstddef>
#include <string_view>

// Text that a host or the user stored (a saved state, the settings file) is outside input. JUCE's XML
// parser has faults of its own (an endless loop on a processing instruction followed by text, unbounded
// recursion through a self-referencing entity or deep nesting, reads past the end of a truncated UTF-8
// sequence or character reference), and its number readers overflow a signed int on long digit runs.
// So stored XML is checked before the parser sees it, and every number NOLU uses is read here.

// The most text a stored document may hold. A saved state is under 300 bytes, the settings file under
// 100: this leaves ample room for what a restore adopts and writes back.
inline constexpr std::size_t maxStoredXmlBytes = 64 * 1024;

// True when the text is an XML document that JUCE's parser reads safely and that NOLU or JUCE could
// have written: at most maxStoredXmlBytes of strictly valid UTF-8 holding an optional leading XML
// declaration and one element tree at most 32 levels deep, with no attribute twice on one element and
// none in JUCE's binary form (a name starting "base64:", whose value states the size to allocate), only
// the five predefined entity references and character references to Unicode scalar values, and no DTD
// or other processing instruction. Linear in the text's length. Any thread.
bool isReadableXmlText (std::string_view text);

// The number at the start of a stored text, as JUCE reads one: after leading whitespace an optional
// sign, then "nan", "inf", or digits with at most one point and an optional exponent; 0 when the text
// starts with no number. A number beyond a double's range reads as an infinity or zero. Bounded work and
// no overflow for any text, and independent of the process's locale. Any thread.
double readStoredNumber (std::string_view text) noexcept;

// The integer at the start of a stored text, as JUCE reads one (leading whitespace, an optional sign,
// digits; 0 when there are none), limited to the range of an int instead of overflowing. Any thread.
int readStoredInteger (std::string_view text) noexcept;

// A stored switch, as JUCE reads one from text: on when its integer is not 0, or when the trimmed text
// is "true" or "yes" in any case. Any thread.
bool readStoredSwitch (std::string_view text) noexcept;

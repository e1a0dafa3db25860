/*
 * Checks that readStoredNumber, readStoredInteger and readStoredSwitch read stored text the way
 * juce::String::getDoubleValue, juce::String::getIntValue and juce::var's bool conversion do,
 * comparing each text in a table against the framework's own reading. Where the framework's reader
 * would overflow (very long digit runs or huge exponents), the tests expect the value the text
 * stands for instead: infinity, a signed zero, or the nearest int limit. Numbers are compared by
 * their bits, so a sign on zero counts.
 */
#include "processor/StoredText.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace
{
std::string_view view (const std::string& text) noexcept { return text; }

// Equal as stored numbers: the same bits, or both NaN.
bool sameNumber (double a, double b) noexcept
{
    // memcmp is used rather than == because == treats 0.0 and -0.0 as equal. The NaN test comes
    // first because NaN never equals itself under ==, and two NaNs can differ in sign or payload
    // bits.
    return (std::isnan (a) && std::isnan (b)) || std::memcmp (&a, &b, sizeof (double)) == 0;
}
}

// Every number the framework reads without overflowing reads the same here: the texts it writes, and
// whatever else a hand-edited or older document may hold.
TEST (StoredNumbers, ReadAsTheFrameworkReadsWellFormedOnes)
{
    const std::string texts[] = {
        "0",
        "0.0",
        "-0.0",
        "2.5",
        "-4.0",
        "0.1",
        "-0.4166666567325592",
        "0.10000000149011612",
        "3.141592653589793238462643383279",
        "123456789012345678901234567890",
        "1e3",
        "25e-1",
        "0.0000025E+6",
        "1.7976931348623157e308",
        "2.2250738585072014e-308",
        "1e308",
        "1e-300",
        " \t+7",
        ".5",
        "5.",
        ".",
        "-",
        "1e",
        "1e+",
        "2.5ms",
        "1.2.3",
        "0x10",
        "x",
        "",
        "nan",
        "-NaN",
        "inf",
        "-Infinity",
        "infinite",
        "1E5",
    };

    // Each text is read twice, once here and once by juce::String, and the failure message prints
    // both readings next to the text.
    for (const auto& text : texts)
        EXPECT_TRUE (sameNumber (readStoredNumber (view (text)), juce::String (text).getDoubleValue()))
            << '"' << text << "\": " << readStoredNumber (view (text)) << " against "
            << juce::String (text).getDoubleValue();
}

// Texts on which the framework's reader overflows a signed int read as the number they stand for.
TEST (StoredNumbers, LongDigitRunsAndExponentsReadAsTheirValue)
{
    constexpr auto infinity = std::numeric_limits<double>::infinity();
    // 5000 nines stand for about 10^5000, far past the largest double (about 1.8e308), so they
    // read as infinity.
    const std::string manyDigits (5000, '9');
    const std::string manyZeros (5000, '0');

    // Worked cases: "0." plus 5000 zeros plus "25e5001" is 2.5 × 10^-5001 × 10^5001 = 2.5.
    // manyDigits + "e-5000" is 0.999… with 5000 nines, which rounds to 1.0. "-5e-9999999999"
    // underflows but keeps its sign as -0.0.
    const struct
    {
        std::string text;
        double value;
    } cases[] = {
        { "1e9999999999", infinity },
        { "-1e99999999999999999999999", -infinity },
        { "1e-9999999999", 0.0 },
        { "-5e-9999999999", -0.0 },
        { manyDigits, infinity },
        { "-" + manyDigits, -infinity },
        { "0." + manyZeros + "1", 0.0 },
        { manyDigits + "e-5000", 1.0 },
        { "2.5" + manyZeros, 2.5 },
        { manyZeros + "2.5", 2.5 },
        { "0." + manyZeros + "25e5001", 2.5 },
        // The framework reads a subnormal as 0.
        { "4.9e-324", std::numeric_limits<double>::denorm_min() },
        { "1" + manyZeros + "e-5000", 1.0 },
    };

    // The message prints only the first 40 characters, since some texts are 5000 characters long.
    for (const auto& c : cases)
        EXPECT_TRUE (sameNumber (readStoredNumber (view (c.text)), c.value))
            << c.text.substr (0, 40) << "...: " << readStoredNumber (view (c.text)) << " against " << c.value;
}

TEST (StoredIntegers, ReadAsTheFrameworkReadsThemUpToTheLimitsOfAnInt)
{
    // All of these lie within an int, so juce::String::getIntValue serves as the reference.
    for (const std::string text : { "0",
                                    "2",
                                    "-1",
                                    " 7",
                                    "\n-12",
                                    "12abc",
                                    "",
                                    "x",
                                    "+1",
                                    "+-1",
                                    "- 1",
                                    "2.9",
                                    "-0",
                                    "2147483647",
                                    "-2147483647" })
        EXPECT_EQ (readStoredInteger (view (text)), juce::String (text).getIntValue()) << '"' << text << '"';

    const std::string manyDigits (5000, '9');
    // 2147483648 is one past INT_MAX; the expected result is clamped to INT_MAX rather than
    // wrapped to a negative number.
    EXPECT_EQ (readStoredInteger ("2147483648"), std::numeric_limits<int>::max());
    // 4294967296 is 2^32, whose low 32 bits are zero, so a reading that wraps would give 0 instead
    // of INT_MAX.
    EXPECT_EQ (readStoredInteger ("4294967296"), std::numeric_limits<int>::max());
    EXPECT_EQ (readStoredInteger (view (manyDigits)), std::numeric_limits<int>::max());
    // This is exactly INT_MIN, so it is representable and must read back unchanged.
    EXPECT_EQ (readStoredInteger ("-2147483648"), std::numeric_limits<int>::min());
    EXPECT_EQ (readStoredInteger (view ("-" + manyDigits)), std::numeric_limits<int>::min());
}

TEST (StoredSwitches, ReadAsTheFrameworkReadsThem)
{
    // The reference wraps each text in a juce::var holding a string and converts it to bool, which
    // is the framework's switch reading.
    for (const std::string text : { "1",
                                    "0",
                                    "",
                                    "yes",
                                    "YES",
                                    " Yes ",
                                    "true",
                                    "TRUE\t",
                                    "no",
                                    "false",
                                    "2",
                                    "-1",
                                    "yess",
                                    "y",
                                    "tru",
                                    "0yes",
                                    "1.5",
                                    "0.5" })
        EXPECT_EQ (readStoredSwitch (view (text)), juce::var (juce::String (text)).operator bool())
            << '"' << text << '"';

    EXPECT_TRUE (readStoredSwitch (std::string (5000, '9')));
    // 2^32 truncated to 32 bits would be zero, which would read as false; the stored text is
    // nonzero, so it must read as true.
    EXPECT_TRUE (readStoredSwitch ("4294967296"));
}

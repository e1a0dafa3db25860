/*
 * Checks nolu::Fft, whose size is 2 to the power of its order, against known transform pairs. It
 * covers the bit-reversal and twiddle tables, an unscaled forward kernel with a negative exponent,
 * an inverse that undoes the forward at orders 12 to 15, and a real result from a
 * conjugate-symmetric spectrum. Each check transforms a buffer in place and compares it with
 * expectNear.
 */
#include "engine/Fft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <vector>

namespace
{
using Buffer = std::vector<std::complex<double>>;

constexpr double twoPi = 2.0 * std::numbers::pi;

// The tolerance is absolute and applies to the real and imaginary parts separately; the size
// assertion returns before any out-of-range index.
void expectNear (const Buffer& actual, const Buffer& expected, double tolerance)
{
    ASSERT_EQ (actual.size(), expected.size());

    for (std::size_t i = 0; i < actual.size(); ++i)
    {
        EXPECT_NEAR (actual[i].real(), expected[i].real(), tolerance) << "index " << i;
        EXPECT_NEAR (actual[i].imag(), expected[i].imag(), tolerance) << "index " << i;
    }
}
} // namespace

TEST (Fft, OrderZeroIsTheIdentity)
{
    // Order 0 is one point, so both transforms must leave the value exactly as it was.
    const nolu::Fft fft (0);
    EXPECT_EQ (fft.size, 1);
    EXPECT_EQ (fft.bitReverse, std::vector<int> { 0 });
    EXPECT_TRUE (fft.twiddles.empty());

    std::complex<double> value { 3.5, -2.0 };
    fft.forward (&value);
    EXPECT_EQ (value, std::complex<double> (3.5, -2.0));
    fft.inverse (&value);
    EXPECT_EQ (value, std::complex<double> (3.5, -2.0));
}

TEST (Fft, TablesReverseBitsAndHoldTheForwardKernel)
{
    const nolu::Fft fft (3);
    // For 8 points, index 1 (001) maps to 4 (100) and index 3 (011) maps to 6 (110).
    EXPECT_EQ (fft.bitReverse, (std::vector<int> { 0, 4, 2, 6, 1, 5, 3, 7 }));
    // The table is half the size, 4 entries, and only entry 2 is checked.
    ASSERT_EQ (fft.twiddles.size(), 4u);
    EXPECT_NEAR (fft.twiddles[2].real(), 0.0, 1e-15);
    EXPECT_NEAR (fft.twiddles[2].imag(), -1.0, 1e-15); // exp(-i pi / 2)
}

TEST (Fft, ImpulseAndConstantAreEachOthersTransform)
{
    constexpr int n = 64;
    const nolu::Fft fft (6);

    Buffer impulse (n);
    impulse[0] = 1.0;
    fft.forward (impulse.data());
    // An impulse gives all ones and all ones give 64 in bin 0, so the forward applies no 1/n
    // scaling.
    expectNear (impulse, Buffer (n, 1.0), 1e-12);

    Buffer ones (n, 1.0);
    fft.forward (ones.data());
    Buffer expected (n);
    expected[0] = n;
    expectNear (ones, expected, 1e-12);
}

// The sign of the forward kernel: a positive-frequency complex exponential lands in bin m only.
TEST (Fft, ForwardKernelHasANegativeExponent)
{
    constexpr int n = 256;
    constexpr int m = 5;
    const nolu::Fft fft (8);

    Buffer tone (n);
    Buffer cosine (n);

    for (int t = 0; t < n; ++t)
    {
        tone[static_cast<std::size_t> (t)] = std::polar (1.0, twoPi * m * t / n);
        cosine[static_cast<std::size_t> (t)] = std::cos (twoPi * m * t / n);
    }

    fft.forward (tone.data());
    Buffer expectedTone (n);
    expectedTone[m] = n;
    expectNear (tone, expectedTone, 1e-9);

    fft.forward (cosine.data());
    Buffer expectedCosine (n);
    // A cosine is two half-amplitude exponentials, giving 128 in bin 5 and 128 in bin 251.
    expectedCosine[m] = n / 2.0;
    expectedCosine[n - m] = n / 2.0;
    expectNear (cosine, expectedCosine, 1e-9);
}

class FftRoundTrip : public testing::TestWithParam<int>
{
};

TEST_P (FftRoundTrip, InverseUndoesForward)
{
    const int order = GetParam();
    const nolu::Fft fft (order);
    const auto n = static_cast<std::size_t> (1 << order);

    // The per-order seed keeps each case's input fixed across runs.
    std::mt19937 random (1234u + static_cast<unsigned> (order));
    std::normal_distribution<double> noise;
    Buffer input (n);

    for (auto& value : input)
        value = { noise (random), noise (random) };

    auto data = input;
    fft.forward (data.data());
    fft.inverse (data.data());
    // Because the forward is unscaled, passing here means the inverse carries the 1/n.
    expectNear (data, input, 1e-12);
}

// The lengths the aligner uses.
INSTANTIATE_TEST_SUITE_P (AlignerLengths, FftRoundTrip, testing::Values (12, 13, 14, 15));

TEST (Fft, InverseOfAConjugateSymmetricSpectrumIsReal)
{
    constexpr std::size_t n = 1024;
    const nolu::Fft fft (10);

    std::mt19937 random (99u);
    std::normal_distribution<double> noise;
    Buffer spectrum (n);
    // Bins 0 and n/2 are their own mirrors, so they must be real for the symmetry to hold.
    spectrum[0] = noise (random);
    spectrum[n / 2] = noise (random);

    for (std::size_t k = 1; k < n / 2; ++k)
    {
        spectrum[k] = { noise (random), noise (random) };
        spectrum[n - k] = std::conj (spectrum[k]);
    }

    fft.inverse (spectrum.data());

    for (const auto& value : spectrum)
        EXPECT_NEAR (value.imag(), 0.0, 1e-15);
}

/*
 * Builds two tables once in the constructor: a bit-reversal permutation and the first half of the
 * roots of unity exp(-2 pi i k / n). run() uses both for an in-place transform: it first reorders
 * the data by bit reversal, then runs log2 n butterfly stages. inverse() runs the same transform
 * with conjugated twiddles and then divides by n.
 */
#include "engine/Fft.h"

#include <utility>

namespace nolu
{
Fft::Fft (int order)
    : size (1 << order)
    , bitReverse (static_cast<std::size_t> (size))
    , twiddles (static_cast<std::size_t> (size / 2))
{
    for (int i = 0; i < size; ++i)
    {
        int reversed = 0;

        for (int b = 0; b < order; ++b)
            if ((i >> b) & 1)
                reversed |= 1 << (order - 1 - b);

        bitReverse[static_cast<std::size_t> (i)] = reversed;
    }

    // Only n / 2 roots are stored, because every stage indexes the table with k * step < n / 2.
    for (int k = 0; k < size / 2; ++k)
    {
        const double theta = (k * -6.283185307179586) / size;
        twiddles[static_cast<std::size_t> (k)] = std::polar (1.0, theta);
    }
}

void Fft::run (std::complex<double>* data, bool inverse) const noexcept
{
    const int n = size;

    if (n < 1)
        return;

    for (int i = 0; i < n; ++i)
    {
        const int j = bitReverse[static_cast<std::size_t> (i)];

        // Swapping only when i < j moves each pair exactly once; a second swap would undo the
        // first.
        if (i < j)
            std::swap (data[i], data[j]);
    }

    // A one-point transform is its own result, and with size 1 the twiddle table is empty.
    if (n < 2)
        return;

    for (int len = 2; len <= n; len <<= 1)
    {
        const int half = len / 2;
        // With stride n / len, the table entry at k * step equals exp(-2 pi i k / len). For
        // example, with n = 8 and len = 4, step is 2, so k = 1 reads twiddles[2] = exp(-i pi / 2).
        const int step = n / len;

        for (int start = 0; start < n; start += len)
        {
            for (int k = 0; k < half; ++k)
            {
                auto w = twiddles[static_cast<std::size_t> (k * step)];

                if (inverse)
                    w = std::conj (w);

                const auto t = data[start + half + k] * w;
                const auto u = data[start + k];
                data[start + k] = u + t;
                data[start + half + k] = u - t;
            }
        }
    }
}

void Fft::forward (std::complex<double>* data) const noexcept { run (data, false); }

void Fft::inverse (std::complex<double>* data) const noexcept
{
    run (data, true);

    const double scale = 1.0 / size;

    for (int i = 0; i < size; ++i)
        data[i] = { data[i].real() * scale, data[i].imag() * scale };
}
}

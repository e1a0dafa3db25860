#pragma once

#include <complex>
#include <vector>

namespace nolu
{
// In-place iterative radix-2 FFT (decimation in time, Cooley-Tukey) of a fixed power-of-two length.
// The tables are built once by the constructor; the transforms allocate nothing and are const, so
// one instance may serve several threads that pass different buffers.
class Fft
{
public:
    // order 0 ... 30; the transform length is 1 << order. Allocates.
    explicit Fft (int order);

    // Transforms size values at data in place, unscaled; inverse uses the conjugated twiddles.
    void run (std::complex<double>* data, bool inverse) const noexcept;

    // X[k] = sum over t of x[t] exp(-i 2 pi k t / n), unscaled.
    void forward (std::complex<double>* data) const noexcept;

    // The inverse transform scaled by 1 / n, so that inverse (forward (x)) gives x back.
    void inverse (std::complex<double>* data) const noexcept;

    int size = 1;
    std::vector<int> bitReverse;
    std::vector<std::complex<double>> twiddles;
};
}

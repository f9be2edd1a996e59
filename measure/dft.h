// Real discrete Fourier transforms through FFTW.
#pragma once

#include <complex>
#include <cstddef>
#include <span>
#include <vector>

namespace measure {

// X[k] = Σ x[n]·e^(−2πi·k·n/N) for k = 0 … N/2.
std::vector<std::complex<double>> realDft(std::span<const double> samples);

// The inverse of realDft, scaled by 1/N: the N real samples whose transform
// is the given half spectrum (N/2 + 1 bins).
std::vector<double> inverseRealDft(std::span<const std::complex<double>> bins, std::size_t size);

}  // namespace measure

#include "measure/test_signals.h"

#include <cmath>
#include <complex>
#include <numbers>

#include "measure/dft.h"

namespace measure {

std::size_t analysisFrameSize(double rate) {
  std::size_t size = 1;
  while (static_cast<double>(size) < rate) size *= 2;
  return size;
}

std::size_t oddBinNear(double hz, std::size_t frameSize, double rate) {
  const double exact = hz * static_cast<double>(frameSize) / rate;
  const auto below = static_cast<std::size_t>(std::floor(exact));
  const std::size_t odd = below % 2 == 1 ? below : below + 1;
  // The two odd candidates around exact: odd and odd − 2, or odd and odd + 2.
  const std::size_t other = static_cast<double>(odd) > exact && odd >= 2 ? odd - 2 : odd + 2;
  const std::size_t best =
      std::fabs(static_cast<double>(odd) - exact) <= std::fabs(static_cast<double>(other) - exact)
          ? odd
          : other;
  return best < frameSize / 2 ? best : frameSize / 2 - 1;
}

double dbToAmplitude(double db) { return std::pow(10.0, db / 20.0); }

double amplitudeToDb(double amplitude) {
  return amplitude > 1e-20 ? 20.0 * std::log10(amplitude) : -400.0;
}

std::vector<float> binSine(double amplitude, std::size_t bin, std::size_t frameSize,
                           std::size_t length) {
  std::vector<float> x(length);
  for (std::size_t n = 0; n < length; ++n) {
    const std::size_t step = (bin * (n % frameSize)) % frameSize;
    const double phase =
        2.0 * std::numbers::pi * static_cast<double>(step) / static_cast<double>(frameSize);
    x[n] = static_cast<float>(amplitude * std::sin(phase));
  }
  return x;
}

std::vector<float> multitonePeriod(const std::vector<std::size_t>& bins, std::size_t frameSize,
                                   double rms) {
  const double lines = static_cast<double>(bins.size());
  // Each line's amplitude a gives the sum an RMS of a·sqrt(lines / 2).
  const double amplitude = rms * std::sqrt(2.0 / lines);
  std::vector<std::complex<double>> spectrum(frameSize / 2 + 1);
  for (std::size_t m = 0; m < bins.size(); ++m) {
    const double i = static_cast<double>(m + 1);
    const double phase = -std::numbers::pi * i * (i - 1.0) / lines;
    // The inverse transform gives 2·|X|·cos for a bin X of the half spectrum,
    // after its 1/N scaling: X = amplitude · N / 2.
    spectrum[bins[m]] = std::polar(amplitude * static_cast<double>(frameSize) / 2.0, phase);
  }
  const std::vector<double> period = inverseRealDft(spectrum, frameSize);
  return std::vector<float>(period.begin(), period.end());
}

}  // namespace measure

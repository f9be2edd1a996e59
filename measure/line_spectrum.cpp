#include "measure/line_spectrum.h"

#include <algorithm>
#include <cmath>
#include <complex>

#include "measure/dft.h"
#include "measure/window.h"

namespace measure {

LineSpectrum::LineSpectrum(std::span<const double> samples, double rate)
    : frameSize_(samples.size()), rate_(rate), windowSum_(0.0), windowSquareSum_(0.0) {
  const std::vector<double> window = blackmanHarris7(frameSize_);
  std::vector<double> windowed(frameSize_);
  for (std::size_t n = 0; n < frameSize_; ++n) {
    windowed[n] = samples[n] * window[n];
    windowSum_ += window[n];
    windowSquareSum_ += window[n] * window[n];
  }
  const std::vector<std::complex<double>> x = realDft(windowed);
  power_.resize(x.size());
  std::transform(x.begin(), x.end(), power_.begin(),
                 [](const std::complex<double>& c) { return std::norm(c); });
}

double LineSpectrum::amplitude(std::size_t bin) const {
  if (bin >= power_.size()) return 0.0;
  // A sine of amplitude A centred on bin k shows |X[k]| = A/2 · Σw (A · Σw at
  // DC and at Nyquist, where the two halves of its spectrum meet).
  const bool edge = bin == 0 || bin + 1 == power_.size();
  return (edge ? 1.0 : 2.0) * std::sqrt(power_[bin]) / windowSum_;
}

double LineSpectrum::lineAmplitude(std::size_t bin) const {
  const std::size_t first = bin > kLineHalfWidth ? bin - kLineHalfWidth : 0;
  const std::size_t last = std::min(bin + kLineHalfWidth, power_.size() - 1);
  // A sine of amplitude A puts (A/2)² · N · Σw² into its bins (Parseval).
  double sum = 0.0;
  for (std::size_t k = first; k <= last; ++k) sum += power_[k];
  return 2.0 * std::sqrt(sum / (static_cast<double>(frameSize_) * windowSquareSum_));
}

double LineSpectrum::rmsInBins(std::size_t first, std::size_t last) const {
  last = std::min(last, power_.size() - 1);
  double sum = 0.0;
  for (std::size_t k = first; k <= last; ++k) sum += power_[k];
  // One-sided spectrum: every bin but DC stands for its mirror image as well.
  return std::sqrt(2.0 * sum / (static_cast<double>(frameSize_) * windowSquareSum_));
}

}  // namespace measure

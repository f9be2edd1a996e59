// The windowed spectrum of one analysis frame, read as the amplitudes of the
// sine lines in it.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace measure {

class LineSpectrum {
 public:
  // Analyses samples (a power-of-two count) taken at rate under the 7-term
  // Blackman–Harris window.
  LineSpectrum(std::span<const double> samples, double rate);

  std::size_t frameSize() const { return frameSize_; }
  std::size_t bins() const { return power_.size(); }  // frameSize / 2 + 1
  double binHz() const { return rate_ / static_cast<double>(frameSize_); }
  double hz(std::size_t bin) const { return static_cast<double>(bin) * binHz(); }

  // The peak amplitude a sine centred on this bin would need to show this
  // much here; for such a sine it is exact.
  double amplitude(std::size_t bin) const;
  // The amplitude of the line centred on bin, from the power of every bin it
  // touches: exact for a bin-centred sine, and it keeps the power of a line
  // that slow modulation has spread over its neighbours.
  double lineAmplitude(std::size_t bin) const;
  // The RMS of everything in the bins first … last, as a sine-free signal
  // would show it (window power accounted for).
  double rmsInBins(std::size_t first, std::size_t last) const;

 private:
  std::size_t frameSize_;
  double rate_;
  double windowSum_;           // Σ w: the gain of a bin-centred line
  double windowSquareSum_;     // Σ w²: the gain for power spread over bins
  std::vector<double> power_;  // |X[k]|²
};

}  // namespace measure

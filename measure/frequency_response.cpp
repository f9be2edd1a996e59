#include "measure/frequency_response.h"

#include <algorithm>
#include <cmath>
#include <complex>

#include "measure/dft.h"
#include "measure/test_signals.h"

namespace measure {
namespace {

constexpr double kLowHz = 20.0;
constexpr double kHighFraction = 0.45;
constexpr double kPointsPerOctave = 6.0;

// Odd bins only: a second-order product of two odd lines lands on an even bin,
// so mild even-order distortion leaves the measured lines alone.
std::vector<std::size_t> excitedBins(std::size_t frameSize, double rate, double lowHz,
                                     double highHz) {
  const double binHz = rate / static_cast<double>(frameSize);
  // Reach a little beyond both ends so the outer points have lines around them.
  const double first = lowHz / std::pow(2.0, 1.0 / kPointsPerOctave) / binHz;
  const double last =
      std::min(highHz * std::pow(2.0, 1.0 / (2.0 * kPointsPerOctave)), 0.49 * rate) / binHz;
  std::vector<std::size_t> bins;
  for (auto k = static_cast<std::size_t>(std::ceil(first)) | 1u; static_cast<double>(k) <= last;
       k += 2) {
    bins.push_back(k);
  }
  return bins;
}

double gainDbAround(double hz, const std::vector<ResponsePoint>& lines) {
  const double halfBand = std::pow(2.0, 1.0 / (2.0 * kPointsPerOctave));
  double sum = 0.0;
  int count = 0;
  for (const ResponsePoint& line : lines) {
    if (line.hz >= hz / halfBand && line.hz <= hz * halfBand) {
      sum += std::pow(10.0, line.gainDb / 10.0);
      ++count;
    }
  }
  if (count > 0) return 10.0 * std::log10(sum / count);
  const auto nearest =
      std::min_element(lines.begin(), lines.end(), [&](const auto& a, const auto& b) {
        return std::fabs(std::log(a.hz / hz)) < std::fabs(std::log(b.hz / hz));
      });
  return nearest->gainDb;
}

}  // namespace

FrequencyResponse measureFrequencyResponse(PluginProbe& probe, double levelDbfs) {
  const double rate = probe.rate();
  const std::size_t n = analysisFrameSize(rate);
  FrequencyResponse result;
  result.levelDbfs = levelDbfs;
  result.lowHz = kLowHz;
  result.highHz = kHighFraction * rate;

  const std::vector<std::size_t> bins = excitedBins(n, rate, result.lowHz, result.highHz);
  result.lines = bins.size();
  const std::vector<float> period =
      multitonePeriod(bins, n, dbToAmplitude(levelDbfs) / std::sqrt(2.0));

  // Half a period to let the plug-in settle, then one whole period to analyse.
  const std::size_t settle = n / 2;
  std::vector<float> signal(settle + n + kTailFrames);
  for (std::size_t i = 0; i < signal.size(); ++i) signal[i] = period[(i + n - settle) % n];
  const std::vector<double> out = probe.run(signal);

  const std::vector<double> input(period.begin(), period.end());
  const std::vector<std::complex<double>> x = realDft(input);
  const std::vector<std::complex<double>> y =
      realDft(std::span<const double>(out).subspan(settle, n));

  std::vector<std::complex<double>> h(n / 2 + 1);
  const double binHz = rate / static_cast<double>(n);
  for (std::size_t k : bins) {
    h[k] = y[k] / x[k];
    result.lineGains.push_back({static_cast<double>(k) * binHz, 20.0 * std::log10(std::abs(h[k]))});
  }
  for (double hz = result.lowHz; hz <= result.highHz * 1.0001;
       hz *= std::pow(2.0, 1.0 / kPointsPerOctave)) {
    result.points.push_back({hz, gainDbAround(hz, result.lineGains)});
  }
  if (result.points.back().hz < result.highHz * 0.999) {
    result.points.push_back({result.highHz, gainDbAround(result.highHz, result.lineGains)});
  }

  // With odd lines only the impulse response comes back as h(t) − h(t + N/2);
  // its peak within a quarter frame either side of zero is the delay.
  const std::vector<double> impulse = inverseRealDft(h, n);
  std::size_t peak = 0;
  double peakValue = -1.0;
  for (std::size_t i = 0; i < n; ++i) {
    const bool near = i < n / 4 || i >= n - n / 4;
    if (near && std::fabs(impulse[i]) > peakValue) {
      peakValue = std::fabs(impulse[i]);
      peak = i;
    }
  }
  // A parabola through the peak and its neighbours gives the fraction.
  const double before = std::fabs(impulse[(peak + n - 1) % n]);
  const double after = std::fabs(impulse[(peak + 1) % n]);
  const double curvature = before - 2.0 * peakValue + after;
  const double fraction = curvature < 0.0 ? 0.5 * (before - after) / curvature : 0.0;
  const double whole =
      peak < n / 2 ? static_cast<double>(peak) : static_cast<double>(peak) - static_cast<double>(n);
  result.residualDelay = whole + fraction;
  return result;
}

}  // namespace measure

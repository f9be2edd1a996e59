/*
 * Plays a sine through the probe, excludes every bin near DC or near a harmonic below Nyquist, and
 * reports the strongest remaining bin, the orders whose folded image lands on it, and the median
 * remaining bin as a noise floor. foldedBin serves both that check and the list of images for
 * orders 2 to kListedOrders. Every level is in dB relative to the fundamental's line amplitude.
 */
#include "measure/aliasing.h"

#include <algorithm>
#include <cmath>

#include "measure/harmonics.h"
#include "measure/line_spectrum.h"
#include "measure/test_signals.h"
#include "measure/window.h"

namespace measure {
namespace {

constexpr double kLowestHz = 20.0;
// Lines closer than this to a harmonic count as part of it: a line's own bins
// plus room for the next line's, so that a reported line's level never takes
// in a harmonic's power.
constexpr std::size_t kGuardBins = 2 * kLineHalfWidth;

std::size_t distance(std::size_t a, std::size_t b) { return a > b ? a - b : b - a; }

}  // namespace

// Wraps the harmonic modulo the frame, then mirrors anything above Nyquist. With frameSize 8192
// and bin 767, order 6 gives 4602, which is above 4096, so it lands on 3590; order 11 gives 8437,
// which wraps to 245.
std::size_t foldedBin(std::size_t bin, int order, std::size_t frameSize) {
  const std::size_t k = (bin * static_cast<std::size_t>(order)) % frameSize;
  return k <= frameSize / 2 ? k : frameSize - k;
}

AliasAnalysis measureAliasing(PluginProbe& probe, double toneHz, double levelDbfs) {
  std::size_t bin = 0;
  const LineSpectrum spectrum = toneResponse(probe, toneHz, levelDbfs, bin);
  const std::size_t n = spectrum.frameSize();
  const std::size_t bins = spectrum.bins();

  AliasAnalysis result;
  result.toneHz = spectrum.hz(bin);
  result.levelDbfs = levelDbfs;
  result.binHz = spectrum.binHz();
  const double fundamental = spectrum.lineAmplitude(bin);
  const double fundamentalDb = amplitudeToDb(fundamental);

  // Harmonics below Nyquist (the fundamental among them) are not aliases.
  std::vector<bool> excluded(bins, false);
  const auto lowest = static_cast<std::size_t>(std::ceil(kLowestHz / spectrum.binHz()));
  // The low region spans at least kGuardBins + 1 bins, so DC's own line is covered even when 20 Hz
  // falls below one bin; the min keeps the region inside the spectrum.
  for (std::size_t k = 0; k < std::min(std::max(lowest, kGuardBins + 1), bins); ++k)
    excluded[k] = true;
  for (std::size_t harmonic = bin; harmonic < bins; harmonic += bin) {
    const std::size_t first = harmonic > kGuardBins ? harmonic - kGuardBins : 0;
    for (std::size_t k = first; k <= std::min(harmonic + kGuardBins, bins - 1); ++k)
      excluded[k] = true;
  }

  std::size_t strongest = 0;
  // Amplitudes are never negative, so −1 left after the loop means every bin was excluded, leaving
  // no strongest line and no median to take.
  double strongestAmplitude = -1.0;
  std::vector<double> between;
  for (std::size_t k = 0; k < bins; ++k) {
    if (excluded[k]) continue;
    const double a = spectrum.amplitude(k);
    between.push_back(a);
    if (a > strongestAmplitude) {
      strongestAmplitude = a;
      strongest = k;
    }
  }
  if (strongestAmplitude >= 0.0) {
    result.strongestHz = spectrum.hz(strongest);
    result.strongestDb = amplitudeToDb(strongestAmplitude) - fundamentalDb;
    // Folded images of a bin-centred tone land on bins exactly.
    for (int order = 2; order <= kHighestExplainingOrder; ++order) {
      // Orders whose harmonic lies below Nyquist are skipped because their bins were excluded. An
      // image within one bin of the strongest line counts as explaining it.
      if (static_cast<double>(bin) * order < static_cast<double>(n) / 2) continue;
      if (distance(foldedBin(bin, order, n), strongest) <= 1) result.explainedBy.push_back(order);
    }
    std::nth_element(between.begin(),
                     between.begin() + static_cast<std::ptrdiff_t>(between.size() / 2),
                     between.end());
    result.noiseFloorDb = amplitudeToDb(between[between.size() / 2]) - fundamentalDb;
  }

  // Unlike the search above, every order is listed, folded or not, and each is read from its
  // single bin rather than as a line.
  for (int order = 2; order <= kListedOrders; ++order) {
    const std::size_t k = foldedBin(bin, order, n);
    const bool folded = static_cast<double>(bin) * order >= static_cast<double>(n) / 2;
    result.images.push_back(
        {order, spectrum.hz(k), amplitudeToDb(spectrum.amplitude(k)) - fundamentalDb, folded});
  }
  result.spectrumDb = spectrumRelativeDb(spectrum, fundamental);
  return result;
}

}  // namespace measure

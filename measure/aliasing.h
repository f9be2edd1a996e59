// What a sine at a high frequency leaves between its harmonics: the folded
// images of harmonics above Nyquist, and noise.
#pragma once

#include <vector>

#include "measure/plugin_probe.h"

namespace measure {

struct FoldedHarmonic {
  int order;
  double hz;       // where it lands below Nyquist after folding
  double levelDb;  // the bin there, relative to the fundamental (as plotted)
  bool folded;     // true for an image of a harmonic above Nyquist
};

struct AliasAnalysis {
  double toneHz = 0.0;
  double levelDbfs = 0.0;
  // The strongest line that is neither the fundamental, a harmonic below
  // Nyquist, nor within 20 Hz of DC.
  double strongestDb = -400.0;  // its bin relative to the fundamental (as plotted)
  double strongestHz = 0.0;
  // Orders whose folded image lands on that line; empty when none up to
  // kHighestExplainingOrder does (noise or intermodulation).
  std::vector<int> explainedBy;
  double noiseFloorDb = 0.0;           // the median bin between the lines, re the fundamental
  std::vector<FoldedHarmonic> images;  // orders 2 … kListedOrders
  std::vector<double> spectrumDb;      // every bin re the fundamental, for the plot
  double binHz = 0.0;
};

inline constexpr int kListedOrders = 15;
inline constexpr int kHighestExplainingOrder = 50;

AliasAnalysis measureAliasing(PluginProbe& probe, double toneHz = 9000.0, double levelDbfs = -6.0);

// The bin at which harmonic `order` of a tone on bin `bin` lands in a frame
// of frameSize after folding about Nyquist (and DC).
std::size_t foldedBin(std::size_t bin, int order, std::size_t frameSize);

}  // namespace measure

// The harmonic series of a 1 kHz sine and its THD and THD+N.
#pragma once

#include <vector>

#include "measure/line_spectrum.h"
#include "measure/plugin_probe.h"

namespace measure {

struct Harmonic {
  int order;  // 2 … 10
  double hz;
  double levelDb;  // relative to the fundamental; meaningful only below Nyquist
  bool belowNyquist;
};

struct HarmonicAnalysis {
  double toneHz = 0.0;
  double levelDbfs = 0.0;        // the input sine's peak level
  double fundamentalDbfs = 0.0;  // the output fundamental's peak level
  std::vector<Harmonic> harmonics;
  double thdDb = 0.0;   // H2 … H10 below Nyquist, power sum, re the fundamental
  double thdNDb = 0.0;  // everything but the fundamental within the THD+N band
  double bandLowHz = 0.0;
  double bandHighHz = 0.0;
  std::vector<double> spectrumDb;  // every bin re the fundamental, for the plot
  double binHz = 0.0;
};

inline constexpr int kHighestHarmonic = 10;

HarmonicAnalysis measureHarmonics(PluginProbe& probe, double toneHz = 1000.0,
                                  double levelDbfs = -6.0);

// A sine at toneHz (moved to an odd bin) played long enough to settle, and
// the spectrum of one analysis frame of the output: shared with the aliasing
// measurement. bin receives the tone's bin.
LineSpectrum toneResponse(PluginProbe& probe, double toneHz, double levelDbfs, std::size_t& bin);

// Every bin of spectrum in dB relative to reference (a line amplitude).
std::vector<double> spectrumRelativeDb(const LineSpectrum& spectrum, double reference);

}  // namespace measure

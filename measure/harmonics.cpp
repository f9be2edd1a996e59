/*
 * toneResponse runs a bin-centred sine through the probe and analyses one frame after the settling
 * stretch. measureHarmonics reads the fundamental and harmonics 2 to 10 from that frame as line
 * amplitudes. It sums the harmonic powers for THD and takes the band's RMS outside the
 * fundamental's bins for THD+N. spectrumRelativeDb turns a spectrum into plot levels, and the
 * aliasing measurement shares both helpers.
 */
#include "measure/harmonics.h"

#include <algorithm>
#include <cmath>

#include "measure/test_signals.h"
#include "measure/window.h"

namespace measure {

LineSpectrum toneResponse(PluginProbe& probe, double toneHz, double levelDbfs, std::size_t& bin) {
  const double rate = probe.rate();
  const std::size_t n = analysisFrameSize(rate);
  bin = oddBinNear(toneHz, n, rate);
  // A quarter frame lets the plug-in's DC blockers and drive settle.
  const std::size_t settle = n / 4;
  // The run is settle + n + kTailFrames long; only the n frames after the settle are analysed.
  const std::vector<double> y =
      probe.run(binSine(dbToAmplitude(levelDbfs), bin, n, settle + n + kTailFrames));
  return LineSpectrum(std::span<const double>(y).subspan(settle, n), rate);
}

std::vector<double> spectrumRelativeDb(const LineSpectrum& spectrum, double reference) {
  std::vector<double> db(spectrum.bins());
  for (std::size_t k = 0; k < db.size(); ++k) {
    db[k] = amplitudeToDb(spectrum.amplitude(k)) - amplitudeToDb(reference);
  }
  return db;
}

HarmonicAnalysis measureHarmonics(PluginProbe& probe, double toneHz, double levelDbfs) {
  std::size_t bin = 0;
  const LineSpectrum spectrum = toneResponse(probe, toneHz, levelDbfs, bin);
  const double rate = probe.rate();

  HarmonicAnalysis result;
  result.toneHz = spectrum.hz(bin);
  result.levelDbfs = levelDbfs;
  result.binHz = spectrum.binHz();
  const double fundamental = spectrum.lineAmplitude(bin);
  result.fundamentalDbfs = amplitudeToDb(fundamental);

  double harmonicPower = 0.0;
  for (int order = 2; order <= kHighestHarmonic; ++order) {
    const std::size_t k = bin * static_cast<std::size_t>(order);
    // A harmonic counts as below Nyquist only if its whole line, kLineHalfWidth bins either side,
    // fits in the spectrum. Other harmonics keep −400 and add no power.
    Harmonic h{order, spectrum.hz(k), -400.0, k + kLineHalfWidth < spectrum.bins()};
    if (h.belowNyquist) {
      const double a = spectrum.lineAmplitude(k);
      h.levelDb = amplitudeToDb(a) - result.fundamentalDbfs;
      harmonicPower += a * a;
    }
    result.harmonics.push_back(h);
  }
  // The 1e-60 floor keeps the logarithm finite when harmonicPower is zero.
  result.thdDb = 10.0 * std::log10(std::max(harmonicPower, 1e-60) / (fundamental * fundamental));

  // THD+N over the audio band, the fundamental's own bins left out.
  result.bandLowHz = 20.0;
  // At 44.1 kHz the 0.45 × rate cap is lower, giving 19845 Hz.
  result.bandHighHz = std::min(20000.0, 0.45 * rate);
  const auto first = static_cast<std::size_t>(std::ceil(result.bandLowHz / spectrum.binHz()));
  const auto last = static_cast<std::size_t>(std::floor(result.bandHighHz / spectrum.binHz()));
  const double below = spectrum.rmsInBins(first, bin - kLineHalfWidth - 1);
  const double above = spectrum.rmsInBins(bin + kLineHalfWidth + 1, last);
  const double rest = below * below + above * above;
  // The fundamental's RMS is its amplitude over √2.
  result.thdNDb = 10.0 * std::log10(std::max(rest, 1e-60) / (0.5 * fundamental * fundamental));

  result.spectrumDb = spectrumRelativeDb(spectrum, fundamental);
  return result;
}

}  // namespace measure

/*
 * Turns a Measurements record into plain text. printReport writes the conditions, random sources,
 * the four measurements and, when measured, the CPU cost to a stream. conditionsLine, cpuLine,
 * randomSourcesLine and explanation build single lines, some of which the plot captions reuse.
 * cpuLine and randomSourcesLine return an empty string when there is nothing to say, and callers
 * test for that.
 */
#include "measure/report.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "measure/test_signals.h"

namespace measure {
namespace {

// The format attribute lets the compiler check each pattern against its arguments; output is cut
// at 511 characters.
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* pattern, ...) {
  char text[512];
  va_list args;
  va_start(args, pattern);
  std::vsnprintf(text, sizeof text, pattern, args);
  va_end(args);
  return text;
}

// Decibels to a percentage of amplitude: -40 dB is 1 %, -60 dB is 0.1 %.
double percent(double db) { return 100.0 * std::pow(10.0, db / 20.0); }

void printResponse(const FrequencyResponse& r, std::ostream& out) {
  out << format("\nFrequency response: multitone of %zu lines, the RMS of a %.1f dBFS sine\n",
                r.lines, r.levelDbfs);
  out << "        Hz   gain dB\n";
  for (const ResponsePoint& p : r.points) out << format("%10.1f  %+8.3f\n", p.hz, p.gainDb);
  out << format("impulse peak after latency compensation: %+.1f samples\n", r.residualDelay);
}

void printTransfer(const TransferCurve& t, std::ostream& out) {
  out << format("\nTransfer curve: %.1f Hz sine\n", t.toneHz);
  out << "  in dBFS  out dBFS   gain dB  peak out dBFS\n";
  for (const LevelPoint& p : t.levels) {
    out << format("  %+7.1f  %+8.2f  %+8.2f  %+13.2f\n", p.inDbfs, p.outDbfs, p.outDbfs - p.inDbfs,
                  p.peakOutDbfs);
  }
  const StaticCurve& s = t.staticCurve;
  const double levelDb = amplitudeToDb(s.amplitude);
  // When the static curve is not memoryless, only the loop width is printed, as a percentage, and
  // no table follows.
  if (!s.memoryless) {
    out << format(
        "static curve: none; over one period at %+.1f dBFS the rising and falling\n"
        "halves lie %.1f %% of the swings apart, so the output depends on more\n"
        "than the instantaneous input (delay, filters, envelopes)\n",
        levelDb, 100.0 * s.hysteresis);
    return;
  }
  out << format(
      "static curve: one period at %+.1f dBFS, instantaneous output against input\n"
      "(outputs paired with inputs %+.2f samples away, the fundamental's lag;\n"
      "rising and falling halves within %.2f %% of the swings)\n",
      levelDb, s.alignment, 100.0 * s.hysteresis);
  out << "        in        out\n";
  // Every eighth point keeps the table short.
  for (std::size_t i = 0; i < s.points.size(); i += 8) {
    out << format("  %+8.4f  %+9.4f\n", s.points[i].in, s.points[i].out);
  }
}

void printHarmonics(const HarmonicAnalysis& h, std::ostream& out) {
  out << format("\nHarmonics: %.1f Hz sine at %.1f dBFS, fundamental out at %+.2f dBFS\n", h.toneHz,
                h.levelDbfs, h.fundamentalDbfs);
  out << " order        Hz  dB re fundamental\n";
  for (const Harmonic& x : h.harmonics) {
    // Harmonics above Nyquist keep their row, without a level.
    if (x.belowNyquist) {
      out << format("   H%-2d  %8.1f  %+9.2f\n", x.order, x.hz, x.levelDb);
    } else {
      out << format("   H%-2d  %8.1f  above Nyquist\n", x.order, x.hz);
    }
  }
  out << format("THD (H2 to H%d): %.2f dB (%.4g %%)\n", kHighestHarmonic, h.thdDb,
                percent(h.thdDb));
  out << format("THD+N (%.0f Hz to %.0f Hz): %.2f dB (%.4g %%)\n", h.bandLowHz, h.bandHighHz,
                h.thdNDb, percent(h.thdNDb));
}

void printAliasing(const std::vector<AliasAnalysis>& aliasing, std::ostream& out) {
  // Nothing is printed when no aliasing tone was measured.
  if (aliasing.empty()) return;
  // The heading gives the first tone's level for all of them.
  out << format("\nAliasing: sines at %.1f dBFS; every line that is not a harmonic below Nyquist\n",
                aliasing.front().levelDbfs);
  out << "  tone Hz  strongest dB     at Hz  floor dB  explained by\n";
  for (const AliasAnalysis& a : aliasing) {
    out << format("  %7.1f  %+12.2f  %8.1f  %+8.1f  %s\n", a.toneHz, a.strongestDb, a.strongestHz,
                  a.noiseFloorDb, explanation(a).c_str());
  }
  out << "(dB re the fundamental; floor: the median bin between the lines)\n";
  // A second pass lists every harmonic of each tone and where it lands, marked alias when it
  // folded.
  for (const AliasAnalysis& a : aliasing) {
    out << format("harmonics of the %.1f Hz tone and where they land:\n", a.toneHz);
    out << " order   from Hz   lands at Hz  dB re fund\n";
    for (const FoldedHarmonic& f : a.images) {
      out << format("   H%-2d  %8.1f  %12.1f  %+10.2f  %s\n", f.order, a.toneHz * f.order, f.hz,
                    f.levelDb, f.folded ? "alias" : "harmonic");
    }
  }
}

}  // namespace

// Example: product P, vendor V, 48000 Hz offline, latency 64 and settings A=1 B=2 give "P (V),
// 48000 Hz, offline process level, latency 64 samples compensated, settings: A=1 B=2"; with no
// settings it reads "defaults".
std::string conditionsLine(const Conditions& c) {
  std::string line = c.product;
  if (!c.vendor.empty()) line += " (" + c.vendor + ")";
  line += format(", %.0f Hz, %s process level", c.rate, c.offline ? "offline" : "real-time");
  line += format(", latency %d samples compensated", c.latency);
  line += ", settings: ";
  if (c.settings.empty()) line += "defaults";
  for (std::size_t i = 0; i < c.settings.size(); ++i) line += (i ? " " : "") + c.settings[i];
  if (!c.audioMapping.empty()) line += "; " + c.audioMapping;
  return line;
}

std::string cpuLine(const CpuCost& cpu) {
  // Empty when no segments were timed; msPerSecond / 10 is the share of real time, 10 ms per
  // second reading 1 %.
  if (cpu.segments == 0) return {};
  return format(
      "%.3f ms of CPU per second of audio (%.2f %% of real time): the plug-in's thread CPU "
      "time in its process calls, median of %d segments of %.2f s, blocks of %d at %.0f Hz",
      cpu.msPerSecond, cpu.msPerSecond / 10.0, cpu.segments, cpu.segmentSeconds, cpu.blockSize,
      cpu.rate);
}

std::string randomSourcesLine(const Conditions& c) {
  // Empty with no random source; callers put "Random sources " before it.
  if (c.randomSources.empty()) return {};
  std::string names;
  for (std::size_t i = 0; i < c.randomSources.size(); ++i) {
    names += format("%s%s %g", i ? ", " : "", c.randomSources[i].name.c_str(),
                    static_cast<double>(c.randomSources[i].value));
  }
  return "on: " + names +
         "; their noise and drift are part of every figure (--set NAME=0 turns one off)";
}

std::string explanation(const AliasAnalysis& a) {
  // A strongest level at or below -400 dB means no line was found at all.
  if (a.strongestDb <= -400.0) return "no line";
  if (a.explainedBy.empty()) {
    return format("no harmonic up to H%d folds there: noise or intermodulation",
                  kHighestExplainingOrder);
  }
  std::string text;
  // Example: a 9000 Hz tone explained by order 3 reads "H3 (27000.0 Hz folded)"; at 48000 Hz that
  // harmonic folds to 21000 Hz.
  for (std::size_t i = 0; i < a.explainedBy.size(); ++i) {
    const int order = a.explainedBy[i];
    text += format("%sH%d (%.1f Hz folded)", i ? ", " : "", order, a.toneHz * order);
  }
  return text;
}

void printReport(const Measurements& m, std::ostream& out) {
  out << "Measured: " << conditionsLine(m.conditions) << "\n";
  // The random-sources line appears only when one is on.
  if (const std::string random = randomSourcesLine(m.conditions); !random.empty()) {
    out << "Random sources " << random << "\n";
  }
  printResponse(m.response, out);
  printTransfer(m.transfer, out);
  printHarmonics(m.harmonics, out);
  printAliasing(m.aliasing, out);
  // CPU cost comes last, and only when cpuLine is not empty.
  if (const std::string cpu = cpuLine(m.cpu); !cpu.empty()) out << "\nCPU cost: " << cpu << "\n";
}

}  // namespace measure

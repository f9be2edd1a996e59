/*
 * Prints two Measurements as a table whose rows each show A, B and B − A: gain at 1 kHz, THD, the
 * strongest alias of every tone both measured, latency, and CPU cost when both have it. Aliasing
 * rows pair tones by exact frequency, so a tone only A measured is left out.
 */
#include "measure/comparison.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace measure {
namespace {

// pattern formats only the two value cells; the difference always gets two signed decimals, and
// snprintf cuts anything longer than its buffer.
std::string row(const char* what, double a, double b, const char* pattern = "%+10.2f") {
  char cells[3][32];
  std::snprintf(cells[0], sizeof cells[0], pattern, a);
  std::snprintf(cells[1], sizeof cells[1], pattern, b);
  std::snprintf(cells[2], sizeof cells[2], "%+10.2f", b - a);
  char line[160];
  std::snprintf(line, sizeof line, "  %-36s %10s  %10s  %10s\n", what, cells[0], cells[1],
                cells[2]);
  return line;
}

const AliasAnalysis* aliasingAt(const Measurements& m, double hz) {
  for (const AliasAnalysis& a : m.aliasing) {
    if (a.toneHz == hz) return &a;
  }
  return nullptr;
}

}  // namespace

// Walks to the first line at or above hz, assuming ascending frequencies, and interpolates in log
// frequency. With lines at 900 Hz, −1 dB and 1100 Hz, −3 dB, hz = 1000 gives t =
// ln(1000/900)/ln(1100/900) ≈ 0.525, so about −2.05 dB. Below the first line, above the last, or
// with fewer than two lines, the result is NaN.
double gainAt(const FrequencyResponse& r, double hz) {
  const auto& lines = r.lineGains;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (lines[i].hz < hz) continue;
    if (lines[i - 1].hz > hz) break;
    const double t = std::log(hz / lines[i - 1].hz) / std::log(lines[i].hz / lines[i - 1].hz);
    return lines[i - 1].gainDb + t * (lines[i].gainDb - lines[i - 1].gainDb);
  }
  return std::numeric_limits<double>::quiet_NaN();
}

// With settings {"a", "b"} the line reads the product followed by ", a b"; with no settings it
// reads the product followed by ", defaults".
std::string contenderLine(const Conditions& c) {
  std::string line = c.product + ", ";
  if (c.settings.empty()) line += "defaults";
  for (std::size_t i = 0; i < c.settings.size(); ++i) line += (i ? " " : "") + c.settings[i];
  return line;
}

void printComparison(const Measurements& a, const Measurements& b, std::ostream& out) {
  out << "\nDifference\n  A: " << contenderLine(a.conditions)
      << "\n  B: " << contenderLine(b.conditions) << "\n";
  char header[160];
  std::snprintf(header, sizeof header, "  %-36s %10s  %10s  %10s\n", "", "A", "B", "B - A");
  out << header;
  char what[64];
  std::snprintf(what, sizeof what, "gain at 1 kHz, %.0f dBFS (dB)", a.response.levelDbfs);
  out << row(what, gainAt(a.response, 1000.0), gainAt(b.response, 1000.0));
  std::snprintf(what, sizeof what, "THD, %.0f Hz at %.0f dBFS (dB)", std::round(a.harmonics.toneHz),
                a.harmonics.levelDbfs);
  out << row(what, a.harmonics.thdDb, b.harmonics.thdDb);
  for (const AliasAnalysis& x : a.aliasing) {
    const AliasAnalysis* y = aliasingAt(b, x.toneHz);
    if (y == nullptr) continue;
    // The tone sits on a bin near its nominal frequency, a whole kHz.
    std::snprintf(what, sizeof what, "strongest alias, %.0f Hz tone (dB)",
                  std::round(x.toneHz / 1000.0) * 1000.0);
    out << row(what, x.strongestDb, y->strongestDb);
  }
  out << row("latency (samples)", a.conditions.latency, b.conditions.latency, "%10.0f");
  // A segments count of 0 marks an unmeasured cost, so the CPU rows appear only when both sides
  // were timed.
  if (a.cpu.segments > 0 && b.cpu.segments > 0) {
    out << row("CPU (ms per second of audio)", a.cpu.msPerSecond, b.cpu.msPerSecond, "%10.3f");
    char ratio[160];
    std::snprintf(ratio, sizeof ratio,
                  "  CPU ratio B / A: %.2f (measured in turns, %d segments each of %.2f s)\n",
                  b.cpu.msPerSecond / a.cpu.msPerSecond, a.cpu.segments, a.cpu.segmentSeconds);
    out << ratio;
  }
}

}  // namespace measure

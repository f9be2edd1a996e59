/*
 * Draws one plug-in's measurements, or two overlaid, onto a single PNG page with PLplot. drawPlot
 * and drawComparisonPlot check for the cairo PNG device and open a Page whose lifetime brackets
 * all drawing. They wrap each Measurements in a Series carrying its colours and pass the list to
 * drawPanels, which draws the response, transfer, harmonics and, when every series has one,
 * aliasing panels; the caption follows. PLplot's viewport, window, colour, width, text size and
 * label function are global state, so each helper sets what it needs and puts width, line style
 * and text size back.
 */
#include "measure/plot.h"

#include <plplot.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "measure/comparison.h"
#include "measure/report.h"
#include "measure/test_signals.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace measure {
namespace {

// Colour map 0 entries; 0 is the background.
enum Colour : PLINT { kWhite, kBlack, kGrid, kBlue, kRed, kOrange, kGrey, kGreen, kPurple };

// One plug-in's measurements and the colours it is drawn in: a second one
// (a comparison) gets its own, and the panels' annotations are the first's.
struct Series {
  // Points into the caller's Measurements, which must outlive the drawing; the Series does not own
  // it.
  const Measurements* m;
  PLINT colour;        // its main curves
  PLINT peakColour;    // the transfer curve's peak samples
  PLINT staticColour;  // the static curve
  // In a comparison only the first series has this set, so the red and green labels refer to A.
  bool annotated;      // harmonic numbers and alias labels
};

// Character heights, as scales of PLplot's default.
constexpr double kTextSize = 0.62;
constexpr double kSmallTextSize = 0.52;
constexpr double kTitleSize = 0.78;
constexpr double kPageTitleSize = 0.95;

struct Box {
  double left, right, bottom, top;  // normalised page coordinates
};

// The page's 2 × 2 panels, with room for titles, labels and the caption.
constexpr Box kResponseBox{0.055, 0.475, 0.575, 0.875};
constexpr Box kTransferBox{0.56, 0.98, 0.575, 0.875};
constexpr Box kHarmonicsBox{0.055, 0.475, 0.13, 0.43};
constexpr Box kAliasingBox{0.56, 0.98, 0.13, 0.43};

// Formats up to three doubles into at most 255 characters; a pattern may use fewer conversions,
// the extra arguments are then ignored, but each conversion must take a double.
std::string text(const char* pattern, double a, double b = 0.0, double c = 0.0) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, pattern, a, b, c);
  return buffer;
}

// Frequency labels on a log10 axis: 20, 50, 100 … 1k, 2k … 20k.
void frequencyLabel(PLINT, PLFLT value, PLCHAR_NC_VECTOR label, PLINT length, PLPointer) {
  // PLplot passes the axis value in log10 units, since the panels plot log10(Hz): 3.30103 becomes
  // 2000 Hz and the label 2k, 1.69897 becomes 50.
  const double hz = std::pow(10.0, value);
  const double rounded = std::round(hz);
  if (rounded >= 1000.0) {
    std::snprintf(label, static_cast<std::size_t>(length), "%gk", rounded / 1000.0);
  } else {
    std::snprintf(label, static_cast<std::size_t>(length), "%g", rounded);
  }
}

// Passes 256-slot arrays with count set to that capacity; PLplot fills in its file devices and
// sets count to how many it listed, among which name is looked for.
bool hasDevice(const std::string& name) {
  std::vector<const char*> menus(256), names(256);
  const char** menuList = menus.data();
  const char** nameList = names.data();
  int count = static_cast<int>(names.size());
  plgFileDevs(&menuList, &nameList, &count);
  return std::any_of(nameList, nameList + count,
                     [&](const char* device) { return device != nullptr && name == device; });
}

class Page {
 public:
  // Device, file name, page size in pixels and colour map are set before plinit starts the stream;
  // plend in the destructor ends it, so a Page is never copied.
  Page(const std::string& path, PlotSize size) {
    plsdev("pngcairo");
    plsfnam(path.c_str());
    plspage(0.0, 0.0, size.width, size.height, 0, 0);
    // Nine entries per channel, in the order of Colour, so plcol0(kRed) picks 200, 30, 30 and
    // entry 0 is the white background.
    const PLINT r[] = {255, 0, 215, 20, 200, 235, 110, 30, 190};
    const PLINT g[] = {255, 0, 215, 90, 30, 130, 110, 140, 40};
    const PLINT b[] = {255, 0, 215, 200, 30, 0, 110, 60, 170};
    plscmap0(r, g, b, static_cast<PLINT>(std::size(r)));
    {
#if defined(__SANITIZE_ADDRESS__)
      // plinit loads the device's module through libltdl and never frees its
      // handle; once per process, it is not ours to report as a leak.
      __lsan::ScopedDisabler driverModuleStays;
#endif
      plinit();
    }
    pladv(0);
    plvpor(0.0, 1.0, 0.0, 1.0);
    plwind(0.0, 1.0, 0.0, 1.0);
    plschr(0.0, kTextSize);
  }
  ~Page() { plend(); }
  Page(const Page&) = delete;
  Page& operator=(const Page&) = delete;
};

// Light grid lines first, then the frame, ticks and numbers over them.
void axes(const Box& box, double x0, double x1, double y0, double y1, const char* xGrid,
          const char* xAxis, const char* yGrid, const char* yAxis, double xStep = 0.0,
          double yStep = 0.0) {
  // Two plbox passes: the first, thin and light, draws only grid lines; the second draws frame,
  // ticks and numbers in black over them. A step of 0 leaves tick spacing to PLplot.
  plvpor(box.left, box.right, box.bottom, box.top);
  plwind(x0, x1, y0, y1);
  plcol0(kGrid);
  plwidth(1.0);
  plbox(xGrid, xStep, 0, yGrid, yStep, 0);
  plcol0(kBlack);
  plwidth(1.5);
  plbox(xAxis, xStep, 0, yAxis, yStep, 0);
  plwidth(1.0);
}

// The panel's axis labels, its title and under the title a line of figures.
void labels(const char* x, const char* y, const std::string& title, const std::string& figures) {
  // Offsets count character heights out from the viewport edge: the figures just above the frame,
  // the larger title above them; the size returns to kTextSize for what is drawn next.
  plcol0(kBlack);
  plschr(0.0, kTextSize);
  plmtex("b", 2.8, 0.5, 0.5, x);
  plmtex("l", 4.3, 0.5, 0.5, y);
  plmtex("t", 0.7, 0.5, 0.5, figures.c_str());
  plschr(0.0, kTitleSize);
  plmtex("t", 1.9, 0.5, 0.5, title.c_str());
  plschr(0.0, kTextSize);
}

// Draws x.size() points, so y needs at least as many; style 1 is solid, and width and style are
// reset afterwards so later drawing starts from the defaults.
void curve(const std::vector<double>& x, const std::vector<double>& y, PLINT colour, double width,
           PLINT style = 1) {
  plcol0(colour);
  plwidth(width);
  pllsty(style);
  plline(static_cast<PLINT>(x.size()), x.data(), y.data());
  pllsty(1);
  plwidth(1.0);
}

// Snap outward to a multiple of step: floorTo(-7.5, 3) is -9 and ceilTo(5.75, 3) is 6.
double floorTo(double v, double step) { return std::floor(v / step) * step; }
double ceilTo(double v, double step) { return std::ceil(v / step) * step; }

// A lower bound for a spectrum panel: 20 dB under the median of what lies in
// the band, so the noise floor shows without the plot drowning in it.
double spectrumBottom(const std::vector<double>& db, std::size_t first) {
  // Works on a copy from bin first on, so the caller's spectrum stays in order; needs first below
  // db.size().
  std::vector<double> band(db.begin() + static_cast<std::ptrdiff_t>(first), db.end());
  std::nth_element(band.begin(), band.begin() + static_cast<std::ptrdiff_t>(band.size() / 2),
                   band.end());
  // Example: a median of -130 dB gives -150, rounded down to -160; a median of -40 gives -60,
  // clamped to -80, so the bound always lies between -200 and -80.
  return std::clamp(floorTo(band[band.size() / 2] - 20.0, 20.0), -200.0, -80.0);
}

// The x axis runs from 10 Hz to Nyquist in log10 units; every series draws all its lineGains, but
// only points inside its lowHz to highHz band, capped at 20 kHz, set the range.
void drawResponse(const std::vector<Series>& series, double rate) {
  // The range covers the audio band with at least ±6 dB around the curves,
  // so a flat response looks flat; a steep edge above 20 kHz may leave it.
  double low = 1e9, high = -1e9;
  for (const Series& s : series) {
    const FrequencyResponse& r = s.m->response;
    for (const ResponsePoint& p : r.lineGains) {
      if (p.hz < r.lowHz || p.hz > std::min(r.highHz, 20000.0)) continue;
      low = std::min(low, p.gainDb);
      high = std::max(high, p.gainDb);
    }
  }
  const double middle = 0.5 * (low + high);
  // Example: gains from -1 to +0.5 give a middle of -0.25, so y0 is floorTo(-6.25, 3) = -9 and y1
  // is ceilTo(5.75, 3) = 6.
  const double y0 = floorTo(std::min(low - 2.0, middle - 6.0), 3.0);
  const double y1 = ceilTo(std::max(high + 2.0, middle + 6.0), 3.0);
  // The label function serves only this axes call and is cleared at once, so other panels get
  // PLplot's own numbers.
  plslabelfunc(frequencyLabel, nullptr);
  axes(kResponseBox, std::log10(10.0), std::log10(rate / 2), y0, y1, "ghl", "bcnlost", "g",
       "bcnstv");
  plslabelfunc(nullptr, nullptr);
  std::string figures;
  for (const Series& s : series) {
    const FrequencyResponse& r = s.m->response;
    std::vector<double> x, y;
    for (const ResponsePoint& p : r.lineGains) {
      x.push_back(std::log10(p.hz));
      y.push_back(p.gainDb);
    }
    curve(x, y, s.colour, 2.5);
    // One residual delay per series, joined by commas in series order.
    figures += (figures.empty() ? "" : ", ") + text("%+.1f", r.residualDelay);
  }
  const FrequencyResponse& first = series.front().m->response;
  labels("frequency (Hz)", "gain (dB)",
         text("Frequency response at %.0f dBFS (multitone)", first.levelDbfs),
         "impulse peak " + figures + " samples after latency compensation");
}

void drawStaticInset(const std::vector<Series>& series) {
  // Lower right: high input at low output, where a level curve rarely goes.
  const Box inset{kTransferBox.right - 0.14, kTransferBox.right - 0.02, kTransferBox.bottom + 0.07,
                  kTransferBox.bottom + 0.17};
  // With the transfer box the inset spans 0.84 to 0.96 across and 0.645 to 0.745 up the page.
  plschr(0.0, kSmallTextSize);
  std::vector<const Series*> curves;
  for (const Series& s : series) {
    // Only memoryless static curves are drawn; the others have none to show.
    if (s.m->transfer.staticCurve.memoryless) curves.push_back(&s);
  }
  // No series is memoryless: with two that means both have memory; with one, the first's
  // hysteresis is shown as the loop width, 0.25 reading 25 %.
  if (curves.empty()) {
    const StaticCurve& s = series.front().m->transfer.staticCurve;
    plvpor(inset.left, inset.right, inset.bottom, inset.top);
    plwind(0.0, 1.0, 0.0, 1.0);
    plcol0(kGrey);
    plptex(0.5, 0.6, 1.0, 0.0, 0.5, "no static curve:");
    plptex(0.5, 0.4, 1.0, 0.0, 0.5,
           series.size() > 1 ? "both have memory"
                             : text("its loop is %.0f %% wide", 100.0 * s.hysteresis).c_str());
    plschr(0.0, kTextSize);
    return;
  }
  // Shared window: the widest amplitude among the drawn curves, and 10 % beyond the largest output
  // magnitude, floored at 1e-9 so a silent output still gives a nonzero height.
  double amplitude = 0.0, outReach = 0.0;
  for (const Series* c : curves) {
    const StaticCurve& s = c->m->transfer.staticCurve;
    amplitude = std::max(amplitude, s.amplitude);
    for (const StaticPoint& p : s.points) outReach = std::max(outReach, std::fabs(p.out));
  }
  outReach = std::max(outReach * 1.1, 1e-9);
  plvpor(inset.left, inset.right, inset.bottom, inset.top);
  plwind(-amplitude, amplitude, -outReach, outReach);
  // A white rectangle blanks the transfer panel's curves and grid under the inset before its own
  // axes go on top.
  plcol0(kWhite);
  const double fx[] = {-amplitude, amplitude, amplitude, -amplitude};
  const double fy[] = {-outReach, -outReach, outReach, outReach};
  plfill(4, fx, fy);
  axes(inset, -amplitude, amplitude, -outReach, outReach, "g", "bcnst", "g", "bcnstv");
  for (const Series* c : curves) {
    std::vector<double> x, y;
    for (const StaticPoint& p : c->m->transfer.staticCurve.points) {
      x.push_back(p.in);
      y.push_back(p.out);
    }
    curve(x, y, c->staticColour, 2.0);
  }
  plcol0(kBlack);
  plmtex("t", 1.2, 0.5, 0.5, text("static curve at %+.0f dBFS", amplitudeToDb(amplitude)).c_str());
  plmtex("b", 3.0, 0.5, 0.5, "in (linear)");
  plmtex("l", 4.0, 0.5, 0.5, "out");
  plschr(0.0, kTextSize);
}

// The x range comes from the first series' first and last level, so levels are expected in rising
// input order.
void drawTransfer(const std::vector<Series>& series) {
  double low = 1e9, high = -1e9;
  for (const Series& s : series) {
    for (const LevelPoint& p : s.m->transfer.levels) {
      low = std::min({low, p.outDbfs, p.inDbfs});
      high = std::max({high, p.peakOutDbfs, p.inDbfs});
    }
  }
  // Example: a silent output clamped to -150 gives y0 = floorTo(-153, 6) = -156.
  low = std::max(low, -150.0);  // a silent output reads −400 dB
  const TransferCurve& t = series.front().m->transfer;
  const double x0 = t.levels.front().inDbfs, x1 = t.levels.back().inDbfs;
  const double y0 = floorTo(low - 3.0, 6.0), y1 = ceilTo(high + 3.0, 6.0);
  axes(kTransferBox, x0, x1, y0, y1, "g", "bcnst", "g", "bcnstv", 6.0, 12.0);
  // The grey unity diagonal, in dashed style 2.
  curve({x0, x1}, {x0, x1}, kGrey, 1.5, 2);
  bool memoryless = true;
  for (const Series& s : series) {
    std::vector<double> x, fundamental, peak;
    for (const LevelPoint& p : s.m->transfer.levels) {
      x.push_back(p.inDbfs);
      fundamental.push_back(p.outDbfs);
      peak.push_back(p.peakOutDbfs);
    }
    curve(x, peak, s.peakColour, 2.0, 3);
    curve(x, fundamental, s.colour, 2.5);
    // The inset note treats the page as memoryless only when every series is.
    memoryless = memoryless && s.m->transfer.staticCurve.memoryless;
  }
  labels("input level (dBFS, sine peak)", "output level (dBFS)",
         text("Transfer curve, %.0f Hz sine", t.toneHz),
         memoryless ? "inset: instantaneous output over one slow period"
         : series.size() > 1
             ? "inset: instantaneous output over one slow period, where there is one"
             : "the plug-in has memory: no static curve");
  // Negative offsets step down from the frame's top edge, so these legend lines sit inside the
  // panel's top left.
  if (series.size() > 1) {
    plcol0(kBlack);
    plmtex("t", -1.5, 0.03, 0.0, "solid: fundamental out");
    plmtex("t", -3.0, 0.03, 0.0, "dotted: peak sample out");
  } else {
    plcol0(series.front().colour);
    plmtex("t", -1.5, 0.03, 0.0, "fundamental out");
    plcol0(series.front().peakColour);
    plmtex("t", -3.0, 0.03, 0.0, "peak sample out");
  }
  plcol0(kGrey);
  plmtex("t", -4.5, 0.03, 0.0, "unity (out = in)");
  drawStaticInset(series);
}

void drawHarmonics(const std::vector<Series>& series, double rate) {
  const HarmonicAnalysis& first = series.front().m->harmonics;
  // A start bin near 10 Hz, taken from the first series' bin width and used for every series: a
  // bin of 2.93 Hz gives ceil(3.41) = bin 4.
  const auto start = static_cast<std::size_t>(std::ceil(10.0 / first.binHz));
  // y0 starts at 0 and takes the lowest spectrumBottom of all series so every spectrum fits; y1
  // sits 20 dB above the fundamental's 0 dB.
  double y0 = 0.0;
  for (const Series& s : series)
    y0 = std::min(y0, spectrumBottom(s.m->harmonics.spectrumDb, start));
  const double y1 = 20.0;
  plslabelfunc(frequencyLabel, nullptr);
  axes(kHarmonicsBox, std::log10(10.0), std::log10(rate / 2), y0, y1, "ghl", "bcnlost", "g",
       "bcnstv", 0.0, 20.0);
  plslabelfunc(nullptr, nullptr);
  std::string figures;
  for (const Series& s : series) {
    const HarmonicAnalysis& h = s.m->harmonics;
    std::vector<double> x, y;
    for (std::size_t k = start; k < h.spectrumDb.size(); ++k) {
      x.push_back(std::log10(static_cast<double>(k) * h.binHz));
      // Values under the floor are lifted onto it so the curve stays inside the frame.
      y.push_back(std::max(h.spectrumDb[k], y0));
    }
    curve(x, y, s.colour, 1.2);
    if (series.size() > 1) {
      // A comparison shows only THD+N, A then B; a single series adds THD and the THD+N as a
      // percentage, -40 dB reading 1 %.
      figures += text(figures.empty() ? "THD+N A %.1f dB" : ", B %.1f dB", h.thdNDb);
    } else {
      figures += text("THD %.1f dB, THD+N %.1f dB (%.3g %%)", h.thdDb, h.thdNDb,
                      100.0 * std::pow(10.0, h.thdNDb / 20.0));
    }
  }
  for (const Series& s : series) {
    if (!s.annotated) continue;
    plcol0(kRed);
    for (const Harmonic& hx : s.m->harmonics.harmonics) {
      if (!hx.belowNyquist) continue;
      // Only harmonics below Nyquist are numbered, each 3 dB above its line but no higher than 4
      // dB under the top.
      const double level = std::max(hx.levelDb, y0);
      plptex(std::log10(hx.hz), std::min(level + 3.0, y1 - 4.0), 1.0, 0.0, 0.5,
             text("%.0f", hx.order).c_str());
    }
  }
  labels(
      "frequency (Hz)", "level (dB re fundamental)",
      text("Harmonics of a %.0f Hz sine at %.0f dBFS", std::round(first.toneHz), first.levelDbfs),
      figures);
  plcol0(kRed);
  plmtex("t", -1.5, 0.03, 0.0,
         series.size() > 1 ? "red numbers: harmonic order (A)" : "red numbers: harmonic order");
}

void drawAliasing(const std::vector<Series>& series, double rate) {
  // back() is the highest tone measured, as the tones rise; drawPanels calls this only when every
  // series has at least one analysis.
  const AliasAnalysis& first = series.front().m->aliasing.back();
  // From about 20 Hz up; this axis is linear kHz from 0 to Nyquist, ticked every 2 kHz.
  const auto start = static_cast<std::size_t>(std::ceil(20.0 / first.binHz));
  double y0 = 0.0;
  for (const Series& s : series) {
    y0 = std::min(y0, spectrumBottom(s.m->aliasing.back().spectrumDb, start));
  }
  const double y1 = 20.0;
  const double nyquistKhz = rate / 2000.0;
  axes(kAliasingBox, 0.0, nyquistKhz, y0, y1, "g", "bcnst", "g", "bcnstv", 2.0, 20.0);
  for (const Series& s : series) {
    const AliasAnalysis& a = s.m->aliasing.back();
    std::vector<double> x, y;
    for (std::size_t k = start; k < a.spectrumDb.size(); ++k) {
      x.push_back(static_cast<double>(k) * a.binHz / 1000.0);
      y.push_back(std::max(a.spectrumDb[k], y0));
    }
    curve(x, y, s.colour, 1.2);
  }
  // Name the lines that stand clear of the floor: harmonics in green, folded
  // images (aliases) in red.
  for (const Series& s : series) {
    if (!s.annotated) continue;
    const AliasAnalysis& a = s.m->aliasing.back();
    for (const FoldedHarmonic& f : a.images) {
      // A line is labelled only when it stands at least 15 dB above its analysed noise floor and 6
      // dB above the panel floor.
      if (f.levelDb < a.noiseFloorDb + 15.0 || f.levelDb < y0 + 6.0) continue;
      plcol0(f.folded ? kRed : kGreen);
      plptex(f.hz / 1000.0, std::min(f.levelDb + 3.0, y1 - 4.0), 1.0, 0.0, 0.5,
             text("H%.0f", f.order).c_str());
    }
  }
  std::string line;
  if (series.size() > 1) {
    const char* names[] = {"A", "B"};
    for (std::size_t i = 0; i < series.size() && i < 2; ++i) {
      const AliasAnalysis& a = series[i].m->aliasing.back();
      line += std::string(i ? ", " : "strongest alias ") + names[i] +
              text(" %.1f dB at %.2f kHz", a.strongestDb, a.strongestHz / 1000.0);
    }
  } else {
    line = text("strongest alias %.1f dB at %.2f kHz: ", first.strongestDb,
                first.strongestHz / 1000.0) +
           explanation(first);
  }
  labels("frequency (kHz, linear: folding mirrors at Nyquist)", "level (dB re fundamental)",
         text("Aliasing of a %.0f Hz sine at %.0f dBFS", std::round(first.toneHz), first.levelDbfs),
         line);
  plcol0(kGreen);
  plmtex("t", -1.5, 0.03, 0.0, series.size() > 1 ? "green: harmonics (A)" : "green: harmonics");
  plcol0(kRed);
  plmtex(
      "t", -1.5, 0.97, 1.0,
      series.size() > 1 ? "red: folded harmonics, aliases (A)" : "red: folded harmonics (aliases)");
}

void drawCaption(const Measurements& m) {
  // Back to a whole-page viewport with a unit window, so the positions below are page fractions.
  plvpor(0.0, 1.0, 0.0, 1.0);
  plwind(0.0, 1.0, 0.0, 1.0);
  plcol0(kBlack);
  plschr(0.0, kPageTitleSize);
  plptex(0.5, 0.96, 1.0, 0.0, 0.5, (m.conditions.product + ": what it does to a signal").c_str());
  plschr(0.0, kTextSize);
  // Empty when no CPU cost was measured; msPerSecond / 10 is the percentage of real time, 5 ms per
  // second reading 0.5 %.
  const std::string cpu =
      m.cpu.segments == 0
          ? std::string()
          : text("%.2f ms of thread CPU time per second of audio (%.2f %% of real time), ",
                 m.cpu.msPerSecond, m.cpu.msPerSecond / 10.0) +
                text("blocks of %.0f at %.0f Hz", m.cpu.blockSize, m.cpu.rate);
  // With a CPU line the conditions line moves up from 0.035 to 0.05, leaving 0.031 for it.
  plptex(0.5, cpu.empty() ? 0.035 : 0.05, 1.0, 0.0, 0.5, conditionsLine(m.conditions).c_str());
  if (!cpu.empty()) plptex(0.5, 0.031, 1.0, 0.0, 0.5, ("CPU: " + cpu).c_str());
  const std::string random = randomSourcesLine(m.conditions);
  plptex(0.5, 0.012, 1.0, 0.0, 0.5,
         random.empty() ? "no noise or drift parameter on" : ("Random sources " + random).c_str());
}

// Two plug-ins: the title names both, a legend their colours and settings,
// and the caption their conditions, CPU cost and its ratio.
void drawComparisonCaption(const std::vector<Series>& series) {
  // Needs two series; rate and process level below come from A alone, and drawComparisonPlot has
  // already required the rates to match.
  const Measurements& a = *series[0].m;
  const Measurements& b = *series[1].m;
  plvpor(0.0, 1.0, 0.0, 1.0);
  plwind(0.0, 1.0, 0.0, 1.0);
  plcol0(kBlack);
  plschr(0.0, kPageTitleSize);
  plptex(
      0.5, 0.975, 1.0, 0.0, 0.5,
      (a.conditions.product + " against " + b.conditions.product + ": the same signals").c_str());
  plschr(0.0, kTextSize);
  const char* names[] = {"A", "B"};
  // The legend: a stroke of each colour and whom it stands for, A left, B right.
  for (std::size_t i = 0; i < 2; ++i) {
    const double x = i == 0 ? kResponseBox.left : kTransferBox.left;
    const double y = 0.947;
    const double lineX[] = {x, x + 0.03};
    const double lineY[] = {y + 0.004, y + 0.004};
    plcol0(series[i].colour);
    plwidth(5.0);
    plline(2, lineX, lineY);
    plwidth(1.0);
    plcol0(kBlack);
    plptex(x + 0.036, y, 1.0, 0.0, 0.0,
           (std::string(names[i]) + ": " + contenderLine(series[i].m->conditions)).c_str());
  }
  const Conditions& c = a.conditions;
  std::string line =
      text("%.0f Hz, ", c.rate) +
      (c.offline ? "offline process level" : "real-time process level") +
      text(", latency compensated: A %.0f, B %.0f samples", c.latency, b.conditions.latency);
  for (std::size_t i = 0; i < 2; ++i) {
    const Conditions& ci = series[i].m->conditions;
    if (!ci.audioMapping.empty()) line += std::string("; ") + names[i] + ": " + ci.audioMapping;
  }
  plptex(0.5, 0.05, 1.0, 0.0, 0.5, line.c_str());
  // The B / A ratio needs both costs measured, so the line is left out when either is missing.
  if (a.cpu.segments > 0 && b.cpu.segments > 0) {
    plptex(0.5, 0.031, 1.0, 0.0, 0.5,
           text("CPU per second of audio, measured in turns (blocks of %.0f at %.0f Hz): ",
                a.cpu.blockSize, a.cpu.rate)
               .append(text("A %.2f ms, B %.2f ms, B / A = %.2f", a.cpu.msPerSecond,
                            b.cpu.msPerSecond, b.cpu.msPerSecond / a.cpu.msPerSecond))
               .c_str());
  }
  std::string random;
  for (std::size_t i = 0; i < 2; ++i) {
    for (const RandomSource& r : series[i].m->conditions.randomSources) {
      random += (random.empty() ? "" : ", ") + std::string(names[i]) + " " + r.name +
                text(" %g", static_cast<double>(r.value));
    }
  }
  plptex(0.5, 0.012, 1.0, 0.0, 0.5,
         random.empty() ? "no noise or drift parameter on"
                        : ("Random sources on (part of every figure): " + random).c_str());
}

void requireDevice() {
  // PLplot ends the program when asked for a device it lacks; ask first.
  if (!hasDevice("pngcairo")) {
    throw std::runtime_error("PLplot has no pngcairo device (Debian: plplot-driver-cairo)");
  }
}

void drawPanels(const std::vector<Series>& series) {
  const double rate = series.front().m->conditions.rate;
  drawResponse(series, rate);
  drawTransfer(series);
  drawHarmonics(series, rate);
  bool aliasing = true;
  // The aliasing panel is drawn only when every series has at least one aliasing analysis, since
  // drawAliasing reads back().
  for (const Series& s : series) aliasing = aliasing && !s.m->aliasing.empty();
  if (aliasing) drawAliasing(series, rate);
}

}  // namespace

void drawPlot(const Measurements& m, const std::string& path, PlotSize size) {
  // The device check comes before Page so a missing device throws rather than reaching plsdev;
  // Page's destructor calls plend as the function returns, after the caption.
  requireDevice();
  Page page(path, size);
  // Main curves blue, peak samples orange, static curve red, with annotations.
  const std::vector<Series> series = {{&m, kBlue, kOrange, kRed, true}};
  drawPanels(series);
  drawCaption(m);
}

void drawComparisonPlot(const Measurements& a, const Measurements& b, const std::string& path,
                        PlotSize size) {
  // Exact equality is required, since one frequency axis serves both.
  if (a.conditions.rate != b.conditions.rate) {
    throw std::runtime_error("the two plug-ins were measured at different rates");
  }
  requireDevice();
  Page page(path, size);
  // Each plug-in keeps one colour for all its curves, so the transfer panel tells peak from
  // fundamental by line style alone; only A is annotated.
  const std::vector<Series> series = {{&a, kBlue, kBlue, kBlue, true},
                                      {&b, kPurple, kPurple, kPurple, false}};
  drawPanels(series);
  drawComparisonCaption(series);
}

}  // namespace measure

#include "measure/transfer_curve.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <optional>

#include "measure/test_signals.h"

namespace measure {
namespace {

constexpr double kToneHz = 100.0;
constexpr std::size_t kSettlePeriods = 5;
constexpr std::size_t kMeasuredPeriods = 10;
constexpr std::size_t kStaticPoints = 129;

// The output at which one half period of the input (a monotonic run of
// samples) passes through `in`, by linear interpolation.
std::optional<double> outputAt(double in, const std::vector<double>& x,
                               const std::vector<double>& y, std::size_t first, std::size_t last) {
  for (std::size_t i = first; i < last; ++i) {
    const double a = x[i], b = x[i + 1];
    if ((a <= in && in <= b) || (b <= in && in <= a)) {
      const double t = a == b ? 0.0 : (in - a) / (b - a);
      return y[i] + t * (y[i + 1] - y[i]);
    }
  }
  return std::nullopt;
}

struct Run {
  std::size_t first, last;  // sample indexes, both included
};

// Distance from point p to the segment a–b.
double distanceToSegment(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay;
  const double length2 = dx * dx + dy * dy;
  const double t =
      length2 > 0.0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / length2, 0.0, 1.0) : 0.0;
  return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// How far apart the two halves of the loop (input, output) lie: the largest
// distance from a point of one half to the other half's path, with input and
// output each scaled to their swing. Unlike the vertical gap this stays small
// where a steep curve turns a tiny time shift into a large output difference.
double loopWidth(const std::vector<double>& x, const std::vector<double>& y, Run a, Run b,
                 double inSwing, double outSwing) {
  const auto oneWay = [&](Run from, Run to) {
    double widest = 0.0;
    for (std::size_t i = from.first; i <= from.last; ++i) {
      double nearest = 1e300;
      for (std::size_t j = to.first; j < to.last; ++j) {
        nearest = std::min(
            nearest, distanceToSegment(x[i] / inSwing, y[i] / outSwing, x[j] / inSwing,
                                       y[j] / outSwing, x[j + 1] / inSwing, y[j + 1] / outSwing));
      }
      widest = std::max(widest, nearest);
    }
    return widest;
  };
  return std::max(oneWay(a, b), oneWay(b, a));
}

// The phase of the fundamental of y over whole periods from first.
double fundamentalPhase(const std::vector<double>& y, std::size_t first, std::size_t period) {
  std::complex<double> sum = 0.0;
  for (std::size_t n = 0; n < period; ++n) {
    const double angle =
        2.0 * std::numbers::pi * static_cast<double>(n) / static_cast<double>(period);
    sum += y[first + n] * std::polar(1.0, -angle);
  }
  return std::arg(sum);
}

StaticCurve staticCurve(PluginProbe& probe, std::size_t period, double amplitude) {
  StaticCurve curve;
  curve.amplitude = amplitude;
  const std::size_t settle = kSettlePeriods * period;
  const std::size_t length = settle + 2 * period + kTailFrames;
  const auto phaseOf = [&](double n) {
    return 2.0 * std::numbers::pi * n / static_cast<double>(period);
  };
  std::vector<float> input(length);
  for (std::size_t n = 0; n < length; ++n) {
    input[n] = static_cast<float>(amplitude * std::sin(phaseOf(static_cast<double>(n % period))));
  }
  const std::vector<double> y = probe.run(input);

  // Linear filters on the way (DC blockers, a latency reported a little off)
  // shift the whole waveform by a fraction of a degree; that is not memory of
  // the curve, so pair each output with the input as far back as the
  // fundamental lags. An inverted output lags by half a period: keep the sign.
  double lag = -fundamentalPhase(y, settle, period) - std::numbers::pi / 2.0;
  lag = std::remainder(lag, std::numbers::pi);
  const double maxLag = 2.0 * std::numbers::pi * kMaxAlignment;
  curve.alignment = std::fabs(lag) <= maxLag ? lag / phaseOf(1.0) : 0.0;
  std::vector<double> x(length);
  for (std::size_t n = 0; n < length; ++n) {
    x[n] = amplitude * std::sin(phaseOf(static_cast<double>(n % period) - curve.alignment));
  }

  // The falling half runs from the crest at a quarter period to the trough at
  // three quarters, the rising half on from there to the next crest.
  const std::size_t crest = settle + period / 4;
  const std::size_t trough = settle + (3 * period) / 4;
  const std::size_t nextCrest = crest + period;
  const auto [low, high] = std::minmax_element(y.begin() + static_cast<std::ptrdiff_t>(crest),
                                               y.begin() + static_cast<std::ptrdiff_t>(nextCrest));
  const double swing = std::max(*high - *low, 1e-30);
  const double reach = std::min({x[crest], -x[trough], x[nextCrest]});

  std::vector<StaticPoint> points;
  for (std::size_t i = 0; i < kStaticPoints; ++i) {
    const double in = -reach + 2.0 * reach * static_cast<double>(i) / (kStaticPoints - 1);
    const auto falling = outputAt(in, x, y, crest, trough);
    const auto rising = outputAt(in, x, y, trough, nextCrest);
    if (!falling || !rising) continue;
    points.push_back({in, 0.5 * (*rising + *falling)});
  }
  curve.hysteresis = loopWidth(x, y, {crest, trough}, {trough, nextCrest}, 2.0 * reach, swing);
  curve.memoryless = curve.hysteresis < kHysteresisLimit;
  if (curve.memoryless) curve.points = std::move(points);
  return curve;
}

}  // namespace

TransferCurve measureTransferCurve(PluginProbe& probe, double lowDbfs, double highDbfs,
                                   double stepDb) {
  const double rate = probe.rate();
  // A whole number of samples per period: each step is whole periods long,
  // so the level changes at a zero crossing and the DFT over whole periods
  // separates the fundamental from DC and from every harmonic.
  const auto period = static_cast<std::size_t>(std::lround(rate / kToneHz));
  TransferCurve result;
  result.toneHz = rate / static_cast<double>(period);

  std::vector<double> levels;
  for (double db = lowDbfs; db <= highDbfs + 1e-9; db += stepDb) levels.push_back(db);
  const std::size_t stepLength = (kSettlePeriods + kMeasuredPeriods) * period;
  std::vector<float> x(levels.size() * stepLength + kTailFrames);
  std::vector<double> unit(period);
  for (std::size_t n = 0; n < period; ++n) {
    unit[n] =
        std::sin(2.0 * std::numbers::pi * static_cast<double>(n) / static_cast<double>(period));
  }
  for (std::size_t n = 0; n < x.size(); ++n) {
    const double a = dbToAmplitude(levels[std::min(n / stepLength, levels.size() - 1)]);
    x[n] = static_cast<float>(a * unit[n % period]);
  }
  const std::vector<double> y = probe.run(x);

  for (std::size_t s = 0; s < levels.size(); ++s) {
    const std::size_t first = s * stepLength + kSettlePeriods * period;
    const std::size_t count = kMeasuredPeriods * period;
    std::complex<double> sum = 0.0;
    double peak = 0.0;
    for (std::size_t n = 0; n < count; ++n) {
      const double angle =
          2.0 * std::numbers::pi * static_cast<double>(n % period) / static_cast<double>(period);
      sum += y[first + n] * std::polar(1.0, -angle);
      peak = std::max(peak, std::fabs(y[first + n]));
    }
    const double fundamental = 2.0 * std::abs(sum) / static_cast<double>(count);
    result.levels.push_back({levels[s], amplitudeToDb(fundamental), amplitudeToDb(peak)});
  }
  result.staticCurve = staticCurve(probe, period, dbToAmplitude(highDbfs));
  return result;
}

}  // namespace measure

#include "render/demo_signal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "render/audio_file.h"
#include "render/failure.h"
#include "render/pending_output.h"

namespace render {
namespace {

struct Pluck {
  double start;  // seconds
  int midiNote;
  double pan;  // 0 left .. 1 right
};

// E minor: an arpeggio over the six strings, then the chord strummed.
constexpr Pluck kPlucks[] = {
    {0.00, 40, 0.35},  {0.20, 47, 0.45},  {0.40, 52, 0.55},  {0.60, 55, 0.65},
    {0.80, 59, 0.55},  {1.00, 64, 0.45},  {1.45, 40, 0.30},  {1.462, 47, 0.40},
    {1.474, 52, 0.50}, {1.486, 55, 0.60}, {1.498, 59, 0.70}, {1.510, 64, 0.80},
};

// Fixed-seed generator so every run writes the same file.
class Lcg {
 public:
  double next() {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(state_ >> 11) / 9007199254740992.0 * 2.0 - 1.0;
  }

 private:
  std::uint64_t state_ = 0x4b656c76ULL;
};

// A plucked string: a noise burst circulating in a delay line one period long,
// averaged on each pass so the high partials die first.
void addPluck(std::vector<double>& left, std::vector<double>& right, const Pluck& pluck,
              int sampleRate, Lcg& noise) {
  const double frequency = 440.0 * std::pow(2.0, (pluck.midiNote - 69) / 12.0);
  const std::size_t period = static_cast<std::size_t>(std::lround(sampleRate / frequency));
  std::vector<double> line(period);
  double previous = 0.0;
  for (auto& s : line) {
    const double n = noise.next();
    s = 0.5 * (n + previous);  // a softer attack than raw noise
    previous = n;
  }
  const double gainL = std::cos(pluck.pan * std::numbers::pi / 2.0);
  const double gainR = std::sin(pluck.pan * std::numbers::pi / 2.0);
  const std::size_t first = static_cast<std::size_t>(std::lround(pluck.start * sampleRate));
  for (std::size_t n = first, i = 0; n < left.size(); ++n) {
    const std::size_t j = (i + 1) % period;
    const double y = line[i];
    line[i] = 0.996 * 0.5 * (line[i] + line[j]);
    i = j;
    left[n] += gainL * y;
    right[n] += gainR * y;
  }
}

}  // namespace

std::vector<float> demoSignal(int sampleRate) {
  const std::size_t frames = static_cast<std::size_t>(std::lround(kDemoSeconds * sampleRate));
  std::vector<double> left(frames), right(frames);
  Lcg noise;
  for (const auto& pluck : kPlucks) addPluck(left, right, pluck, sampleRate, noise);

  double peak = 0.0;
  for (std::size_t n = 0; n < frames; ++n) {
    peak = std::max({peak, std::fabs(left[n]), std::fabs(right[n])});
  }
  const double scale = peak > 0.0 ? 0.5 / peak : 0.0;
  // A short fade so the file does not end on a click.
  const std::size_t fade = static_cast<std::size_t>(sampleRate / 10);
  std::vector<float> interleaved(frames * 2);
  for (std::size_t n = 0; n < frames; ++n) {
    const double fromEnd = static_cast<double>(frames - n);
    const double gain = scale * std::min(1.0, fromEnd / static_cast<double>(fade));
    interleaved[2 * n] = static_cast<float>(left[n] * gain);
    interleaved[2 * n + 1] = static_cast<float>(right[n] * gain);
  }
  return interleaved;
}

void writeDemoFile(const std::string& path) {
  const auto format = outputFormatFor(path);
  if (!format) {
    throw Failure("unsupported output format for '" + path +
                  "' (known: " + knownOutputExtensions() + ")");
  }
  const std::vector<float> signal = demoSignal(kDemoSampleRate);
  PendingOutput pending(path);
  AudioWriter writer(pending.fd(), path, *format, 2, kDemoSampleRate);
  writer.write(signal.data(), static_cast<sf_count_t>(signal.size() / 2));
  writer.close();
  pending.commit();
}

}  // namespace render

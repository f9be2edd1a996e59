#include "render/render_command.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <optional>

#include "render/audio_file.h"
#include "render/failure.h"
#include "render/file_renderer.h"
#include "render/parameter_settings.h"
#include "render/pending_output.h"
#include "host/plugin_host.h"
#include "render/progress_bar.h"

namespace render {
namespace {

std::string decibels(float peak) {
  if (!(peak > 0.0f)) return "-inf dBFS";
  char text[32];
  std::snprintf(text, sizeof text, "%.2f dBFS", 20.0 * std::log10(static_cast<double>(peak)));
  return text;
}

// The plug-in's clip lamp is only visible to its own editor, so the summary
// reports what the host sees: output samples beyond full scale.
std::string summary(const RenderResult& result, int sampleRate, double wallSeconds) {
  const double audioSeconds = static_cast<double>(result.frames) / sampleRate;
  char text[256];
  std::snprintf(text, sizeof text,
                "rendered %.3f s at %d Hz: peak in %s, peak out %s, clipped (out over 0 dBFS): %s, "
                "%.1fx real time",
                audioSeconds, sampleRate, decibels(result.peakIn).c_str(),
                decibels(result.peakOut).c_str(), result.peakOut > 1.0f ? "yes" : "no",
                audioSeconds / std::max(wallSeconds, 1e-9));
  return text;
}

}  // namespace

void runRender(const Options& options) {
  const std::optional<int> format = outputFormatFor(options.output);
  if (!format) {
    throw Failure("unsupported output format for '" + options.output + "' (known: " +
                  knownOutputExtensions() + ")");
  }
  AudioReader in(options.input);
  if (in.channels() < 1 || in.channels() > 2) {
    throw Failure("input '" + options.input + "' has " + std::to_string(in.channels()) +
                  " channels; only mono and stereo files can be rendered");
  }

  RenderSetup setup;
  setup.blockSize = options.blockSize;
  setup.processLevel =
      options.realtime ? vst::kVstProcessLevelRealtime : vst::kVstProcessLevelOffline;
  host::HostSettings hostSettings;
  hostSettings.sampleRate = static_cast<float>(in.sampleRate());
  hostSettings.blockSize = options.blockSize;
  hostSettings.processLevel = setup.processLevel;

  std::optional<host::Plugin> plugin;
  try {
    plugin.emplace(options.pluginPath, hostSettings);
  } catch (const host::LoadError& e) {
    throw Failure(e.what());
  }
  setup.parameters = resolveParameters(*plugin, options.settings);

  PendingOutput pending(options.output);
  AudioWriter out(pending.fd(), options.output, *format, 2, in.sampleRate());
  const auto started = std::chrono::steady_clock::now();
  RenderResult result;
  {
    ProgressBar progress(ProgressBar::wanted(in.frames(), in.sampleRate()), in.frames(),
                         in.sampleRate());
    result = renderThrough(*plugin, in, out, setup, progress);
  }
  out.close();
  pending.commit();
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
  std::cout << summary(result, in.sampleRate(), elapsed.count()) << std::endl;
}

}  // namespace render

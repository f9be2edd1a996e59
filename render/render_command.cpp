/*
 * Runs the render command. It checks the output format and the input's channel count, opens the
 * plug-in at the input's sample rate with the chosen block size and process level, and checks the
 * plug-in's channel counts. It then renders into a pending output, which is committed only after
 * the writer has closed. Warnings about a short input or non-finite output go to stderr, and the
 * one-line summary goes to stdout.
 */
#include "render/render_command.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "host/load_error.h"
#include "host/open_plugin.h"
#include "render/audio_file.h"
#include "render/failure.h"
#include "render/file_renderer.h"
#include "render/parameter_settings.h"
#include "render/pending_output.h"
#include "render/progress_bar.h"

namespace render {
namespace {

// Zero, negative and NaN peaks fail this test and read as -inf. A peak of 0.5 gives 20 *
// log10(0.5) = -6.02 dBFS.
std::string decibels(float peak) {
  if (!(peak > 0.0f)) return "-inf dBFS";
  char text[32];
  std::snprintf(text, sizeof text, "%.2f dBFS", 20.0 * std::log10(static_cast<double>(peak)));
  return text;
}

// A peak over samples some of which were NaN or infinite is no level at all.
std::string peakText(float peak, std::int64_t nonFinite) {
  return nonFinite > 0 ? "not finite" : decibels(peak);
}

// Empty when the count is zero, so the summary gets this clause only for a side that had
// non-finite samples.
std::string nonFiniteText(const char* where, std::int64_t count) {
  return count > 0 ? ", non-finite samples " + std::string(where) + ": " + std::to_string(count)
                   : "";
}

// The plug-in's clip lamp is only visible to its own editor, so the summary
// reports what the host sees: output samples beyond full scale, where NaN and
// infinities count as beyond it.
std::string summary(const RenderResult& result, int sampleRate, double wallSeconds) {
  const double audioSeconds = static_cast<double>(result.frames) / sampleRate;
  // Any NaN or infinity counts as clipping, even when the finite peak stayed at or below 1.0.
  const bool clipped = result.peakOut > 1.0f || result.nonFiniteOut > 0;
  char text[320];
  // The real-time factor is audio length over wall time, with wall time floored at 1e-9 s so it
  // never divides by zero. 10 s of audio rendered in 2 s prints 5.0x.
  std::snprintf(text, sizeof text,
                "rendered %.3f s at %d Hz: peak in %s, peak out %s, clipped (out over 0 dBFS): %s"
                "%s%s, %.1fx real time",
                audioSeconds, sampleRate, peakText(result.peakIn, result.nonFiniteIn).c_str(),
                peakText(result.peakOut, result.nonFiniteOut).c_str(), clipped ? "yes" : "no",
                nonFiniteText("in", result.nonFiniteIn).c_str(),
                nonFiniteText("out", result.nonFiniteOut).c_str(),
                audioSeconds / std::max(wallSeconds, 1e-9));
  return text;
}

}  // namespace

void runRender(const Options& options) {
  // Checked first, so an unknown extension fails before the input or the plug-in is opened.
  const std::optional<int> format = outputFormatFor(options.output);
  if (!format) {
    throw Failure("unsupported output format for '" + options.output +
                  "' (known: " + knownOutputExtensions() + ")");
  }
  AudioReader in(options.input);
  if (in.channels() < 1 || in.channels() > 2) {
    throw Failure("input '" + options.input + "' has " + std::to_string(in.channels()) +
                  " channels; only mono and stereo files can be rendered");
  }

  // The block size and process level go to both the renderer and the instance, so the plug-in is
  // prepared the way it will be driven.
  RenderSetup setup;
  setup.blockSize = options.blockSize;
  setup.processLevel =
      options.realtime ? host::ProcessLevel::realtime : host::ProcessLevel::offline;
  host::InstanceSettings hostSettings;
  hostSettings.sampleRate = in.sampleRate();
  hostSettings.blockSize = options.blockSize;
  hostSettings.processLevel = setup.processLevel;

  std::unique_ptr<host::PluginInstance> plugin;
  try {
    plugin = host::openPlugin(options.pluginPath, hostSettings);
  } catch (const host::LoadError& e) {
    throw Failure(e.what());
  }
  // Resolved against the opened plug-in, before any output file exists.
  setup.parameters = resolveParameters(*plugin, options.settings);
  // Files are rendered in stereo, through one or two channels each way.
  const int ins = plugin->inputChannels(), outs = plugin->outputChannels();
  if (ins < 1)
    throw Failure("cannot render through " + options.pluginPath + ": it has no audio input");
  if (ins > 2 || outs < 1 || outs > 2) {
    throw Failure("cannot render through " + options.pluginPath + ": it has " +
                  std::to_string(ins) + " audio inputs and " + std::to_string(outs) +
                  " outputs; rendering takes one or two of each");
  }

  PendingOutput pending(options.output);
  // The output always has two channels, whether the input is mono or stereo and whatever the
  // plug-in's channel counts.
  AudioWriter out(pending.fd(), options.output, *format, 2, in.sampleRate());
  const auto started = std::chrono::steady_clock::now();
  RenderResult result;
  {
    // Kept in its own scope so its destructor clears the terminal line before the file is closed
    // and the warnings and summary are printed.
    ProgressBar progress(ProgressBar::wanted(in.frames(), in.sampleRate()), in.frames(),
                         in.sampleRate());
    result = renderThrough(*plugin, in, out, setup, progress);
  }
  // Closed before commit, so the file is complete by the time it takes the output name.
  out.close();
  pending.commit();
  // This wall time includes closing and committing the file, not only the rendering.
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
  // The output is complete for what the input holds; a cut-off file is still
  // worth telling about, as players would play it without a word.
  if (const auto declared = in.declaredFrames(); declared && result.frames < *declared) {
    std::cerr << "kelvara-render: warning: input '" << options.input << "' ends after "
              << result.frames << " frames; its header declares " << *declared << "\n";
  }
  // Non-finite output is kept in the file as written; this warning is the only notice of it.
  if (result.nonFiniteOut > 0) {
    std::cerr << "kelvara-render: warning: the plug-in gave " << result.nonFiniteOut
              << " NaN or infinite output samples; they are in '" << options.output << "'\n";
  }
  std::cout << summary(result, in.sampleRate(), elapsed.count()) << std::endl;
}

}  // namespace render

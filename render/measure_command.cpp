/*
 * Runs the --measure command. It loads one plug-in, or two with --against, at the chosen rate,
 * block size and process level, and applies their --set or --set-b values. It then measures each
 * with the same setup and prints the reports, plus a comparison when there are two. The optional
 * plot file is opened first through PendingOutput and committed only after drawing succeeds. Load
 * errors and runtime errors from measuring and plotting are rethrown as Failure, so main reports
 * them with exit status 1.
 */
#include "render/measure_command.h"

#include <algorithm>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>

#include "host/load_error.h"
#include "host/open_plugin.h"
#include "measure/comparison.h"
#include "measure/cpu_cost.h"
#include "measure/measurements.h"
#include "measure/plot.h"
#include "measure/report.h"
#include "render/failure.h"
#include "render/parameter_settings.h"
#include "render/pending_output.h"

namespace render {
namespace {

// One plug-in to measure: loaded with the host settings, its settings applied.
struct Subject {
  std::unique_ptr<host::PluginInstance> plugin;
  measure::MeasureSetup setup;
};

// option is used only to name the settings' option in error messages: "--set" for the first
// plug-in, "--set-b" for the second.
Subject open(const std::string& path, const std::vector<ParameterSetting>& settings,
             const char* option, const Options& options) {
  host::InstanceSettings hostSettings;
  hostSettings.sampleRate = options.rate;
  hostSettings.blockSize = options.blockSize;
  hostSettings.processLevel =
      options.realtime ? host::ProcessLevel::realtime : host::ProcessLevel::offline;
  Subject s;
  try {
    s.plugin = host::openPlugin(path, hostSettings);
  } catch (const host::LoadError& e) {
    throw Failure(e.what());
  }
  // Checked before any setting is applied: the generated test signals need at least one audio
  // input to go in and one output to be read back.
  if (s.plugin->inputChannels() < 1 || s.plugin->outputChannels() < 1) {
    throw Failure("cannot measure " + path + ": it has " +
                  std::to_string(s.plugin->inputChannels()) + " audio inputs and " +
                  std::to_string(s.plugin->outputChannels()) +
                  " outputs; measuring needs at least one of each");
  }
  s.setup.rate = options.rate;
  s.setup.blockSize = options.blockSize;
  s.setup.offline = !options.realtime;
  // Settings are applied in command-line order, so a parameter given twice ends with its last
  // value.
  for (const ParameterValue& p : resolveParameters(*s.plugin, settings, option)) {
    s.plugin->setParameterValue(p.position, p.value);
  }
  // The report lists each setting as the user wrote it, e.g. drive=0.50 stays "0.50" rather than
  // the parsed float.
  for (const ParameterSetting& p : settings) s.setup.settings.push_back(p.name + "=" + p.text);
  return s;
}

measure::Measurements measured(Subject& s) {
  try {
    return measure::measureAll(*s.plugin, s.setup);
  } catch (const std::runtime_error& e) {
    throw Failure(e.what());
  }
}

}  // namespace

void runMeasure(const Options& options) {
  // Open the plot's file first: a bad path should fail before the work.
  std::optional<PendingOutput> plot;
  if (!options.plotPath.empty()) plot.emplace(options.plotPath);

  // Both plug-ins load, and take their settings, before anything is measured.
  Subject a = open(options.pluginPath, options.settings, "--set", options);
  std::optional<Subject> b;
  if (!options.againstPath.empty()) {
    b = open(options.againstPath, options.againstSettings, "--set-b", options);
  }

  measure::Measurements ma = measured(a);
  std::optional<measure::Measurements> mb;
  if (b) mb = measured(*b);

  // CPU last, in turns when there are two.
  if (options.cpuSeconds > 0.0) {
    std::vector<host::PluginInstance*> timed = {a.plugin.get()};
    if (b) timed.push_back(b->plugin.get());
    measure::CpuSetup cpuSetup;
    cpuSetup.seconds = options.cpuSeconds;
    // Each timing segment is at most a quarter of the total, e.g. 2 s of audio gives segments of
    // at most 0.5 s.
    cpuSetup.segmentSeconds = std::min(cpuSetup.segmentSeconds, options.cpuSeconds / 4.0);
    const std::vector<measure::CpuCost> cpu = measure::measureCpuCost(timed, cpuSetup);
    // Results come back in the order of timed, so index 0 is the first plug-in and index 1 exists
    // only when the second was added.
    ma.cpu = cpu[0];
    if (mb) mb->cpu = cpu[1];
  }

  if (mb) std::cout << "A\n";
  measure::printReport(ma, std::cout);
  if (mb) {
    std::cout << "\n\nB\n";
    measure::printReport(*mb, std::cout);
    measure::printComparison(ma, *mb, std::cout);
  }

  if (plot) {
    try {
      if (mb) {
        measure::drawComparisonPlot(ma, *mb, plot->temporaryPath());
      } else {
        measure::drawPlot(ma, plot->temporaryPath());
      }
    } catch (const std::runtime_error& e) {
      throw Failure(e.what());
    }
    // Reached only when drawing succeeded; if it threw, the PendingOutput destructor removes the
    // temporary plot file instead.
    plot->commit();
    std::cout << "\nplot written to " << options.plotPath << "\n";
  }
}

}  // namespace render

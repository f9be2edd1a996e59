#include "render/measure_command.h"

#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>

#include "host/load_error.h"
#include "host/open_plugin.h"
#include "measure/measurements.h"
#include "measure/plot.h"
#include "measure/report.h"
#include "render/failure.h"
#include "render/parameter_settings.h"
#include "render/pending_output.h"

namespace render {
namespace {

std::string valueText(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}

}  // namespace

void runMeasure(const Options& options) {
  // Open the plot's file first: a bad path should fail before the work.
  std::optional<PendingOutput> plot;
  if (!options.plotPath.empty()) plot.emplace(options.plotPath);

  host::InstanceSettings hostSettings;
  hostSettings.sampleRate = options.rate;
  hostSettings.blockSize = options.blockSize;
  hostSettings.processLevel =
      options.realtime ? host::ProcessLevel::realtime : host::ProcessLevel::offline;
  std::unique_ptr<host::PluginInstance> plugin;
  try {
    plugin = host::openPlugin(options.pluginPath, hostSettings);
  } catch (const host::LoadError& e) {
    throw Failure(e.what());
  }

  measure::MeasureSetup setup;
  setup.rate = options.rate;
  setup.blockSize = options.blockSize;
  setup.offline = !options.realtime;
  for (const ParameterValue& p : resolveParameters(*plugin, options.settings)) {
    plugin->setParameterValue(p.position, p.value);
  }
  for (const ParameterSetting& s : options.settings) {
    setup.settings.push_back(s.name + "=" + valueText(s.value));
  }

  measure::Measurements measurements;
  try {
    measurements = measure::measureAll(*plugin, setup);
  } catch (const std::runtime_error& e) {
    throw Failure(e.what());
  }
  measure::printReport(measurements, std::cout);

  if (plot) {
    try {
      measure::drawPlot(measurements, plot->temporaryPath());
    } catch (const std::runtime_error& e) {
      throw Failure(e.what());
    }
    plot->commit();
    std::cout << "\nplot written to " << options.plotPath << "\n";
  }
}

}  // namespace render

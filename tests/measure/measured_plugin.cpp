/*
 * Loads the plug-in with the given process level, rate and a 512-sample block, sets the named
 * parameters, and only then builds the probe, because plugin_ is initialised before probe_.
 */
#include "tests/measure/measured_plugin.h"

#include <stdexcept>

namespace {

host::Plugin& withSettings(host::Plugin& plugin, const MeasuredPlugin::Settings& settings) {
  for (const auto& [name, value] : settings) {
    const vst::VstInt32 index = plugin.findParameter(name);
    // An unknown name throws instead of measuring with the default value.
    if (index < 0) throw std::runtime_error("no parameter named " + name);
    plugin.setParameter(index, value);
  }
  return plugin;
}

}  // namespace

MeasuredPlugin::MeasuredPlugin(const std::string& path, const Settings& settings,
                               vst::VstInt32 processLevel, double rate)
    : plugin_(
          path,
          {.processLevel = processLevel, .sampleRate = static_cast<float>(rate), .blockSize = 512}),
      probe_(withSettings(plugin_, settings), rate, 512) {}

/*
 * Maps a plug-in path to a format by its name alone and builds that format's host class. The tests
 * are case-sensitive and run in a fixed order, so "Amp.CLAP" falls through to VST 2.4. CLAP, VST3
 * and LV2 get the InstanceSettings as given, while the VST 2.4 Plugin needs them converted into
 * its own HostSettings.
 */
#include "host/open_plugin.h"

#include "host/clap/clap_plugin.h"
#include "host/load_error.h"
#include "host/lv2/lv2_plugin.h"
#include "host/vst2/plugin_host.h"
#if KELVARA_HOST_VST3
#include "host/vst3/vst3_plugin.h"
#endif

namespace host {
namespace {

bool endsWith(std::string text, const std::string& ending) {
  while (text.size() > 1 && text.back() == '/') text.pop_back();  // a bundle given as a folder
  return text.size() >= ending.size() &&
         text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

bool startsWith(const std::string& text, const std::string& start) {
  return text.rfind(start, 0) == 0;
}

}  // namespace

PluginFormat formatOf(const std::string& path) {
  if (endsWith(path, ".clap")) return PluginFormat::clap;
  if (endsWith(path, ".vst3")) return PluginFormat::vst3;
  // Any path that contains "://" counts as an LV2 URI, whatever it ends in.
  if (endsWith(path, ".lv2") || startsWith(path, "urn:") || path.find("://") != std::string::npos) {
    return PluginFormat::lv2;
  }
  return PluginFormat::vst2;
}

std::unique_ptr<PluginInstance> openPlugin(const std::string& path,
                                           const InstanceSettings& settings) {
  switch (formatOf(path)) {
    case PluginFormat::clap: return std::make_unique<ClapPlugin>(path, settings);
    case PluginFormat::vst3:
#if KELVARA_HOST_VST3
      return std::make_unique<Vst3Plugin>(path, settings);
#else
      throw LoadError("cannot load plug-in " + path + ": this build has no VST3 host");
#endif
    case PluginFormat::lv2: return std::make_unique<Lv2Plugin>(path, settings);
    case PluginFormat::vst2: break;
  }
  // The VST 2.4 host has its own settings: the rate is narrowed to float and the level is mapped
  // to the VST constants.
  HostSettings vst2;
  vst2.sampleRate = static_cast<float>(settings.sampleRate);
  vst2.blockSize = settings.blockSize;
  vst2.processLevel = settings.processLevel == ProcessLevel::offline
                          ? vst::kVstProcessLevelOffline
                          : vst::kVstProcessLevelRealtime;
  return std::make_unique<Plugin>(path, vst2);
}

}  // namespace host

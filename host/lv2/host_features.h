// What an LV2 plug-in is offered when it is instantiated: URID map and unmap,
// options (sample rate, block lengths, sequence size), the block length
// promises of buf-size, and a log. Anything else a plug-in requires is
// refused by name.
#pragma once

#include <lv2/core/lv2.h>
#include <lv2/log/log.h>
#include <lv2/options/options.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/lv2/urid_map.h"

namespace host {

// Bytes of each atom port's buffer, and the sequence size the options state.
inline constexpr std::uint32_t kAtomBufferBytes = 8192;

class HostFeatures {
 public:
  // The plug-in will run at sampleRate in blocks of 1 to maxFrames frames
  // (exactly maxFrames when it requires a fixed block length).
  HostFeatures(UridMap& urids, std::string pluginName, double sampleRate, int maxFrames);
  HostFeatures(const HostFeatures&) = delete;
  HostFeatures& operator=(const HostFeatures&) = delete;

  // Null-terminated, for lilv_plugin_instantiate.
  const LV2_Feature* const* features() const { return pointers_.data(); }

  // Whether a required feature (or core property a plug-in lists as one)
  // is one we honour at this block size.
  static bool offers(const std::string& uri, int maxFrames);
  // Whether the options we pass include this key.
  static bool providesOption(const std::string& uri);

 private:
  static int logPrintf(LV2_Log_Handle self, LV2_URID type, const char* format, ...);
  static int logVprintf(LV2_Log_Handle self, LV2_URID type, const char* format, va_list args);

  UridMap& urids_;
  std::string pluginName_;
  float sampleRate_;
  std::int32_t minFrames_, maxFrames_, sequenceBytes_;
  std::vector<LV2_Options_Option> options_;
  LV2_Log_Log log_;
  std::vector<LV2_Feature> features_;
  std::vector<const LV2_Feature*> pointers_;
};

}  // namespace host

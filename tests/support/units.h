// Reads a parameter's value in display units through the plug-in's vendor request.
#pragma once

#include "host/vst2/plugin_host.h"
#include "shell/vendor_requests.h"

inline float valueInUnits(host::Plugin& plugin, vst::VstInt32 index) {
  float units = -12345.0f;
  plugin.dispatch(vst::effVendorSpecific, kelvara::kRequestValueInUnits, index, &units);
  return units;
}

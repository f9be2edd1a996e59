// The DSP module's one exported function: the descriptor of the plug-in.
// No GUI code is linked into this module, so headless hosts load no cairo or X11.
#include <lv2/core/lv2.h>

#include <new>

#include "lv2/dsp_instance.h"
#include "lv2/uris.h"

namespace kelvara::lv2 {
namespace {

LV2_Handle instantiate(const LV2_Descriptor*, double sampleRate, const char*,
                       const LV2_Feature* const*) {
  try {
    return new DspInstance(sampleRate);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

DspInstance* from(LV2_Handle handle) { return static_cast<DspInstance*>(handle); }

void connectPort(LV2_Handle handle, std::uint32_t port, void* data) {
  from(handle)->connectPort(port, data);
}

void activate(LV2_Handle handle) { from(handle)->activate(); }

void run(LV2_Handle handle, std::uint32_t frames) { from(handle)->run(frames); }

void cleanup(LV2_Handle handle) { delete from(handle); }

// No extensions: every setting is a port, and hosts save the ports.
const void* extensionData(const char*) { return nullptr; }

// Activation clears nothing, as suspend and resume do not in VST 2.4: the
// filters keep their history. It only writes the outputs again.
const LV2_Descriptor kDescriptor = {
    kPluginUri, instantiate, connectPort, activate, run, nullptr, cleanup, extensionData,
};

}  // namespace
}  // namespace kelvara::lv2

extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(std::uint32_t index) {
  return index == 0 ? &kelvara::lv2::kDescriptor : nullptr;
}

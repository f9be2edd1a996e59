// The same signal through both editions: the VST 2.4 module through
// host::Plugin, and the LV2 bundle through lilv, block by block, with
// parameter changes at block boundaries.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/vst2/plugin_host.h"
#include "tests/lv2/lilv_host.h"
#include "tests/support/stereo_signal.h"

namespace lv2_test {

using support::firstDifference;
using support::Stereo;
using support::testSignal;

// A parameter by the name VST 2.4 hosts see, and its normalised value.
struct Setting {
  std::string name;
  float value;
};

// Called before each block with the block's number, to change settings.
using VstBlockHook = std::function<void(host::Plugin&, std::size_t block)>;
using Lv2BlockHook = std::function<void(Instance&, std::size_t block)>;

Stereo renderVst(const Stereo& input, double sampleRate, const std::vector<Setting>& settings,
                 int processLevel, std::size_t blockSize, const VstBlockHook& hook = {});
Stereo renderLv2(World& world, const Stereo& input, double sampleRate,
                 const std::vector<Setting>& settings, std::size_t blockSize,
                 const Lv2BlockHook& hook = {});

}  // namespace lv2_test

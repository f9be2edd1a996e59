// The same signal through both editions: the VST 2.4 module through
// host::Plugin, and the LV2 bundle through lilv, block by block, with
// parameter changes at block boundaries.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/plugin_host.h"
#include "tests/lv2/lilv_host.h"

namespace lv2_test {

struct Stereo {
  std::vector<float> left, right;
};

// Two detuned tones with a swell that drives the valve into saturation.
Stereo testSignal(double sampleRate, std::size_t frames);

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

// Empty when a and b hold the same bits; otherwise where and how they differ.
std::string firstDifference(const Stereo& a, const Stereo& b);

}  // namespace lv2_test

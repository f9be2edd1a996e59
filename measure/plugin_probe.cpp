/*
 * Wraps a plug-in as a mono signal path. The constructor gives each input and output port a
 * block-sized buffer, activates the plug-in and reads its latency. Each run then feeds a signal
 * through in block-sized calls and returns channel 0, shifted by that latency.
 */
#include "measure/plugin_probe.h"

#include <algorithm>
#include <stdexcept>

namespace measure {

PluginProbe::PluginProbe(host::PluginInstance& plugin, double rate, int blockSize)
    : plugin_(plugin), rate_(rate), blockSize_(blockSize) {
  const int ins = plugin.inputChannels();
  const int outs = plugin.outputChannels();
  if (ins < 1 || outs < 1) {
    throw std::runtime_error("the plug-in has " + std::to_string(ins) + " inputs and " +
                             std::to_string(outs) +
                             " outputs; measuring needs at least one of each");
  }
  const auto block = static_cast<std::size_t>(blockSize);
  inputs_.assign(static_cast<std::size_t>(ins), std::vector<float>(block));
  outputs_.assign(static_cast<std::size_t>(outs), std::vector<float>(block));
  for (auto& channel : inputs_) inputPointers_.push_back(channel.data());
  for (auto& channel : outputs_) outputPointers_.push_back(channel.data());
  // Activation comes only after the buffers exist; the latency is read afterwards, a negative one
  // counting as 0.
  plugin.activate(rate, blockSize);
  latency_ = std::max(plugin.latency(), 0);
}

std::vector<double> PluginProbe::run(const std::vector<float>& input) {
  // The first `latency` outputs answer earlier input: feed as many frames of
  // silence after the signal and drop them from the front.
  const std::size_t total = input.size() + static_cast<std::size_t>(latency_);
  std::vector<double> output;
  output.reserve(total);
  // Example: 1000 input frames, latency 64 and blocks of 512 give 1064 frames in calls of 512, 512
  // and 40; frames from 1000 on are silence, and dropping the first 64 leaves 1000.
  for (std::size_t start = 0; start < total; start += static_cast<std::size_t>(blockSize_)) {
    const std::size_t frames = std::min(total - start, static_cast<std::size_t>(blockSize_));
    for (std::size_t i = 0; i < frames; ++i) {
      const float x = start + i < input.size() ? input[start + i] : 0.0f;
      for (auto& channel : inputs_) channel[i] = x;
    }
    plugin_.process(inputPointers_.data(), outputPointers_.data(), static_cast<int>(frames));
    output.insert(output.end(), outputs_[0].begin(),
                  outputs_[0].begin() + static_cast<std::ptrdiff_t>(frames));
  }
  output.erase(output.begin(), output.begin() + latency_);
  return output;
}

}  // namespace measure

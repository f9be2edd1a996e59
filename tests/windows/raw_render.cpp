// Renders one input through a VST 2.4 plug-in, loaded by our host library, at
// the settings that must give the same samples on every system and CPU:
// factors 1 to 32 (Quality, and the offline level's full quality), both
// process levels, every filter, mono, odd blocks. Built for Linux and for
// Windows alike; a test compares what Kelvara.so writes on Linux with what
// Kelvara.dll writes under Wine, file by file.
//
//   raw_render --make-input IN.raw       half a second of 44.1 kHz stereo
//   raw_render PLUGIN IN.raw OUTDIR      OUTDIR/0.raw, 1.raw, ... (interleaved floats)
//   raw_render --instruction-set         the kernels this CPU gets, as the plug-in picks them
//
// The input is written once, on Linux: a C library's sin differs between
// the two systems, the plug-in's own maths does not.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "dsp/simd/instruction_set.h"
#include "host/load_error.h"
#include "host/vst2/plugin_host.h"

namespace {

constexpr double kSampleRate = 44100.0;
constexpr int kFrames = 22050;
constexpr double kPi = 3.14159265358979323846;

struct Setting {
  bool offline;
  int block;
  std::vector<std::pair<std::string, float>> values;
};

const std::vector<Setting> kSettings = {
    {true, 512, {}},  // offline: factor 32
    {false, 512, {}},
    {false, 512, {{"quality", 0.0f}}},
    {false, 7, {{"quality", 1.0f}}},
    {true, 7, {{"quality", 0.3f}, {"mono", 1.0f}}},
    {true, 512, {{"drive", 1.0f}, {"boost", 1.0f}, {"bias", 0.0f}, {"volume", 0.3f}}},
    {false, 512, {{"noise", 1.0f}, {"analog drift", 1.0f}, {"mono", 1.0f}}},
    {false,
     512,
     {{"lp on", 1.0f},
      {"resonance", 1.0f},
      {"peak on", 1.0f},
      {"shelf on", 1.0f},
      {"hp on", 1.0f},
      {"phase flip", 1.0f}}},
    {true,
     7,
     {{"lp on", 1.0f},
      {"cutoff", 0.37f},
      {"peak on", 1.0f},
      {"peak freq", 0.83f},
      {"peak gain", 0.11f},
      {"shelf on", 1.0f},
      {"shelf freq", 0.29f},
      {"shelf gain", 0.93f},
      {"hp on", 1.0f},
      {"hp freq", 0.61f}}},
    {false,
     512,
     {{"quality", 0.5f},
      {"lp on", 1.0f},
      {"cutoff", 0.05f},
      {"peak on", 1.0f},
      {"peak freq", 0.07f},
      {"peak gain", 0.71f}}},
};

std::string lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool writeFloats(const std::string& path, const std::vector<float>& samples) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(samples.data()),
            static_cast<std::streamsize>(samples.size() * sizeof(float)));
  return static_cast<bool>(out);
}

std::vector<float> readFloats(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<float> samples(2 * kFrames);
  in.read(reinterpret_cast<char*>(samples.data()),
          static_cast<std::streamsize>(samples.size() * sizeof(float)));
  if (in.gcount() != static_cast<std::streamsize>(samples.size() * sizeof(float))) return {};
  return samples;
}

// Sines, noise and a loud burst.
std::vector<float> input() {
  std::vector<float> frames(2 * kFrames);
  std::uint32_t noise = 99;
  for (int i = 0; i < kFrames; ++i) {
    noise = noise * 1664525u + 1013904223u;
    const double n = (static_cast<double>(noise) / 4294967296.0 - 0.5) * 0.3;
    const double t = i / kSampleRate;
    const double level = i > 11000 && i < 13000 ? 3.0 : 0.6;
    frames[2 * i] = static_cast<float>(level * std::sin(2 * kPi * 440.0 * t) + n);
    frames[2 * i + 1] = static_cast<float>(level * std::sin(2 * kPi * 97.0 * t) - n);
  }
  return frames;
}

std::vector<float> render(const std::string& pluginPath, const std::vector<float>& in,
                          const Setting& setting) {
  host::HostSettings hostSettings;
  hostSettings.sampleRate = static_cast<float>(kSampleRate);
  hostSettings.blockSize = setting.block;
  hostSettings.processLevel =
      setting.offline ? vst::kVstProcessLevelOffline : vst::kVstProcessLevelRealtime;
  host::Plugin plugin(pluginPath, hostSettings);
  for (const auto& [name, value] : setting.values) {
    int index = 0;
    while (index < plugin.numParams() && lowered(plugin.parameterName(index)) != name) ++index;
    if (index == plugin.numParams()) throw host::LoadError("no parameter named " + name);
    plugin.setParameter(index, value);
  }
  plugin.activate(kSampleRate, setting.block);

  std::vector<float> inL(setting.block), inR(setting.block), outL(setting.block),
      outR(setting.block), out(in.size());
  for (int start = 0; start < kFrames; start += setting.block) {
    const int frames = std::min(setting.block, kFrames - start);
    for (int i = 0; i < frames; ++i) {
      inL[i] = in[2 * (start + i)];
      inR[i] = in[2 * (start + i) + 1];
    }
    float* inputs[] = {inL.data(), inR.data()};
    float* outputs[] = {outL.data(), outR.data()};
    plugin.process(inputs, outputs, frames);
    for (int i = 0; i < frames; ++i) {
      out[2 * (start + i)] = outL[i];
      out[2 * (start + i) + 1] = outR[i];
    }
  }
  plugin.deactivate();
  return out;
}

const char* nameOf(kelvara::InstructionSet set) {
  switch (set) {
    case kelvara::InstructionSet::avx512: return "avx512";
    case kelvara::InstructionSet::avx2: return "avx2";
    default: return "baseline";
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && args[0] == "--instruction-set") {
    std::cout << nameOf(kelvara::widestInstructionSet()) << "\n";
    return 0;
  }
  if (args.size() == 2 && args[0] == "--make-input") return writeFloats(args[1], input()) ? 0 : 1;
  if (args.size() != 3) {
    std::cerr << "usage: raw_render PLUGIN IN.raw OUTDIR | --make-input IN.raw | "
                 "--instruction-set\n";
    return 2;
  }
  const std::vector<float> in = readFloats(args[1]);
  if (in.empty()) {
    std::cerr << "cannot read " << args[1] << "\n";
    return 1;
  }
  try {
    for (std::size_t i = 0; i < kSettings.size(); ++i) {
      const std::string out = args[2] + "/" + std::to_string(i) + ".raw";
      if (!writeFloats(out, render(args[0], in, kSettings[i]))) {
        std::cerr << "cannot write " << out << "\n";
        return 1;
      }
    }
  } catch (const host::LoadError& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  return 0;
}

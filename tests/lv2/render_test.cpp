// The LV2 edition renders what the VST 2.4 edition renders, bit for bit: the
// same engine behind other ports. Both run in this process from their built
// modules, the VST one through its AEffect record, the LV2 one through lilv.
#include <gtest/gtest.h>
#include <lv2/core/lv2.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "tests/lv2/lilv_host.h"
#include "tests/lv2/stereo_render.h"

namespace lv2_test {
namespace {

constexpr std::size_t kBlock = 256;
constexpr int kRealtime = vst::kVstProcessLevelRealtime;
constexpr int kOffline = vst::kVstProcessLevelOffline;

class Lv2Render : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(world.plugin(), nullptr) << "lilv did not find the bundle"; }
  World world;
};

struct RenderCase {
  const char* label;
  double sampleRate;
  std::vector<Setting> settings;
};

const RenderCase kCases[] = {
    {"defaults", 44100.0, {}},
    {"drive 0.8", 44100.0, {{"Drive", 0.8f}}},
    {"boost, bias, volume", 44100.0, {{"Boost", 1.0f}, {"Bias", 0.9f}, {"Volume", 0.7f}}},
    {"every filter on",
     44100.0,
     {{"HP On", 1.0f},
      {"HP Freq", 0.5f},
      {"Peak On", 1.0f},
      {"Peak Freq", 0.3f},
      {"Peak Gain", 0.8f},
      {"Shelf On", 1.0f},
      {"Shelf Freq", 0.2f},
      {"Shelf Gain", 0.1f},
      {"LP On", 1.0f},
      {"Cutoff", 0.4f},
      {"Resonance", 0.7f}}},
    {"mono and phase flip", 44100.0, {{"Mono", 1.0f}, {"Phase Flip", 1.0f}}},
    {"bypass", 44100.0, {{"Bypass", 1.0f}}},
    {"quality 1, noise, drift",
     44100.0,
     {{"Quality", 1.0f}, {"Noise", 0.6f}, {"Analog Drift", 0.9f}}},
    {"96 kHz", 96000.0, {{"Quality", 0.5f}, {"Drive", 0.6f}, {"LP On", 1.0f}}},
    {"192 kHz, switches half on", 192000.0, {{"Mono", 0.5f}, {"Boost", 0.5f}, {"Quality", 1.0f}}},
};

TEST_F(Lv2Render, EqualsTheVstEditionAtTheRealtimeLevel) {
  for (const RenderCase& c : kCases) {
    SCOPED_TRACE(c.label);
    const Stereo input = testSignal(c.sampleRate, 20 * kBlock);
    const Stereo vst = renderVst(input, c.sampleRate, c.settings, kRealtime, kBlock);
    const Stereo lv2 = renderLv2(world, input, c.sampleRate, c.settings, kBlock);
    EXPECT_EQ(firstDifference(lv2, vst), "");
  }
}

// Settings are fixed per block, so the host's block size changes nothing:
// lv2apply, for one, runs a frame at a time.
TEST_F(Lv2Render, BlockSizeDoesNotMatter) {
  const std::vector<Setting> settings{{"Drive", 0.7f}, {"Peak On", 1.0f}};
  const Stereo input = testSignal(44100.0, 4000);
  const Stereo vst = renderVst(input, 44100.0, settings, kRealtime, 512);
  for (std::size_t block : {1u, 7u, 4000u}) {
    SCOPED_TRACE(block);
    EXPECT_EQ(firstDifference(renderLv2(world, input, 44100.0, settings, block), vst), "");
  }
}

// A port change takes effect at the next run, as a VST 2.4 parameter change
// does at the next block.
TEST_F(Lv2Render, PortChangesLandAtTheNextRunAsParameterChangesDo) {
  const Stereo input = testSignal(44100.0, 24 * kBlock);
  const Stereo vst =
      renderVst(input, 44100.0, {}, kRealtime, kBlock, [](host::Plugin& p, std::size_t block) {
        if (block == 3) p.setParameter(p.findParameter("Drive"), 0.9f);
        if (block == 8) p.setParameter(p.findParameter("Bypass"), 1.0f);
        if (block == 11) p.setParameter(p.findParameter("Bypass"), 0.0f);
        if (block == 15) p.setParameter(p.findParameter("Quality"), 0.6f);
      });
  const Stereo lv2 =
      renderLv2(world, input, 44100.0, {}, kBlock, [](Instance& i, std::size_t block) {
        if (block == 3) i.set("drive", 0.9f);
        if (block == 8) i.set("bypass", 1.0f);
        if (block == 11) i.set("bypass", 0.0f);
        if (block == 15) i.set("quality", 0.6f);
      });
  EXPECT_EQ(firstDifference(lv2, vst), "");
}

// While the host freewheels, the plug-in renders as at the VST 2.4 offline
// level: "Full Quality on Render" raises the oversampling.
TEST_F(Lv2Render, FreewheelingRendersAsTheOfflineLevel) {
  const Stereo input = testSignal(44100.0, 12 * kBlock);
  const std::vector<Setting> freewheel{{"freewheel", 1.0f}};
  const Stereo lv2 = renderLv2(world, input, 44100.0, freewheel, kBlock);
  EXPECT_EQ(firstDifference(lv2, renderVst(input, 44100.0, {}, kOffline, kBlock)), "");
  // The factor did switch: the realtime render is another signal.
  EXPECT_NE(firstDifference(lv2, renderVst(input, 44100.0, {}, kRealtime, kBlock)), "");

  SCOPED_TRACE("Full Quality on Render off");
  const std::vector<Setting> plain{{"Full Quality on Render", 0.0f}};
  std::vector<Setting> plainFreewheel = plain;
  plainFreewheel.push_back({"freewheel", 1.0f});
  EXPECT_EQ(firstDifference(renderLv2(world, input, 44100.0, plainFreewheel, kBlock),
                            renderVst(input, 44100.0, plain, kRealtime, kBlock)),
            "");
}

TEST_F(Lv2Render, FreewheelSwitchesBlockByBlock) {
  const Stereo input = testSignal(96000.0, 16 * kBlock);
  const Stereo vst =
      renderVst(input, 96000.0, {}, kRealtime, kBlock, [](host::Plugin& p, std::size_t block) {
        if (block == 5) p.setProcessLevel(kOffline);
        if (block == 11) p.setProcessLevel(kRealtime);
      });
  const Stereo lv2 =
      renderLv2(world, input, 96000.0, {}, kBlock, [](Instance& i, std::size_t block) {
        if (block == 5) i.set("freewheel", 1.0f);
        if (block == 11) i.set("freewheel", 0.0f);
      });
  EXPECT_EQ(firstDifference(lv2, vst), "");
}

// Hosts may hand the same buffer as an input and an output, in any pairing.
TEST_F(Lv2Render, InPlaceBuffersGiveTheSameOutput) {
  const std::vector<Setting> settings{{"Drive", 0.6f}, {"Shelf On", 1.0f}};
  const Stereo input = testSignal(44100.0, 10 * kBlock);
  const Stereo expected = renderVst(input, 44100.0, settings, kRealtime, kBlock);

  for (bool crossed : {false, true}) {
    SCOPED_TRACE(crossed ? "left out on right in" : "each channel in place");
    Instance instance(world, 44100.0);
    ASSERT_TRUE(instance.valid());
    for (const Setting& s : settings) instance.set(symbolFor(s.name), s.value);
    std::vector<float> a(kBlock), b(kBlock);  // a holds the left input, b the right
    if (crossed) {
      instance.connectAudio(a.data(), b.data(), b.data(), a.data());
    } else {
      instance.connectAudio(a.data(), b.data(), a.data(), b.data());
    }
    Stereo out{std::vector<float>(input.left.size()), std::vector<float>(input.left.size())};
    for (std::size_t start = 0; start < input.left.size(); start += kBlock) {
      std::copy_n(input.left.begin() + static_cast<std::ptrdiff_t>(start), kBlock, a.begin());
      std::copy_n(input.right.begin() + static_cast<std::ptrdiff_t>(start), kBlock, b.begin());
      instance.run(kBlock);
      const std::vector<float>& left = crossed ? b : a;
      const std::vector<float>& right = crossed ? a : b;
      std::copy(left.begin(), left.end(), out.left.begin() + static_cast<std::ptrdiff_t>(start));
      std::copy(right.begin(), right.end(), out.right.begin() + static_cast<std::ptrdiff_t>(start));
    }
    EXPECT_EQ(firstDifference(out, expected), "");
  }
}

// The latency port says 5 samples; the clip port is lit while the output
// went beyond full scale within the last three quarters of a second.
TEST_F(Lv2Render, LatencyAndClipPorts) {
  const double rate = 48000.0;
  Instance instance(world, rate);
  ASSERT_TRUE(instance.valid());
  instance.set("volume", 1.0f);  // 8 times the gain: the tone is far over full scale
  const Stereo tone = testSignal(rate, kBlock);
  std::vector<float> inL = tone.left, inR = tone.right, outL(kBlock), outR(kBlock);
  instance.connectAudio(inL.data(), inR.data(), outL.data(), outR.data());
  instance.run(kBlock);
  EXPECT_EQ(instance.get("latency"), 5.0f);
  EXPECT_EQ(instance.get("clip"), 1.0f);

  auto runSilence = [&](double seconds) {
    std::fill(inL.begin(), inL.end(), 0.0f);
    std::fill(inR.begin(), inR.end(), 0.0f);
    for (std::size_t ran = 0; ran < static_cast<std::size_t>(seconds * rate); ran += kBlock) {
      instance.run(kBlock);
    }
  };
  runSilence(0.5);
  EXPECT_EQ(instance.get("clip"), 1.0f);
  runSilence(2.0);
  EXPECT_EQ(instance.get("clip"), 0.0f);
  EXPECT_EQ(instance.get("latency"), 5.0f);
}

// A host may read an output port as soon as it has connected it, from memory
// of its own that may hold anything (a lit lamp, say). A fresh instance says
// latency 5 and clip 0 from the connection on, through activation and a
// second of silence: no audio went over full scale, so the lamp never lights.
// Audacity 3.2 compensates the latency it finds in the memory it connected
// first, after moving the port elsewhere: the value written at the connection.
TEST_F(Lv2Render, FreshInstanceOutputsFromTheConnectionOn) {
  const LilvPlugin* plugin = world.plugin();
  const double rate = 48000.0;
  std::unique_ptr<LilvInstance, void (*)(LilvInstance*)> instance(
      lilv_plugin_instantiate(plugin, rate, nullptr), lilv_instance_free);
  ASSERT_NE(instance, nullptr);
  const std::uint32_t latency = world.portIndex("latency"), clip = world.portIndex("clip");
  std::vector<float> controls(lilv_plugin_get_num_ports(plugin));
  auto scribble = [&] {
    controls[latency] = NAN;
    controls[clip] = 1.0f;
  };
  auto defined = [&]() -> ::testing::AssertionResult {
    if (controls[latency] == 5.0f && controls[clip] == 0.0f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "latency " << controls[latency] << ", clip " << controls[clip];
  };

  scribble();
  lilv_instance_connect_port(instance.get(), latency, &controls[latency]);
  lilv_instance_connect_port(instance.get(), clip, &controls[clip]);
  EXPECT_TRUE(defined()) << "connected";

  // Every control input at its default, silence in.
  std::vector<float> defaults(controls.size());
  lilv_plugin_get_port_ranges_float(plugin, nullptr, nullptr, defaults.data());
  for (std::uint32_t port = 0; port < controls.size(); ++port) {
    const LilvPort* p = lilv_plugin_get_port_by_index(plugin, port);
    if (!lilv_port_is_a(plugin, p, world.uri(LV2_CORE__ControlPort)) ||
        !lilv_port_is_a(plugin, p, world.uri(LV2_CORE__InputPort))) {
      continue;
    }
    controls[port] = defaults[port];
    lilv_instance_connect_port(instance.get(), port, &controls[port]);
  }
  std::vector<float> silence(kBlock, 0.0f), outL(kBlock), outR(kBlock);
  lilv_instance_connect_port(instance.get(), world.portIndex("in_l"), silence.data());
  lilv_instance_connect_port(instance.get(), world.portIndex("in_r"), silence.data());
  lilv_instance_connect_port(instance.get(), world.portIndex("out_l"), outL.data());
  lilv_instance_connect_port(instance.get(), world.portIndex("out_r"), outR.data());
  scribble();
  lilv_instance_activate(instance.get());
  EXPECT_TRUE(defined()) << "activated";

  for (std::size_t ran = 0; ran < static_cast<std::size_t>(rate); ran += kBlock) {
    scribble();
    lilv_instance_run(instance.get(), kBlock);
    ASSERT_TRUE(defined()) << "after a run of silence, " << ran + kBlock << " frames in";
  }
  lilv_instance_deactivate(instance.get());
}

}  // namespace
}  // namespace lv2_test

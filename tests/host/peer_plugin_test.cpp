// Our host library against a VST 2.4 plug-in written by others: if both halves
// of our binary interface shared a private mistake, this is where it shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "host/vst2/plugin_host.h"

namespace {

const char* kPeer = "/usr/lib/vst/lsp-plugins/comp-delay-stereo.so";

class PeerPlugin : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP in SetUp keeps the test body from running, so a machine without the peer plug-in
    // reports these tests as skipped instead of failing inside the host's loader.
    if (!std::filesystem::exists(kPeer)) GTEST_SKIP() << "lsp-plugins-vst is not installed";
  }
};

TEST_F(PeerPlugin, ReportsItsIdentityAndParameters) {
  host::Plugin plugin(kPeer);
  const vst::AEffect& e = *plugin.effect();
  // These fields are read straight from the peer's AEffect, so any offset in our struct layout
  // that differs from the peer's build shows up here first.
  EXPECT_EQ(e.magic, vst::kEffectMagic);
  EXPECT_EQ(e.numInputs, 2);
  EXPECT_EQ(e.numOutputs, 2);
  EXPECT_TRUE(e.flags & vst::effFlagsCanReplacing);
  EXPECT_EQ(plugin.vstVersion(), 2400);
  EXPECT_NE(plugin.productString().find("Delay Compensator"), std::string::npos);
  EXPECT_NE(plugin.vendorString().find("LSP"), std::string::npos);
  EXPECT_EQ(plugin.parameterName(0), "bypass");
  // Lookup ignores case: "SAMP" finds the parameter that the next test looks up as "samp", and an
  // unknown name gives -1.
  EXPECT_EQ(plugin.findParameter("SAMP"), 3);
  EXPECT_EQ(plugin.findParameter("no such parameter"), -1);
}

TEST_F(PeerPlugin, DelaysAnImpulseByTheSamplesItsParameterShows) {
  host::Plugin plugin(kPeer, {.sampleRate = 48000.0f, .blockSize = 256});
  plugin.resume();
  const vst::VstInt32 samples = plugin.findParameter("samp");
  ASSERT_GE(samples, 0);
  plugin.setParameter(samples, 0.001f);
  // The delay is read back from the plug-in's own display text rather than derived from 0.001, so
  // the test holds whatever mapping it uses; std::stoi throws if the text does not start with a
  // number.
  const int delay = std::stoi(plugin.parameterDisplay(samples));
  ASSERT_GT(delay, 0);

  constexpr int kFrames = 256;
  std::vector<float> inL(kFrames, 0.0f), inR(kFrames, 0.0f), outL(kFrames), outR(kFrames);
  inL[10] = 1.0f;
  inR[20] = 0.5f;
  float* in[] = {inL.data(), inR.data()};
  float* out[] = {outL.data(), outR.data()};
  plugin.processReplacing(in, out, kFrames);

  // Impulses of different heights at 10 and 20 show that each channel is shifted by the same delay
  // and that the channels are not swapped.
  for (int i = 0; i < kFrames; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(outL[i], i == 10 + delay ? 1.0f : 0.0f);
    EXPECT_FLOAT_EQ(outR[i], i == 20 + delay ? 0.5f : 0.0f);
  }
}

}  // namespace

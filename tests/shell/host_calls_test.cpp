// Every call the effect makes to the host, as a host's callback records them.
// The effect asks for the host's version once at entry, and for the process
// level once at construction, once per block and once for each read of
// "Quality" (getParameter 20, also the editor's); no other read and no text or
// value request calls the host.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "parameters/parameter_index.h"
#include "shell/vendor_requests.h"
#include "tests/support/binaries_under_test.h"
#include "vst/vst_abi.h"

namespace {

std::vector<vst::VstInt32> calls;

vst::VstIntPtr recordingHost(vst::AEffect*, vst::VstInt32 opcode, vst::VstInt32, vst::VstIntPtr,
                             void*, float) {
  calls.push_back(opcode);
  if (opcode == vst::audioMasterVersion) return vst::kVstVersion;
  if (opcode == vst::audioMasterGetCurrentProcessLevel) return vst::kVstProcessLevelRealtime;
  return 0;
}

// The calls made since the last look.
std::vector<vst::VstInt32> takeCalls() { return std::exchange(calls, {}); }

class HostCalls : public ::testing::Test {
 protected:
  void SetUp() override {
    module = dlopen(support::pluginPath().c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    auto entry =
        reinterpret_cast<vst::AEffect* (*)(vst::HostCallback)>(dlsym(module, "VSTPluginMain"));
    ASSERT_NE(entry, nullptr);
    calls.clear();
    effect = entry(recordingHost);
    ASSERT_NE(effect, nullptr);
  }
  void TearDown() override {
    if (effect == nullptr) return;
    takeCalls();
    dispatch(vst::effClose);
    EXPECT_EQ(takeCalls(), kNone) << "closing";
    // Kept loaded, as hosts do: the GUI libraries it pulls in stay for good.
  }

  vst::VstIntPtr dispatch(vst::VstInt32 opcode, vst::VstInt32 index = 0, vst::VstIntPtr value = 0,
                          void* ptr = nullptr) {
    return effect->dispatcher(effect, opcode, index, value, ptr, 0.0f);
  }
  void processBlock(vst::VstInt32 frames) {
    std::vector<float> left(512, 0.25f), right(512, -0.25f);
    float* io[] = {left.data(), right.data()};
    effect->processReplacing(effect, io, io, frames);
  }

  const std::vector<vst::VstInt32> kNone{};
  const std::vector<vst::VstInt32> kLevel{vst::audioMasterGetCurrentProcessLevel};
  void* module = nullptr;
  vst::AEffect* effect = nullptr;
};

TEST_F(HostCalls, EntryAsksForTheVersionThenConstructionForTheLevel) {
  EXPECT_EQ(takeCalls(), (std::vector<vst::VstInt32>{vst::audioMasterVersion,
                                                     vst::audioMasterGetCurrentProcessLevel}));
}

TEST_F(HostCalls, OnlyReadingQualityAsksTheHost) {
  takeCalls();
  for (vst::VstInt32 index = -1; index <= kelvara::kNumParams; ++index) {
    SCOPED_TRACE(index);
    const float value = effect->getParameter(effect, index);
    EXPECT_EQ(takeCalls(), index == kelvara::kQuality ? kLevel : kNone);
    effect->setParameter(effect, index, value);
    char text[256];
    dispatch(vst::effGetParamName, index, 0, text);
    dispatch(vst::effGetParamDisplay, index, 0, text);
    dispatch(vst::effGetParamLabel, index, 0, text);
    float units = 0.0f;
    dispatch(vst::effVendorSpecific, kelvara::kRequestValueInUnits, index, &units);
    EXPECT_EQ(takeCalls(), kNone);
  }
}

TEST_F(HostCalls, EveryBlockAsksForTheLevelOnce) {
  takeCalls();
  for (vst::VstInt32 frames : {512, 1, 0, -3, 300}) {
    processBlock(frames);
    EXPECT_EQ(takeCalls(), kLevel) << frames << " frames";
  }
}

// The editor reads "Quality" twice as it opens (its knob, then its read-out)
// and once whenever the value changes; the audio never calls it.
TEST_F(HostCalls, TheEditorAsksOnlyWhenItReadsQuality) {
  if (!support::binariesHaveEditor()) GTEST_SKIP() << "built without an editor";
  takeCalls();
  ASSERT_EQ(dispatch(vst::effEditOpen), 1);  // off-screen: no parent window
  EXPECT_EQ(takeCalls(), (std::vector<vst::VstInt32>{vst::audioMasterGetCurrentProcessLevel,
                                                     vst::audioMasterGetCurrentProcessLevel}));
  for (vst::VstInt32 index = -1; index <= kelvara::kNumParams; ++index) {
    effect->setParameter(effect, index, 0.5f);
    dispatch(vst::effEditIdle);
    EXPECT_EQ(takeCalls(), index == kelvara::kQuality ? kLevel : kNone) << index;
  }
  processBlock(256);
  dispatch(vst::effEditIdle);
  EXPECT_EQ(takeCalls(), kLevel);
  dispatch(vst::effEditClose);
}

}  // namespace

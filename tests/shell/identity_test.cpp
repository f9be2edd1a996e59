// What a host sees of the effect through dlopen and the AEffect record.
#include <gtest/gtest.h>

#include <cstring>

#include "host/vst2/plugin_host.h"
#include "parameters/parameter_index.h"
#include "tests/support/binaries_under_test.h"

namespace {

// Reads the AEffect record as a host gets it from host::Plugin after loading the binary.
TEST(HostContract, IdentityThroughTheEffectRecord) {
  host::Plugin plugin(support::pluginPath());
  const vst::AEffect& e = *plugin.effect();
  EXPECT_EQ(e.magic, vst::fourCharCode('V', 's', 't', 'P'));
  EXPECT_EQ(e.numInputs, 2);
  EXPECT_EQ(e.numOutputs, 2);
  EXPECT_EQ(e.numPrograms, 1);
  EXPECT_EQ(e.numParams, 23);
  // The host is told the effect has 5 samples of latency.
  EXPECT_EQ(e.initialDelay, 5);
  // The unique ID packs four characters into 32 bits, first character in the top byte.
  EXPECT_EQ(e.uniqueID, ('K' << 24) | ('V' << 16) | ('R' << 8) | 'A');
  EXPECT_TRUE(e.flags & vst::effFlagsCanReplacing);
  // Chunks are not offered, which matches the 0 answers to effGetChunk and effSetChunk in
  // BaseBehaviours.
  EXPECT_FALSE(e.flags & vst::effFlagsProgramChunks);
  EXPECT_NE(e.processReplacing, nullptr);

  EXPECT_EQ(plugin.vendorString(), "Fenmarrow");
  EXPECT_EQ(plugin.productString(), "Kelvara v1.0");
  // A 64-byte buffer is the vendor-string size, and the effect answers 1 when it has written the
  // string.
  EXPECT_EQ(plugin.dispatch(vst::effGetVendorString, 0, 0, std::string(64, 'x').data()), 1);
  EXPECT_EQ(plugin.vendorVersion(), 1000);
  EXPECT_EQ(plugin.category(), vst::kPlugCategEffect);
  EXPECT_EQ(plugin.vstVersion(), 2400);
}

// The effect declines MIDI receive, offers no chunk, reports no tail, and marks every index below
// kNumParams automatable, including the indicator at 10.
TEST(HostContract, BaseBehaviours) {
  host::Plugin plugin(support::pluginPath());
  char canDo[] = "receiveVstMidiEvent";
  EXPECT_EQ(plugin.dispatch(vst::effCanDo, 0, 0, canDo), 0);
  void* chunk = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(plugin.dispatch(vst::effGetChunk, 0, 0, &chunk), 0);
  EXPECT_EQ(plugin.dispatch(vst::effSetChunk, 0, 16, canDo), 0);
  EXPECT_EQ(plugin.dispatch(vst::effGetTailSize), 0);
  for (vst::VstInt32 i = 0; i < kelvara::kNumParams; ++i) {
    EXPECT_EQ(plugin.dispatch(vst::effCanBeAutomated, i), 1);
  }

  // There is only one program, so out-of-range program numbers such as 3 and -1 still leave the
  // current program at 0.
  plugin.dispatch(vst::effSetProgram, 0, 3);
  EXPECT_EQ(plugin.dispatch(vst::effGetProgram), 0);
  plugin.dispatch(vst::effSetProgram, 0, -1);
  EXPECT_EQ(plugin.dispatch(vst::effGetProgram), 0);
}

TEST(HostContract, UnknownRequestsAndNullBuffersAreHarmless) {
  host::Plugin plugin(support::pluginPath());
  // Opcodes the effect does not handle answer 0.
  for (vst::VstInt32 opcode : {9, 16, 17, 18, 62, 79, 80, 1000, -1}) {
    SCOPED_TRACE(opcode);
    EXPECT_EQ(plugin.dispatch(opcode, 0, 0, nullptr, 0.0f), 0);
  }
  // Every request below normally writes through ptr; given null, each must answer 0.
  for (vst::VstInt32 opcode :
       {vst::effGetParamName, vst::effGetParamDisplay, vst::effGetParamLabel,
        vst::effGetProgramName, vst::effSetProgramName, vst::effGetProgramNameIndexed,
        vst::effGetVendorString, vst::effGetProductString, vst::effCanDo, vst::effGetChunk,
        vst::effVendorSpecific, vst::effEditGetRect}) {
    SCOPED_TRACE(opcode);
    EXPECT_EQ(plugin.dispatch(opcode, 0, 0, nullptr, 0.0f), 0);
  }
}

// The loader reports the refusal by throwing LoadError.
TEST(HostContract, AHostThatAnswersVersionZeroGetsNoEffect) {
  host::HostSettings settings;
  settings.version = 0;
  EXPECT_THROW(host::Plugin(support::pluginPath(), settings), host::LoadError);
}

}  // namespace

// Every opcode a host could send, with awkward arguments: nothing crashes,
// nothing is written where the host gave no buffer, and audio still works
// once the host sends sane values again.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "host/vst2/plugin_host.h"
#include "parameters/parameter_index.h"
#include "shell/vendor_requests.h"
#include "tests/support/binaries_under_test.h"

namespace {

TEST(DispatcherSweep, AnyOpcodeWithAnyArgumentsIsSurvived) {
  unsetenv("DISPLAY");  // an editor-open request must fail, not reach a real screen
  host::Plugin plugin(support::pluginPath());
  alignas(16) std::array<char, 4096> buffer{};

  const vst::VstInt32 indexes[] = {-1,
                                   0,
                                   7,
                                   kelvara::kNumParams - 1,
                                   kelvara::kNumParams,
                                   std::numeric_limits<vst::VstInt32>::max(),
                                   kelvara::kRequestValueInUnits,
                                   kelvara::kRequestSnapshot};
  const vst::VstIntPtr values[] = {-1, 0, 1, 1 << 20};
  const float opts[] = {0.0f, 44100.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()};
  for (vst::VstInt32 opcode = 0; opcode <= 100; ++opcode) {
    if (opcode == vst::effClose) continue;  // deletes the effect; the host's last word
    for (vst::VstInt32 index : indexes) {
      for (vst::VstIntPtr value : values) {
        for (float opt : opts) {
          SCOPED_TRACE(::testing::Message() << "opcode " << opcode << " index " << index
                                            << " value " << value << " opt " << opt);
          plugin.dispatch(opcode, index, value, nullptr, opt);
          buffer.fill(0);
          plugin.dispatch(opcode, index, value, buffer.data(), opt);
          ASSERT_EQ(buffer.back(), 0) << "wrote past a reasonable text buffer";
        }
      }
    }
  }

  // A host that comes back to its senses gets sound again.
  plugin.setSampleRate(44100.0f);
  plugin.dispatch(vst::effMainsChanged, 0, 1);
  std::vector<float> left(2048), right(2048);
  for (std::size_t i = 0; i < left.size(); ++i) {
    left[i] = right[i] = static_cast<float>(0.5 * std::sin(0.05 * static_cast<double>(i)));
  }
  float* io[] = {left.data(), right.data()};
  for (int block = 0; block < 3; ++block) plugin.processReplacing(io, io, 2048);
  float peak = 0.0f;
  for (float s : left) {
    ASSERT_TRUE(std::isfinite(s));
    peak = std::max(peak, std::fabs(s));
  }
  EXPECT_GT(peak, 0.01f);
}

}  // namespace

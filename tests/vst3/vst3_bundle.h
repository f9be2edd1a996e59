// The VST3 bundle under test, and the plain pointers of a stereo block.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "tests/support/binaries_under_test.h"

namespace vst3_test {

inline std::string bundlePath() {
  return support::fromEnvironmentOr("KELVARA_TEST_VST3", KELVARA_VST3_BUNDLE_PATH);
}

struct StereoBlock {
  explicit StereoBlock(int frames) : inL(frames), inR(frames), outL(frames), outR(frames) {}
  std::vector<float> inL, inR, outL, outR;
  std::array<float*, 2> in{inL.data(), inR.data()};
  std::array<float*, 2> out{outL.data(), outR.data()};
};

}  // namespace vst3_test

// The plug-in through its binary interface with the host's input arrays used
// for the output too: the same samples as the scalar reference chain, for
// blocks of 1, 7, 512 and 4096 frames.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/audio/reference_chain.h"
#include "tests/support/binaries_under_test.h"

namespace {

struct InPlaceCase {
  std::string name;
  std::map<int, float> settings;
  int factor;
  std::size_t blockSize;
};

void PrintTo(const InPlaceCase& c, std::ostream* os) { *os << c.name; }

// Copies the input and hands the plugin the same pointer pair as input and output, block by block,
// so each call overwrites the samples it reads; with 9000 frames and blockSize 4096 the calls take
// 4096, 4096 and 808 frames.
StereoBuffer processInPlace(host::Plugin& plugin, const StereoBuffer& input,
                            std::size_t blockSize) {
  StereoBuffer buffer = input;
  for (std::size_t start = 0; start < input.frames(); start += blockSize) {
    const auto n = static_cast<vst::VstInt32>(std::min(blockSize, input.frames() - start));
    float* io[] = {buffer.left.data() + start, buffer.right.data() + start};
    plugin.processReplacing(io, io, n);
  }
  return buffer;
}

class InPlace : public ::testing::TestWithParam<InPlaceCase> {};

TEST_P(InPlace, MatchesTheScalarReference) {
  const InPlaceCase& c = GetParam();
  host::Plugin plugin(support::pluginPath());
  ReferenceChain reference;
  reference.factor = c.factor;
  // Each setting goes to both the plugin and the reference by the same index, so the two chains
  // start from identical parameters.
  for (auto [index, value] : c.settings) {
    plugin.setParameter(index, value);
    reference.p[index] = value;
  }
  // 9000 frames is not a multiple of 7, 512 or 4096, so every block size except 1 ends on a short
  // block (5, 296 and 808 frames).
  const StereoBuffer input = testSignal(9000, 1.5);
  const StereoBuffer expected = reference.run(input, c.blockSize);
  const StereoBuffer actual = processInPlace(plugin, input, c.blockSize);
  // Samples must match exactly, not within a tolerance; ASSERT stops at the first differing frame.
  for (std::size_t i = 0; i < input.frames(); ++i) {
    ASSERT_EQ(actual.left[i], expected.left[i]) << "left sample " << i;
    ASSERT_EQ(actual.right[i], expected.right[i]) << "right sample " << i;
  }
}

std::vector<InPlaceCase> inPlaceCases() {
  std::vector<InPlaceCase> all;
  // Four block sizes times four settings make 16 cases, named like "Mono7".
  for (std::size_t block : {1, 7, 512, 4096}) {
    const std::string size = std::to_string(block);
    all.push_back({"Defaults" + size, {}, 4, block});
    all.push_back({"Mono" + size, {{5, 1.0f}, {7, 1.0f}}, 4, block});
    all.push_back({"QualityOne" + size, {{20, 0.0f}}, 1, block});
    all.push_back({"QualityTop" + size, {{20, 1.0f}, {13, 1.0f}, {9, 1.0f}}, 20, block});
  }
  return all;
}

INSTANTIATE_TEST_SUITE_P(Blocks, InPlace, ::testing::ValuesIn(inPlaceCases()),
                         [](const auto& param) { return param.param.name; });

}  // namespace

// The clip indicator the audio sends to the editor on index 10, observed by
// an editor that records what it is told.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "adelay.h"
#include "aeff_gui_editor.h"
#include "parameter_index.h"

namespace {

vst::VstIntPtr quietHost(vst::AEffect*, vst::VstInt32 opcode, vst::VstInt32, vst::VstIntPtr,
                         void*, float) {
  return opcode == vst::audioMasterVersion ? 2400 : 0;
}

class IndicatorRecorder : public vst::AEffGUIEditor {
 public:
  using AEffGUIEditor::AEffGUIEditor;
  void setParameter(vst::VstInt32 index, float value) override {
    if (index == kelvara::kClipIndicator) indicator.push_back(value);
  }
  std::vector<float> indicator;
};

// The effect with its editor swapped for the recorder.
class ObservedEffect : public kelvara::ADelay {
 public:
  ObservedEffect() : ADelay(quietHost) {
    delete editor;
    recorder = new IndicatorRecorder(this);
  }
  IndicatorRecorder* recorder;
};

// Processes in place and returns the left output (the right input is silent).
std::vector<float> run(ObservedEffect& effect, std::vector<float> left, std::size_t blockSize) {
  std::vector<float> right(left.size(), 0.0f);
  for (std::size_t start = 0; start < left.size(); start += blockSize) {
    const auto n = static_cast<vst::VstInt32>(std::min(blockSize, left.size() - start));
    float* io[] = {left.data() + start, right.data() + start};
    effect.processReplacing(io, io, n);
  }
  for (float r : right) EXPECT_LE(std::fabs(r), 1.0f);
  return left;
}

TEST(ClipIndicator, HoldsForThreeQuartersOfASecondAfterTheLastClip) {
  ObservedEffect effect;
  effect.setParameter(kelvara::kVolume, 1.0f);  // 8x output gain: a loud sine clips
  effect.recorder->indicator.clear();

  constexpr std::size_t kLoud = 2000, kQuiet = 40000;
  std::vector<float> input(kLoud + kQuiet, 0.0f);
  for (std::size_t i = 0; i < kLoud; ++i) input[i] = (i / 50) % 2 ? 0.9f : -0.9f;
  const std::vector<float> output = run(effect, input, 512);

  std::size_t lastClip = 0;
  for (std::size_t i = 0; i < output.size(); ++i) {
    if (std::fabs(output[i]) > 1.0f) lastClip = i;
  }
  ASSERT_GT(lastClip, kLoud / 2);
  // 0.75 x 44100 = 33075 samples stay lit after the last clip; the first 0
  // comes on the 33076th sample after it, and the lamp stays dark from then.
  const std::vector<float>& sent = effect.recorder->indicator;
  ASSERT_EQ(sent.size(), input.size());
  for (std::size_t i = 0; i < lastClip + 33076; ++i) ASSERT_EQ(sent[i], 1.0f) << i;
  for (std::size_t i = lastClip + 33076; i < sent.size(); ++i) ASSERT_EQ(sent[i], 0.0f) << i;
}

TEST(ClipIndicator, StartsLitAndGoesDarkWithoutAnyClip) {
  ObservedEffect effect;
  run(effect, std::vector<float>(40000, 0.0f), 1000);
  const std::vector<float>& sent = effect.recorder->indicator;
  ASSERT_EQ(sent.size(), 40000u);
  for (std::size_t i = 0; i < 33075; ++i) ASSERT_EQ(sent[i], 1.0f) << i;
  for (std::size_t i = 33075; i < sent.size(); ++i) ASSERT_EQ(sent[i], 0.0f) << i;
}

}  // namespace

// A test plug-in whose every measurement has a closed form: each channel is
// the memoryless polynomial y = x + a·x² + b·x³ at the host rate (no
// oversampling, so harmonics above Nyquist fold back), delayed by a fixed
// number of samples that it reports as its latency. Parameters "a" and "b"
// hold the coefficients themselves, unclamped.
#include <array>

#include "vst/audio_effect_x.h"
#include "vst/vst_abi.h"

namespace {

constexpr vst::VstInt32 kLatency = 7;

class PolynomialEffect : public vst::AudioEffectX {
 public:
  explicit PolynomialEffect(vst::HostCallback host) : AudioEffectX(host, 1, 2) {
    setNumInputs(2);
    setNumOutputs(2);
    setUniqueID(vst::fourCharCode('K', 'v', 'P', 'y'));
    setInitialDelay(kLatency);
    canProcessReplacing();
  }

  void processReplacing(float** inputs, float** outputs, vst::VstInt32 frames) override {
    const double a = coefficients_[0], b = coefficients_[1];
    for (std::size_t c = 0; c < 2; ++c) {
      auto& line = delay_[c];
      for (vst::VstInt32 i = 0; i < frames; ++i) {
        const double x = inputs[c][i];
        const float y = static_cast<float>(x + a * x * x + b * x * x * x);
        outputs[c][i] = line[position_[c]];
        line[position_[c]] = y;
        position_[c] = (position_[c] + 1) % line.size();
      }
    }
  }

  void setParameter(vst::VstInt32 index, float value) override {
    if (index >= 0 && index < 2) coefficients_[static_cast<std::size_t>(index)] = value;
  }
  float getParameter(vst::VstInt32 index) override {
    return index >= 0 && index < 2 ? coefficients_[static_cast<std::size_t>(index)] : 0.0f;
  }
  void getParameterName(vst::VstInt32 index, char* text) override {
    if (index >= 0 && index < 2) vst::copyString(text, index == 0 ? "a" : "b", 8);
  }
  void getParameterDisplay(vst::VstInt32 index, char* text) override {
    if (index >= 0 && index < 2) float2string(getParameter(index), text, 8);
  }
  bool getProductString(char* text) override {
    vst::copyString(text, "Polynomial test effect", 64);
    return true;
  }
  bool getVendorString(char* text) override {
    vst::copyString(text, "Kelvara tests", 64);
    return true;
  }
  vst::VstInt32 getPlugCategory() override { return vst::kPlugCategEffect; }

 private:
  std::array<float, 2> coefficients_{};
  std::array<std::array<float, kLatency>, 2> delay_{};
  std::array<std::size_t, 2> position_{};
};

}  // namespace

extern "C" __attribute__((visibility("default"))) vst::AEffect* VSTPluginMain(
    vst::HostCallback host) {
  return (new PolynomialEffect(host))->getAeffect();
}

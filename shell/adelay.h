// The effect: every parameter value, the quantities derived from them, one of
// each signal-engine component per channel, the program and the editor.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "dsp/chain/stereo_chain.h"
#include "dsp/filters/low_pass4.h"
#include "shell/parameter_index.h"
#include "shell/program_record.h"
#include "vst/audio_effect_x.h"
#include "vst/relaxed.h"

namespace kelvara {

class ADelay : public vst::AudioEffectX {
 public:
  explicit ADelay(vst::HostCallback audioMaster);
  ~ADelay() override;

  void processReplacing(float** inputs, float** outputs, vst::VstInt32 sampleFrames) override;

  void setParameter(vst::VstInt32 index, float value) override;
  float getParameter(vst::VstInt32 index) override;
  float getParameterValueInUnits(vst::VstInt32 index) override;

  void setProgramName(char* name) override;
  void getProgramName(char* name) override;

  void getParameterLabel(vst::VstInt32 index, char* label) override;
  void getParameterDisplay(vst::VstInt32 index, char* text) override;
  void getParameterName(vst::VstInt32 index, char* text) override;

  bool getProgramNameIndexed(vst::VstInt32 category, vst::VstInt32 index, char* text) override;

  bool getVendorString(char* text) override;
  bool getProductString(char* text) override;
  vst::VstInt32 getVendorVersion() override;
  vst::VstInt32 getPlugCategory() override;

  vst::VstIntPtr vendorSpecific(vst::VstInt32 index, vst::VstIntPtr value, void* ptr,
                                float opt) override;

  // Pushes a stored program into the live parameters.
  virtual void applyProgram(vst::VstInt32 index);
  // Works out the oversampling factor from "Quality", the sample-rate band and
  // whether the host renders offline.
  virtual void updateOversampling();

  std::uint32_t getOversamplingFactor() const { return oversamplingFactor; }
  float getCutoffHz() const { return cutoffHz; }
  // The clip indicator as the last block left it (1 lit, 0 dark), or as a
  // host last sent it on the indicator lane. The editor's lamp polls it.
  const std::atomic<float>& clipIndicator() const { return clipIndicatorValue; }
  // Whether any output sample has gone over full scale since construction.
  // Until one has, a lit indicator is only the hold every instance starts
  // with, not a clip. For the audio thread, after processReplacing.
  bool outputHasClipped() const { return hasClipped; }

 private:
  using Param = vst::Relaxed<float>;

  // Where each index lives: its live field and, for the indexes a program
  // stores, its field in a ProgramRecord. Null for none.
  struct Fields {
    Param ADelay::*live;
    ProgramRecord::Value ProgramRecord::*stored;
  };
  static const std::array<Fields, kNumParams> kFields;
  Param* liveField(vst::VstInt32 index);

  // Turns the parameters and the sample rate into every gain and coefficient
  // of the block; histories are left alone.
  void prepareBlock();
  // Designs the tone filters for both channels from what designInputs holds.
  void designTone();
  // One sample's reading of the switches.
  std::uint8_t readSwitches() const;

  std::unique_ptr<ProgramRecord[]> programs;

  // Live normalised values, written whole by any thread, read by the audio thread.
  Param fCutoff, fResonance, fDrive, fBias, fVolume, fBypass, fPhaseFlip, fMono, fBoost, fLpOn,
      fHpOn, fHpFreq, fPeakOn, fPeakFreq, fPeakGain, fShelfOn, fShelfFreq, fShelfGain, fNoise,
      fQuality, fFullQualityOnRender, fAnalogDrift;

  vst::Relaxed<std::uint32_t> oversamplingFactor{0};
  Param cutoffHz;
  Param oversampledRateKhz;
  Param hpFreqHz, peakFreqHz, shelfFreqHz;
  Param peakGainDb, shelfGainDb;
  float noiseGain = 0.0f, driftGain = 0.0f, driveGain = 0.0f;
  std::int32_t clipHoldCount = 0;
  bool hasClipped = false;
  double denormalOffset = 0.0;

  // Both channels' chain, left and right side by side.
  StereoChain chain;

  // What the tone filters were last designed from, bit for bit; a block whose
  // values are the same designs nothing.
  struct DesignInputs {
    double sampleRate;
    float hpOn, hpFreq, peakFreq, peakGain, shelfFreq, shelfGain, cutoff, resonance;
  };
  DesignInputs designInputs{};
  bool designed = false;
  double rateOfChain = 0.0;
  // The corners and gains the design settled on (the clamped values where a
  // value out of range gave no stable filter), shown by the read-outs.
  float designedHpFreqHz = 1.0f, designedPeakFreqHz = 0.0f, designedPeakGainDb = 0.0f,
        designedShelfFreqHz = 0.0f, designedShelfGainDb = 0.0f, designedCutoffHz = 0.0f;
  LowPass4 lowPassDesign;

  // Per-block values the sample loop uses, fixed by prepareBlock.
  float outputGain = 1.0f;
  double clipReleaseCount = 0.0;

  // Written by the audio thread once per block, read by the editor at idle.
  std::atomic<float> clipIndicatorValue{0.0f};  // dark until the first block
  static_assert(std::atomic<float>::is_always_lock_free);
};

// Builds one effect for the host; null if anything could not be allocated.
vst::AEffect* createEffectInstance(vst::HostCallback audioMaster);

}  // namespace kelvara

// The effect as a VST 2.4 host meets it: the adapter between the host's
// AEffect record and the engine. It keeps the program, answers the host's
// requests for names, texts and values, asks the host once per block whether
// it renders offline, and owns the editor through its bridge.
//
// Reading a value here has the effects VST 2.4 hosts and the editor have
// always seen: getParameter for "Quality" asks the host for its process
// level, and getParameter for the frequencies and gains refreshes what
// getParameterValueInUnits shows for them. That is this adapter's read-out
// cache; the engine's own reads change nothing.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/processor.h"
#include "parameters/parameter_index.h"
#include "shell/program_record.h"
#include "vst/audio_effect_x.h"
#include "vst/relaxed.h"

namespace kelvara {

class AEffGUIEditor;
class EditorBridge;

class ADelay : public vst::AudioEffectX {
 public:
  explicit ADelay(vst::HostCallback audioMaster);
  ~ADelay() override;

  void processReplacing(float** inputs, float** outputs, vst::VstInt32 sampleFrames) override;

  void setParameter(vst::VstInt32 index, float value) override;
  float getParameter(vst::VstInt32 index) override;
  // The parameter in the units its editor read-out shows; 0 where there are
  // none. The frequencies, gains and the oversampled rate are read as the last
  // getParameter of their index or the last block left them.
  virtual float getParameterValueInUnits(vst::VstInt32 index);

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
  // Asks the host whether it renders offline and works out the oversampling
  // factor the read-outs show from that, "Quality" and the sample rate.
  virtual void updateOversampling();

  std::uint32_t getOversamplingFactor() const { return oversamplingFactor; }
  float getCutoffHz() const { return cutoffHz; }
  // The clip indicator as the last block left it (1 lit, 0 dark), or as a
  // host last sent it on the indicator lane. The editor's lamp polls it.
  const std::atomic<float>& clipIndicator() const { return clipIndicatorValue; }
  // The editor's window; null in a build without an editor.
  AEffGUIEditor* editorWindow() const;

 private:
  using Param = vst::Relaxed<float>;

  // updateOversampling's work; the host's answer, for the block that asked.
  ProcessLevel refreshOversampling();

  std::unique_ptr<ProgramRecord[]> programs;

  // The engine: live values, both channels' chain, the clip lamp.
  Processor processor;

  // The read-out cache: what getParameter or the last block worked out for
  // the read-outs of "Quality", the frequencies and the gains.
  vst::Relaxed<std::uint32_t> oversamplingFactor{0};
  Param cutoffHz;
  Param oversampledRateKhz;
  Param hpFreqHz, peakFreqHz, shelfFreqHz;
  Param peakGainDb, shelfGainDb;

  // Written by the audio thread once per block and by a host on the indicator
  // lane, read by the editor at idle.
  std::atomic<float> clipIndicatorValue{0.0f};  // dark until the first block
  static_assert(std::atomic<float>::is_always_lock_free);

  // The editor, owned by the base as its AEffEditor; null without one.
  EditorBridge* bridge = nullptr;
};

// Builds one effect for the host; null if anything could not be allocated.
vst::AEffect* createEffectInstance(vst::HostCallback audioMaster);

}  // namespace kelvara

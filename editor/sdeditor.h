// The effect's editor: 13 knobs, 9 buttons, the clip lamp and 13 read-outs
// over the background, kept in step with the effect's parameters.
//
// Threads. setParameter comes from the audio thread (the clip lamp, every
// sample), from the host's automation thread and from the user-interface
// thread, while close() on the user-interface thread deletes the controls.
// So setParameter never touches a control: it reads the effect's values and
// leaves them in atomics owned by the editor (alive as long as the effect),
// marking the index in a bit mask; the user-interface thread moves them into
// the controls in idle(), or at once when it is the caller itself. The lamp
// path is a flag test, a range test and one relaxed store.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <thread>

#include "aeff_gui_editor.h"
#include "ccontrol.h"

namespace VSTGUI {
class CAnimKnob;
class CBitmap;
class CMovieBitmap;
class CMovieButton;
class CParamDisplay;
}  // namespace VSTGUI

namespace kelvara {

class sdeditor : public vst::AEffGUIEditor, public VSTGUI::CControlListener {
 public:
  explicit sdeditor(vst::AudioEffect* effect);
  ~sdeditor() override;

  // parentWindow: the host's X11 Window id; null builds the editor off-screen.
  // False, with nothing left open, when the window cannot be made.
  bool open(void* parentWindow) override;
  void close() override;
  void idle() override;
  void setParameter(vst::VstInt32 index, float value) override;
  bool snapshot(const char* pngPath) override;

  void valueChanged(VSTGUI::CDrawContext* context, VSTGUI::CControl* control) override;

  // The control with tag index and the read-out that index refreshes, while
  // the window is open (null otherwise, or where there is none).
  VSTGUI::CControl* controlFor(vst::VstInt32 index) const;
  VSTGUI::CParamDisplay* displayFor(vst::VstInt32 index) const;
  VSTGUI::CBitmap* getBackgroundBitmap() const { return hBackground; }

 private:
  // Moves what setParameter left behind into the controls (user-interface thread).
  void applyPending();
  float readoutValue(vst::VstInt32 index, float parameterValue);

  VSTGUI::CAnimKnob* hpFreqKnob = nullptr;
  VSTGUI::CAnimKnob* peakFreqKnob = nullptr;
  VSTGUI::CAnimKnob* shelfFreqKnob = nullptr;
  VSTGUI::CAnimKnob* cutoffKnob = nullptr;
  VSTGUI::CAnimKnob* peakGainKnob = nullptr;
  VSTGUI::CAnimKnob* shelfGainKnob = nullptr;
  VSTGUI::CAnimKnob* resonanceKnob = nullptr;
  VSTGUI::CAnimKnob* analogDriftKnob = nullptr;
  VSTGUI::CAnimKnob* noiseKnob = nullptr;
  VSTGUI::CAnimKnob* qualityKnob = nullptr;
  VSTGUI::CAnimKnob* biasKnob = nullptr;
  VSTGUI::CAnimKnob* driveKnob = nullptr;
  VSTGUI::CAnimKnob* volumeKnob = nullptr;
  VSTGUI::CMovieButton* hpOnButton = nullptr;
  VSTGUI::CMovieButton* peakOnButton = nullptr;
  VSTGUI::CMovieButton* shelfOnButton = nullptr;
  VSTGUI::CMovieButton* lpOnButton = nullptr;
  VSTGUI::CMovieBitmap* clipLamp = nullptr;
  VSTGUI::CMovieButton* boostButton = nullptr;
  VSTGUI::CMovieButton* bypassButton = nullptr;
  VSTGUI::CMovieButton* monoButton = nullptr;
  VSTGUI::CMovieButton* phaseFlipButton = nullptr;
  VSTGUI::CMovieButton* fullQualityButton = nullptr;
  VSTGUI::CParamDisplay* hpFreqDisplay = nullptr;
  VSTGUI::CParamDisplay* peakFreqDisplay = nullptr;
  VSTGUI::CParamDisplay* shelfFreqDisplay = nullptr;
  VSTGUI::CParamDisplay* cutoffDisplay = nullptr;
  VSTGUI::CParamDisplay* peakGainDisplay = nullptr;
  VSTGUI::CParamDisplay* shelfGainDisplay = nullptr;
  VSTGUI::CParamDisplay* resonanceDisplay = nullptr;
  VSTGUI::CParamDisplay* biasDisplay = nullptr;
  VSTGUI::CParamDisplay* driveDisplay = nullptr;
  VSTGUI::CParamDisplay* volumeDisplay = nullptr;
  VSTGUI::CParamDisplay* analogDriftDisplay = nullptr;
  VSTGUI::CParamDisplay* noiseDisplay = nullptr;
  VSTGUI::CParamDisplay* qualityDisplay = nullptr;
  VSTGUI::CBitmap* hBackground = nullptr;
  VSTGUI::CBitmap* smallKnobBitmap = nullptr;
  VSTGUI::CBitmap* largeKnobBitmap = nullptr;
  VSTGUI::CBitmap* hpOnBitmap = nullptr;
  VSTGUI::CBitmap* peakOnBitmap = nullptr;
  VSTGUI::CBitmap* shelfOnBitmap = nullptr;
  VSTGUI::CBitmap* lpOnBitmap = nullptr;
  VSTGUI::CBitmap* boostBitmap = nullptr;
  VSTGUI::CBitmap* lampBitmap = nullptr;
  VSTGUI::CBitmap* bypassBitmap = nullptr;
  VSTGUI::CBitmap* monoBitmap = nullptr;
  VSTGUI::CBitmap* phaseFlipBitmap = nullptr;
  VSTGUI::CBitmap* fullQualityBitmap = nullptr;

  // Hand-over from any thread to the user-interface thread, by parameter
  // index (a read-out is filed under the index of the parameter it shows).
  static constexpr int kSlots = 23;
  std::array<std::atomic<float>, kSlots> pendingControlValue{};
  std::array<std::atomic<float>, kSlots> pendingDisplayValue{};
  std::atomic<std::uint32_t> pendingControls{0};
  std::atomic<std::uint32_t> pendingDisplays{0};
  std::atomic<float> lampValue{0.0f};
  std::atomic<bool> windowOpen{false};
  std::atomic<std::thread::id> uiThread{};
  static_assert(std::atomic<float>::is_always_lock_free);
  static_assert(std::atomic<std::uint32_t>::is_always_lock_free);
};

}  // namespace kelvara

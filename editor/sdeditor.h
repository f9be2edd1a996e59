// The plug-in's editor: 13 knobs, 9 buttons, the clip lamp and 13 read-outs
// over the background, kept in step with the parameters through the model.
//
// Threads. setParameter comes from the host's automation thread (often the
// audio thread) and from the user-interface thread, while close() on the
// user-interface thread deletes the controls. So setParameter never touches a
// control: it reads the model's values and leaves them in atomics owned by
// the editor, marking the index in a bit mask; the user-interface thread
// moves them into the controls in idle(), or at once when it is the caller
// itself. The audio thread never calls the editor: the clip lamp polls the
// model at idle.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <thread>

#include "editor/aeff_gui_editor.h"
#include "gui/ccontrol.h"
#include "parameters/parameter_index.h"

namespace VSTGUI {
class CAnimKnob;
class CBitmap;
class CMovieBitmap;
class CMovieButton;
class CParamDisplay;
}  // namespace VSTGUI

namespace kelvara {

class sdeditor : public AEffGUIEditor, public VSTGUI::CControlListener {
 public:
  explicit sdeditor(EditorModel& model);
  ~sdeditor() override;

  // parentWindow: the host's X11 Window id; null builds the editor off-screen.
  // False, with nothing left open, when the window cannot be made.
  bool open(void* parentWindow) override;
  void close() override;
  void idle() override;
  void setParameter(std::int32_t index, float value) override;
  bool snapshot(const char* pngPath) override;

  void valueChanged(VSTGUI::CDrawContext* context, VSTGUI::CControl* control) override;

  // The control with tag index and the read-out that index refreshes, while
  // the window is open (null otherwise, or where there is none).
  VSTGUI::CControl* controlFor(std::int32_t index) const;
  VSTGUI::CParamDisplay* displayFor(std::int32_t index) const;
  VSTGUI::CBitmap* getBackgroundBitmap() const { return hBackground; }

 private:
  // Moves what setParameter left behind into the controls (user-interface thread).
  void applyPending();
  // What the read-out that index refreshes shows, for the parameter's value.
  float readoutValue(std::int32_t index, float parameterValue);

  // By parameter index; the lamp sits at the indicator lane's index. Owned by
  // the frame, used only while it is open.
  std::array<VSTGUI::CControl*, kNumParams> controls{};
  std::array<VSTGUI::CParamDisplay*, kNumParams> readouts{};
  VSTGUI::CBitmap* hBackground = nullptr;

  // Hand-over from any thread to the user-interface thread, by parameter
  // index (a read-out is filed under the index of the parameter it shows).
  std::array<std::atomic<float>, kNumParams> pendingControlValue{};
  std::array<std::atomic<float>, kNumParams> pendingDisplayValue{};
  std::atomic<std::uint32_t> pendingControls{0};
  std::atomic<std::uint32_t> pendingDisplays{0};
  std::atomic<bool> windowOpen{false};
  std::atomic<std::thread::id> uiThread{};
  static_assert(std::atomic<float>::is_always_lock_free);
  static_assert(std::atomic<std::uint32_t>::is_always_lock_free);
  static_assert(kNumParams <= 32, "one bit per index in the pending masks");
};

}  // namespace kelvara

// An editor whose window is a frame of our GUI kit: keeps the rectangle the
// host asks for, the frame while the window is open, and carries the
// frame's gestures to the effect as edit begin and end.
#pragma once

#include <cstdint>

#include "gui/cframe_editor.h"
#include "vst/aeffeditor.h"

namespace VSTGUI {
class CFrame;
}

namespace kelvara {

class AEffGUIEditor : public vst::AEffEditor, public VSTGUI::CFrameEditor {
 public:
  // Attaches itself as effect's editor, which also tells the host there is one.
  explicit AEffGUIEditor(vst::AudioEffect* effect);
  ~AEffGUIEditor() override;

  bool getRect(vst::ERect** rect) override;
  bool open(void* parentWindow) override;
  void close() override;
  // Lets the frame handle its window and redraw what changed, unless the kit
  // is already inside its own idle processing.
  void idle() override;
  bool isOpen() const override { return frame != nullptr; }

  // Sets the knob mode of the whole kit (every editor in the library); always true.
  bool setKnobMode(int mode);

  // Gestures, forwarded to the effect and from there to the host.
  void beginEdit(std::int32_t index) override;
  void endEdit(std::int32_t index) override;

  // Writes the editor as it looks now (opened off-screen if its window is
  // closed) to a PNG file; false when that failed.
  bool snapshot(const char* pngPath) override;

  VSTGUI::CFrame* getFrame() const { return frame; }

 protected:
  vst::ERect rect{};
  VSTGUI::CFrame* frame = nullptr;
};

}  // namespace kelvara

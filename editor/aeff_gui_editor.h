// An editor whose window is a frame of our GUI kit, for any plug-in format:
// keeps the rectangle a host asks for and the frame while the window is open,
// and carries the frame's gestures to the model as their begin and end. A
// format's adapter puts it in front of its host (open, close, idle) and tells
// it of every parameter change through setParameter.
#pragma once

#include <cstdint>

#include "editor/editor_model.h"
#include "gui/cframe_editor.h"

namespace VSTGUI {
class CFrame;
}

namespace kelvara {

// The editor's size and place, in pixels.
struct EditorRect {
  std::int16_t top = 0, left = 0, bottom = 0, right = 0;
};

class AEffGUIEditor : public VSTGUI::CFrameEditor {
 public:
  explicit AEffGUIEditor(EditorModel& model) : model(model) {}
  virtual ~AEffGUIEditor();
  AEffGUIEditor(const AEffGUIEditor&) = delete;
  AEffGUIEditor& operator=(const AEffGUIEditor&) = delete;

  const EditorRect& getRect() const { return rect; }
  // Opens the window as a child of the host's window (an X11 Window id);
  // false where it could not be opened.
  virtual bool open(void* parentWindow);
  virtual void close();
  // Lets the frame handle its window and redraw what changed, unless the kit
  // is already inside its own idle processing.
  virtual void idle();
  bool isOpen() const { return frame != nullptr; }
  // The file descriptor of the open window's X connection, readable when
  // input waits, for hosts that watch descriptors; -1 without a window.
  virtual int connectionFd() const;

  // A parameter changed, from the host, a program or the editor itself: the
  // adapter calls this on whatever thread the change came from.
  virtual void setParameter(std::int32_t index, float value) {
    (void)index;
    (void)value;
  }

  // Sets the knob mode of the whole kit (every editor in the library); always true.
  bool setKnobMode(int mode);

  // Gestures, forwarded to the model and from there to the host.
  void beginEdit(std::int32_t index) override { model.beginGesture(index); }
  void endEdit(std::int32_t index) override { model.endGesture(index); }

  // Writes the editor as it looks now (opened off-screen if its window is
  // closed) to a PNG file; false when that failed.
  virtual bool snapshot(const char* pngPath);

  VSTGUI::CFrame* getFrame() const { return frame; }

 protected:
  EditorModel& model;
  EditorRect rect;
  VSTGUI::CFrame* frame = nullptr;
  void* systemWindow = nullptr;
};

}  // namespace kelvara

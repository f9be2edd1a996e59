// The editor's window: owns its views and paints them over a background.
// With a host window it is a real X11 child window, painted on expose and,
// at idle, wherever a view changed; without one it draws only off-screen.
// Everything here runs on the user-interface thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gui/cframe_editor.h"
#include "gui/cview.h"

typedef struct _cairo_surface cairo_surface_t;

namespace VSTGUI {

class CBitmap;
class X11Window;

class CFrame : public CView {
 public:
  // systemWindow: the host's X11 Window id as a pointer, or null for a frame
  // that only draws off-screen. When the window cannot be made, hasWindow()
  // is false and the frame still works off-screen.
  CFrame(const CRect& size, void* systemWindow, CFrameEditor* editor);
  ~CFrame() override;  // ends a running gesture, deletes the views, releases the background

  bool hasWindow() const { return window != nullptr; }
  unsigned long getWindowId() const;  // 0 without a window
  int getConnectionFd() const;        // the window's X connection; -1 without a window

  // Holds a reference on the background for as long as it shows it.
  void setBackground(CBitmap* bitmap);
  CBitmap* getBackground() const { return background; }

  // Takes ownership of view; views are drawn in the order added.
  bool addView(CView* view);
  int getNbViews() const { return static_cast<int>(views.size()); }
  CView* getView(int index) const;
  // The top-most view under where, or null.
  CView* viewAt(const CPoint& where) const;

  // Handles the window's events and shows every view that changed since it
  // was last drawn. Does nothing when called from within itself.
  void idle();
  bool isInIdle() const { return inIdle; }

  // Background and every view, on the frame's own coordinates.
  void draw(CDrawContext* context) override;
  // An ARGB32 image of the whole frame as it looks now (caller destroys it).
  cairo_surface_t* renderImage();
  bool writePng(const char* path);

  void beginEdit(std::int32_t tag);
  void endEdit(std::int32_t tag);
  CFrameEditor* getEditor() const { return editor; }

  // Input, in frame coordinates; the window calls these, and so may tests.
  bool onMouseDown(const CPoint& where, int buttons) override;
  void onMouseMoved(const CPoint& where, int buttons) override;
  void onMouseUp(const CPoint& where, int buttons) override;
  void onMouseCancel() override;
  bool onWheel(const CPoint& where, float steps, int buttons) override;

 private:
  // markDrawn: the drawing goes to the window, so the views count as shown.
  void drawArea(CDrawContext& context, const CRect& area, bool markDrawn);
  void refreshWindow(bool exposed);

  CFrameEditor* editor;
  CBitmap* background = nullptr;
  std::vector<CView*> views;
  CView* tracking = nullptr;
  bool inIdle = false;

  std::unique_ptr<X11Window> window;
  cairo_surface_t* backBuffer = nullptr;  // what the window shows, kept for exposes
  bool backBufferDrawn = false;
};

}  // namespace VSTGUI

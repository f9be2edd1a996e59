/*
 * Owns the views and background and, when a host window was given and could be created, an X11
 * window with a back buffer of the frame's size. idle() lets the window process its events, which
 * call back into the mouse methods. It then repaints: everything the first time and after a
 * background change, otherwise only the rectangles of dirty views. The result goes to the window
 * whole on expose, or as the union of changed areas. Mouse gestures stay with the view that
 * accepted the press until release or cancel. Off-screen rendering draws everything without
 * marking views drawn.
 */
#include "gui/cframe.h"

#include <cairo.h>

#include <cstdint>

#include "gui/cbitmap.h"
#include "gui/cdrawcontext.h"
#include "gui/x11_window.h"

namespace VSTGUI {

CFrame::CFrame(const CRect& size, void* systemWindow, CFrameEditor* editor)
    : CView(size), editor(editor) {
  // The frame is its own frame, so frame-level calls reach it like any view's.
  frame = this;
  if (systemWindow != nullptr && !size.isEmpty()) {
    window = X11Window::create(reinterpret_cast<std::uintptr_t>(systemWindow), size.width(),
                               size.height());
    if (window != nullptr) {
      // The back buffer exists only with a window; refreshWindow uses both without checks and is
      // reached only from idle, which returns early without a window.
      backBuffer = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.width(), size.height());
    }
  }
}

CFrame::~CFrame() {
  // The tracked view gets its cancel before the views are deleted.
  onMouseCancel();
  for (CView* view : views) delete view;
  views.clear();
  if (background != nullptr) background->forget();
  window.reset();
  if (backBuffer != nullptr) cairo_surface_destroy(backBuffer);
}

unsigned long CFrame::getWindowId() const { return window ? window->id() : 0; }

int CFrame::getConnectionFd() const { return window ? window->connectionFd() : -1; }

void CFrame::setBackground(CBitmap* bitmap) {
  if (bitmap != nullptr) bitmap->remember();
  if (background != nullptr) background->forget();
  background = bitmap;
  // The background lies under every view, so the next refresh repaints everything.
  backBufferDrawn = false;
}

bool CFrame::addView(CView* view) {
  if (view == nullptr) return false;
  // Controls reach beginEdit and endEdit through this pointer.
  view->setFrame(this);
  views.push_back(view);
  return true;
}

CView* CFrame::getView(int index) const {
  return index >= 0 && index < getNbViews() ? views[static_cast<std::size_t>(index)] : nullptr;
}

CView* CFrame::viewAt(const CPoint& where) const {
  // Searches from last to first, since later views are drawn on top.
  for (auto it = views.rbegin(); it != views.rend(); ++it) {
    if ((*it)->getViewSize().pointInside(where)) return *it;
  }
  return nullptr;
}

void CFrame::drawArea(CDrawContext& context, const CRect& area, bool markDrawn) {
  context.setClip(area);
  // The background is drawn for the whole frame; the clip limits it to area.
  if (background != nullptr) background->draw(&context, size, CPoint());
  for (CView* view : views) {
    if (view->getViewSize().intersects(area)) {
      view->draw(&context);
      // Off-screen drawing passes false, so a renderImage() call does not hide pending changes
      // from the next window refresh.
      if (markDrawn) view->setDrawn();
    }
  }
  context.setClip(CRect());
}

void CFrame::draw(CDrawContext* context) {
  if (context != nullptr) drawArea(*context, size, false);
}

cairo_surface_t* CFrame::renderImage() {
  cairo_surface_t* image =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.width(), size.height());
  {
    CDrawContext context(image);
    draw(&context);
  }
  cairo_surface_flush(image);
  return image;
}

bool CFrame::writePng(const char* path) {
  if (path == nullptr) return false;
  cairo_surface_t* image = renderImage();
  const bool ok = cairo_surface_write_to_png(image, path) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(image);
  return ok;
}

void CFrame::refreshWindow(bool exposed) {
  // First refresh, or after a background change: full paint and full present.
  if (!backBufferDrawn) {
    CDrawContext context(backBuffer);
    drawArea(context, size, true);
    cairo_surface_flush(backBuffer);
    backBufferDrawn = true;
    window->present(backBuffer, size);
    return;
  }
  CRect changed;
  {
    CDrawContext context(backBuffer);
    // Each dirty view's area is repainted with the background and every view crossing it, in
    // order. Views marked drawn in an earlier area are skipped here, not painted twice.
    for (CView* view : views) {
      if (!view->isDirty()) continue;
      // Redrawn with everything beneath it, as blended views need.
      drawArea(context, view->getViewSize(), true);
      // Example: (0,0,10,10) united with (20,0,30,10) gives (0,0,30,10).
      changed = changed.united(view->getViewSize());
    }
  }
  cairo_surface_flush(backBuffer);
  // An expose presents the whole buffer even when no view changed.
  if (exposed) {
    window->present(backBuffer, size);
  } else if (!changed.isEmpty()) {
    window->present(backBuffer, changed);
  }
}

void CFrame::idle() {
  // Guards against re-entry from handlers or listeners running inside processEvents.
  if (inIdle || window == nullptr) return;
  inIdle = true;
  const bool exposed = window->processEvents(*this);
  refreshWindow(exposed);
  inIdle = false;
}

void CFrame::beginEdit(std::int32_t tag) {
  if (editor != nullptr) editor->beginEdit(tag);
}

void CFrame::endEdit(std::int32_t tag) {
  if (editor != nullptr) editor->endEdit(tag);
}

bool CFrame::onMouseDown(const CPoint& where, int buttons) {
  if (tracking != nullptr) return true;  // a second button during a drag changes nothing
  CView* view = viewAt(where);
  // Only a view that accepts the press becomes the tracked view.
  if (view != nullptr && view->onMouseDown(where, buttons)) tracking = view;
  return tracking != nullptr;
}

void CFrame::onMouseMoved(const CPoint& where, int buttons) {
  if (tracking != nullptr) tracking->onMouseMoved(where, buttons);
}

void CFrame::onMouseUp(const CPoint& where, int buttons) {
  if (tracking == nullptr) return;
  CView* view = tracking;
  // Cleared before the call, so a new press inside the handler starts a fresh gesture.
  tracking = nullptr;
  view->onMouseUp(where, buttons);
}

void CFrame::onMouseCancel() {
  if (tracking == nullptr) return;
  CView* view = tracking;
  tracking = nullptr;
  view->onMouseCancel();
}

bool CFrame::onWheel(const CPoint& where, float steps, int buttons) {
  // Wheel input goes to the view under the pointer, not to the tracked view.
  CView* view = viewAt(where);
  return view != nullptr && view->onWheel(where, steps, buttons);
}

}  // namespace VSTGUI

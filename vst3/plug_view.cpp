/*
 * Joins an effect's editor to a host's window and run loop. create builds a view only when the
 * effect has an editor, and the view holds a reference to the effect for as long as it lives.
 * attached opens the editor in the host's X11 window, and with a frame set it registers a timer
 * and the X connection's descriptor with the frame's run loop. removed, setFrame and the
 * destructor undo this. The size calls all report the editor's one fixed rectangle.
 */
#include "vst3/plug_view.h"

#include <cstring>

#include "vst3/effect.h"
#include "vst3_interfaces/interface_match.h"

namespace kelvara::vst3 {

using namespace Steinberg;

namespace {

// The editor's idle rate, as hosts idle the other formats' editors.
constexpr Linux::TimerInterval kIdleMilliseconds = 20;

}  // namespace

PlugView* PlugView::create(Effect& effect) {
  // The new view starts with one reference (references begins at 1), which belongs to the caller.
  return effect.editor() != nullptr ? new PlugView(effect, *effect.editor()) : nullptr;
}

PlugView::PlugView(Effect& effect, AEffGUIEditor& editor) : effect(effect), editor_(editor) {
  effect.addRef();
}

PlugView::~PlugView() {
  // removed runs first, so the editor closes and idling stops while the frame is still known;
  // setFrame then drops the frame, and the effect, which owns the editor, is released last.
  removed();
  setFrame(nullptr);
  effect.release();
}

tresult PLUGIN_API PlugView::queryInterface(const TUID iid, void** object) {
  if (object == nullptr) return kInvalidArgument;
  // Each interface is cast to its own base so the host gets the pointer with that interface's
  // vtable; the three bases sit at different addresses.
  void* found = nullptr;
  if (same(iid, FUnknown::iid) || same(iid, IPlugView::iid)) {
    found = static_cast<IPlugView*>(this);
  } else if (same(iid, Linux::ITimerHandler::iid)) {
    found = static_cast<Linux::ITimerHandler*>(this);
  } else if (same(iid, Linux::IEventHandler::iid)) {
    found = static_cast<Linux::IEventHandler*>(this);
  }
  *object = found;
  if (found == nullptr) return kNoInterface;
  // A successful query adds a reference the caller must release.
  addRef();
  return kResultOk;
}

uint32 PLUGIN_API PlugView::addRef() { return references.fetch_add(1) + 1; }

uint32 PLUGIN_API PlugView::release() {
  // fetch_sub returns the count before: after create (1) and one query (2), the second release
  // leaves 0 and deletes the view.
  const uint32 left = references.fetch_sub(1) - 1;
  if (left == 0) delete this;
  return left;
}

tresult PLUGIN_API PlugView::isPlatformTypeSupported(FIDString type) {
  return type != nullptr && std::strcmp(type, kPlatformTypeX11EmbedWindowID) == 0 ? kResultTrue
                                                                                  : kResultFalse;
}

tresult PLUGIN_API PlugView::attached(void* parent, FIDString type) {
  if (parent == nullptr || isPlatformTypeSupported(type) != kResultTrue) return kResultFalse;
  // One window at a time: another view of the same effect has it open.
  if (editor_.isOpen()) return kResultFalse;
  // attachedHere is set only when this view opened the window, so removed closes only a window
  // this view owns.
  if (!editor_.open(parent)) return kResultFalse;
  attachedHere = true;
  startIdling();
  return kResultOk;
}

tresult PLUGIN_API PlugView::removed() {
  stopIdling();
  // The guard lets removed run twice, as it does from the destructor after a host has already
  // removed the view.
  if (attachedHere) {
    attachedHere = false;
    editor_.close();
  }
  return kResultOk;
}

tresult PLUGIN_API PlugView::getSize(ViewRect* size) {
  if (size == nullptr) return kInvalidArgument;
  const EditorRect& rect = editor_.getRect();
  *size = ViewRect(rect.left, rect.top, rect.right, rect.bottom);
  return kResultOk;
}

// The editor has one size; a host that sets another is told so.
tresult PLUGIN_API PlugView::onSize(ViewRect* newSize) {
  if (newSize == nullptr) return kInvalidArgument;
  ViewRect fixed;
  getSize(&fixed);
  // Only width and height are compared; the host may place the rectangle anywhere.
  return newSize->getWidth() == fixed.getWidth() && newSize->getHeight() == fixed.getHeight()
             ? kResultOk
             : kResultFalse;
}

tresult PLUGIN_API PlugView::checkSizeConstraint(ViewRect* rect) {
  if (rect == nullptr) return kInvalidArgument;
  ViewRect fixed;
  getSize(&fixed);
  // Keeps the host's top-left corner and forces the fixed size: for left 10, top 20 and an editor
  // 780 wide and 200 high, right becomes 790 and bottom 220.
  rect->right = rect->left + fixed.getWidth();
  rect->bottom = rect->top + fixed.getHeight();
  return kResultOk;
}

tresult PLUGIN_API PlugView::setFrame(IPlugFrame* newFrame) {
  // Setting the same frame again returns here, so the frame's reference is not taken twice.
  if (newFrame == frame) return kResultOk;
  stopIdling();  // the run loop belongs to the old frame
  // The new frame is referenced before the old one is let go.
  if (newFrame != nullptr) newFrame->addRef();
  if (frame != nullptr) frame->release();
  frame = newFrame;
  // Idling resumes only while the editor is open in this view; otherwise attached starts it.
  if (attachedHere) startIdling();
  return kResultOk;
}

void PlugView::startIdling() {
  // attached may come before setFrame; setFrame then starts idling once the frame is known.
  if (runLoop != nullptr || frame == nullptr) return;
  void* found = nullptr;
  // A frame without a run loop leaves the editor un-idled, though attached still succeeds.
  if (frame->queryInterface(Linux::IRunLoop::iid, &found) != kResultOk || found == nullptr) {
    return;
  }
  runLoop = static_cast<Linux::IRunLoop*>(found);
  runLoop->registerTimer(this, kIdleMilliseconds);
  // A negative descriptor means no connection to watch, and the timer alone drives idle.
  if (const int fd = editor_.connectionFd(); fd >= 0) runLoop->registerEventHandler(this, fd);
}

void PlugView::stopIdling() {
  if (runLoop == nullptr) return;
  // Handler and timer are unregistered before the run loop is released, so no callback reaches a
  // view being torn down.
  runLoop->unregisterEventHandler(this);
  runLoop->unregisterTimer(this);
  runLoop->release();
  runLoop = nullptr;
}

void PLUGIN_API PlugView::onTimer() { editor_.idle(); }

// Does the same work as the timer, so X input is handled between ticks.
void PLUGIN_API PlugView::onFDIsSet(Linux::FileDescriptor) { editor_.idle(); }

}  // namespace kelvara::vst3

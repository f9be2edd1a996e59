#include "gui/x11_window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo-xlib.h>
#include <cairo.h>

#include "gui/cbuttons.h"
#include "gui/cframe.h"

namespace VSTGUI {

struct X11Window::Connection {
  Display* display = nullptr;
  ~Connection() {
    if (display != nullptr) XCloseDisplay(display);
  }
};

namespace {

// Xlib reports protocol errors through one process-wide handler; while we
// check the host's window we count errors instead of letting Xlib exit.
int errorsSeen = 0;
int countError(Display*, XErrorEvent*) {
  ++errorsSeen;
  return 0;
}

// Counts the errors of the requests made while it lives, instead of the
// host's handler (or Xlib's default, which exits the process) seeing them: a
// host may destroy its window, and ours with it, between two idles.
class ErrorTrap {
 public:
  explicit ErrorTrap(Display* display) : display(display) {
    XSync(display, False);
    errorsSeen = 0;
    previous = XSetErrorHandler(countError);
  }
  ~ErrorTrap() { XSetErrorHandler(previous); }
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;

  // Waits for the server's answers to everything sent so far.
  bool failed() {
    XSync(display, False);
    return errorsSeen != 0;
  }

 private:
  Display* display;
  int (*previous)(Display*, XErrorEvent*);
};

int modifiers(unsigned int state) {
  int buttons = 0;
  if (state & Button1Mask) buttons |= kLButton;
  if (state & Button2Mask) buttons |= kMButton;
  if (state & Button3Mask) buttons |= kRButton;
  if (state & ShiftMask) buttons |= kShift;
  if (state & ControlMask) buttons |= kControl;
  if (state & Mod1Mask) buttons |= kAlt;
  return buttons;
}

int buttonFlag(unsigned int button) {
  switch (button) {
    case Button1: return kLButton;
    case Button2: return kMButton;
    case Button3: return kRButton;
    default: return 0;
  }
}

}  // namespace

std::unique_ptr<X11Window> X11Window::create(unsigned long parent, int width, int height) {
  auto connection = std::make_unique<Connection>();
  connection->display = XOpenDisplay(nullptr);
  if (connection->display == nullptr || parent == 0) return nullptr;
  Display* display = connection->display;

  ErrorTrap trap(display);
  XWindowAttributes parentAttributes;
  Window window = 0;
  if (XGetWindowAttributes(display, parent, &parentAttributes) != 0 && !trap.failed()) {
    XSetWindowAttributes attributes{};
    attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                            StructureNotifyMask;
    attributes.background_pixmap = None;  // we paint every pixel; no flash of a fill colour
    window = XCreateWindow(display, parent, 0, 0, static_cast<unsigned>(width),
                           static_cast<unsigned>(height), 0, CopyFromParent, InputOutput,
                           CopyFromParent, CWEventMask | CWBackPixmap, &attributes);
  }
  if (window == 0 || trap.failed()) return nullptr;

  XMapWindow(display, window);
  XFlush(display);
  return std::unique_ptr<X11Window>(new X11Window(std::move(connection), window, width, height));
}

X11Window::X11Window(std::unique_ptr<Connection> connectionIn, unsigned long windowIn, int width,
                     int height)
    : connection(std::move(connectionIn)), window(windowIn) {
  XWindowAttributes attributes;
  XGetWindowAttributes(connection->display, window, &attributes);
  Visual* v = attributes.visual;
  directPixels = (attributes.depth == 24 || attributes.depth == 32) && v->c_class == TrueColor &&
                 v->red_mask == 0xff0000 && v->green_mask == 0x00ff00 && v->blue_mask == 0x0000ff;
  if (directPixels) {
    visual = v;
    depth = attributes.depth;
    gc = XCreateGC(connection->display, window, 0, nullptr);
  } else {
    surface = cairo_xlib_surface_create(connection->display, window, v, width, height);
  }
}

X11Window::~X11Window() {
  if (surface != nullptr) {
    // cairo keeps per-display state (GCs, caches) in a device; finish it while
    // the display is still open so that all of it is released.
    cairo_device_t* device = cairo_device_reference(cairo_surface_get_device(surface));
    cairo_surface_destroy(surface);
    cairo_device_finish(device);
    cairo_device_destroy(device);
  }
  Display* display = connection->display;
  if (gc != nullptr) XFreeGC(display, static_cast<GC>(gc));
  // The host may already have destroyed its window, and ours with it.
  ErrorTrap trap(display);
  if (!destroyed) XDestroyWindow(display, window);
  trap.failed();
}

int X11Window::connectionFd() const { return ConnectionNumber(connection->display); }

bool X11Window::processEvents(CFrame& target) {
  Display* display = connection->display;
  ErrorTrap trap(display);
  bool exposed = false;
  while (XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    switch (event.type) {
      case Expose: exposed = true; break;
      case DestroyNotify:
        if (event.xdestroywindow.window == window) destroyed = true;
        break;
      case ButtonPress: {
        const CPoint where(event.xbutton.x, event.xbutton.y);
        const int held = modifiers(event.xbutton.state);
        if (event.xbutton.button == Button4 || event.xbutton.button == Button5) {
          target.onWheel(where, event.xbutton.button == Button4 ? 1.0f : -1.0f, held);
        } else {
          target.onMouseDown(where, held | buttonFlag(event.xbutton.button));
        }
        break;
      }
      case ButtonRelease: {
        const unsigned button = event.xbutton.button;
        if (button >= Button1 && button <= Button3) {
          const int held = modifiers(event.xbutton.state) & ~buttonFlag(button);
          target.onMouseUp(CPoint(event.xbutton.x, event.xbutton.y), held);
        }
        break;
      }
      case MotionNotify:
        target.onMouseMoved(CPoint(event.xmotion.x, event.xmotion.y),
                            modifiers(event.xmotion.state));
        break;
      default: break;
    }
  }
  if (trap.failed()) destroyed = true;  // our window is gone: stop drawing into it
  return exposed;
}

void X11Window::present(cairo_surface_t* image, const CRect& area) {
  if (area.isEmpty() || destroyed) return;
  Display* display = connection->display;
  ErrorTrap trap(display);
  cairo_surface_flush(image);
  if (directPixels) {
    XImage* picture =
        XCreateImage(display, static_cast<Visual*>(visual), static_cast<unsigned>(depth), ZPixmap,
                     0, reinterpret_cast<char*>(cairo_image_surface_get_data(image)),
                     static_cast<unsigned>(cairo_image_surface_get_width(image)),
                     static_cast<unsigned>(cairo_image_surface_get_height(image)), 32,
                     cairo_image_surface_get_stride(image));
    if (picture == nullptr) return;
    XPutImage(display, window, static_cast<GC>(gc), picture, area.left, area.top, area.left,
              area.top, static_cast<unsigned>(area.width()), static_cast<unsigned>(area.height()));
    picture->data = nullptr;  // the pixels belong to the image surface
    XDestroyImage(picture);
  } else if (surface != nullptr) {
    cairo_t* cr = cairo_create(surface);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_rectangle(cr, area.left, area.top, area.width(), area.height());
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
  }
  if (trap.failed()) destroyed = true;
}

}  // namespace VSTGUI

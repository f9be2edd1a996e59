#include "clap_plugin/editor_gui.h"

#include <cstring>

#include "editor/editor_factory.h"
#include "parameters/value_in_units.h"

namespace kelvara::clap_plugin {
namespace {

// About as often as VST 2.4 hosts idle their editors.
constexpr std::uint32_t kTimerPeriodMs = 30;

template <typename Record>
const Record* hostExtension(const clap::Host* host, const char* id) {
  return host != nullptr && host->getExtension != nullptr
             ? static_cast<const Record*>(host->getExtension(host, id))
             : nullptr;
}

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

std::unique_ptr<EditorGui> EditorGui::create(EffectCore& core, const clap::Host* host) {
  std::unique_ptr<EditorGui> gui(new EditorGui(core, host));
  if (gui->editor == nullptr) return nullptr;  // a build without an editor
  return gui;
}

EditorGui::EditorGui(EffectCore& core, const clap::Host* host)
    : core(core), host(host), editor(createEditor(*this)) {}

void EditorGui::findHostExtensions() {
  if (const auto* t = hostExtension<clap::HostTimerSupport>(host, clap::kExtTimerSupport);
      t != nullptr && t->registerTimer != nullptr && t->unregisterTimer != nullptr) {
    timers = t;
  }
  if (const auto* f = hostExtension<clap::HostPosixFdSupport>(host, clap::kExtPosixFdSupport);
      f != nullptr && f->registerFd != nullptr && f->unregisterFd != nullptr) {
    fds = f;
  }
  hostParams = hostExtension<clap::HostParams>(host, clap::kExtParams);
}

EditorGui::~EditorGui() { destroyWindow(); }

bool EditorGui::isApiSupported(const char* api, bool isFloating) {
  return api != nullptr && std::strcmp(api, clap::kWindowApiX11) == 0 && !isFloating;
}

bool EditorGui::createWindow(const char* api, bool isFloating) {
  if (created || !isApiSupported(api, isFloating)) return false;
  findHostExtensions();
  // Without timers nothing would ever redraw the window.
  if (timers == nullptr) return false;
  created = true;
  return true;
}

void EditorGui::destroyWindow() {
  closeWindow();
  created = false;
}

void EditorGui::closeWindow() {
  if (watchedFd >= 0) fds->unregisterFd(host, watchedFd);
  watchedFd = -1;
  if (timer != clap::kInvalidId) timers->unregisterTimer(host, timer);
  timer = clap::kInvalidId;
  if (editor != nullptr && editor->isOpen()) editor->close();
}

std::uint32_t EditorGui::width() const {
  return static_cast<std::uint32_t>(editor->getRect().right - editor->getRect().left);
}

std::uint32_t EditorGui::height() const {
  return static_cast<std::uint32_t>(editor->getRect().bottom - editor->getRect().top);
}

bool EditorGui::setParent(const clap::Window* window) {
  if (!created || window == nullptr || window->api == nullptr ||
      std::strcmp(window->api, clap::kWindowApiX11) != 0 || window->x11 == 0) {
    return false;
  }
  closeWindow();
  shown = core.processor.values();
  shownContext = core.unitContext();
  if (!editor->open(reinterpret_cast<void*>(window->x11)) || editor->getFrame() == nullptr) {
    closeWindow();
    return false;
  }
  clap::Id id = clap::kInvalidId;
  if (!timers->registerTimer(host, kTimerPeriodMs, &id)) {
    closeWindow();
    return false;
  }
  timer = id;
  // The timer alone would do; the descriptor answers input at once.
  if (const int fd = editor->connectionFd();
      fd >= 0 && fds != nullptr && fds->registerFd(host, fd, clap::kPosixFdRead)) {
    watchedFd = fd;
  }
  return true;
}

void EditorGui::onTimer(clap::Id timerId) {
  if (timerId != timer || !editor->isOpen()) return;
  showHostChanges();
  editor->idle();
}

void EditorGui::onFd(int fd, std::uint32_t flags) {
  if (fd != watchedFd || !editor->isOpen()) return;
  if (flags & clap::kPosixFdError) {
    // The display connection hung up: stop watching it, or the host would
    // wake the editor for it over and over.
    fds->unregisterFd(host, watchedFd);
    watchedFd = -1;
    return;
  }
  editor->idle();
}

void EditorGui::showHostChanges() {
  const ParameterValues now = core.processor.values();
  for (std::int32_t index = 0; index < kNumParams; ++index) {
    const auto i = static_cast<std::size_t>(index);
    if (holdsValue(index) && !sameBits(now[i], shown[i])) {
      shown[i] = now[i];
      editor->setParameter(index, now[i]);
    }
  }
  // The Quality read-out shows the oversampled rate, which the host's rate
  // and rendering decide.
  const UnitContext context = core.unitContext();
  if (!sameBits(context.sampleRate, shownContext.sampleRate) ||
      context.rendering != shownContext.rendering) {
    shownContext = context;
    editor->setParameter(kQuality, shown[kQuality]);
  }
}

bool EditorGui::snapshot(const char* path) { return editor->snapshot(path); }

float EditorGui::value(std::int32_t index) { return core.processor.value(index); }

float EditorGui::valueInUnits(std::int32_t index) {
  const UnitContext context = core.unitContext();
  return kelvara::valueInUnits(index, core.processor.values(), context.sampleRate,
                               context.rendering);
}

void EditorGui::beginGesture(std::int32_t index) {
  if (holdsValue(index)) send({clap::kEventParamGestureBegin, index, 0.0});
}

void EditorGui::endGesture(std::int32_t index) {
  if (holdsValue(index)) send({clap::kEventParamGestureEnd, index, 0.0});
}

// The engine takes the value at once (its next block plays it); the host
// learns of it through the value event.
void EditorGui::userChange(std::int32_t index, float value) {
  if (!holdsValue(index)) return;
  core.processor.setValue(index, value);
  shown[static_cast<std::size_t>(index)] = value;
  editor->setParameter(index, value);
  send({clap::kEventParamValue, index, value});
}

float EditorGui::clipLamp() { return core.processor.clipIndicator(); }

// The host takes the events with its next block, or through a flush it is
// asked for here.
void EditorGui::send(const OutgoingEvent& event) {
  core.toHost.push(event);
  if (hostParams != nullptr && hostParams->requestFlush != nullptr) {
    hostParams->requestFlush(host);
  }
}

}  // namespace kelvara::clap_plugin

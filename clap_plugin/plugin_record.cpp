/*
 * The C functions a CLAP host calls on a Kelvara instance. fillPluginRecord fills the plug-in
 * record's entries, and extension hands out static records of function pointers, one per
 * extension. Every entry recovers the Effect from the record with of() and forwards to the
 * matching member, so the records hold no state of their own and one set serves every instance.
 * The editor's records are offered only when the instance has an editor, because their functions
 * call through gui() without checking it.
 */
#include "clap_plugin/plugin_record.h"

#include <cstdio>
#include <cstring>

#include "clap/abi/ext/audio_ports.h"
#include "clap/abi/ext/gui.h"
#include "clap/abi/ext/latency.h"
#include "clap/abi/ext/params.h"
#include "clap/abi/ext/posix_fd_support.h"
#include "clap/abi/ext/render.h"
#include "clap/abi/ext/state.h"
#include "clap/abi/ext/timer_support.h"
#include "clap/tool_requests.h"
#include "clap_plugin/effect.h"
#include "clap_plugin/parameter_ids.h"

namespace kelvara::clap_plugin {
namespace {

Effect& of(const clap::Plugin* plugin) { return Effect::of(plugin); }

// One stereo port each way, the output free to share the input's buffers.
const clap::PluginAudioPorts kAudioPorts = {
    [](const clap::Plugin*, bool) -> std::uint32_t { return 1; },
    [](const clap::Plugin*, std::uint32_t index, bool isInput, clap::AudioPortInfo* info) {
      // Only index 0 exists in each direction, matching the count of 1 above; a null info is
      // refused rather than written through.
      if (index != 0 || info == nullptr) return false;
      *info = {};
      info->id = 0;
      // snprintf cuts the name to the field's size and always ends it with a terminator.
      std::snprintf(info->name, sizeof info->name, "%s", isInput ? "Stereo In" : "Stereo Out");
      info->flags = clap::kAudioPortIsMain;
      info->channelCount = 2;
      info->portType = clap::kPortStereo;
      info->inPlacePair = 0;
      return true;
    }};

// The count leaves out the indicator lane, so the positions passed on to parameterInfo run from 0
// to kParameterCount - 1.
const clap::PluginParams kParams = {
    [](const clap::Plugin*) { return kParameterCount; },
    [](const clap::Plugin* p, std::uint32_t position, clap::ParamInfo* info) {
      return of(p).parameterInfo(position, info);
    },
    [](const clap::Plugin* p, clap::Id id, double* value) {
      return of(p).parameterValue(id, value);
    },
    [](const clap::Plugin* p, clap::Id id, double value, char* text, std::uint32_t capacity) {
      return of(p).valueToText(id, value, text, capacity);
    },
    [](const clap::Plugin* p, clap::Id id, const char* text, double* value) {
      return of(p).textToValue(id, text, value);
    },
    [](const clap::Plugin* p, const clap::InputEvents* in, const clap::OutputEvents* out) {
      of(p).flush(in, out);
    }};

const clap::PluginState kState = {
    [](const clap::Plugin* p, const clap::OutputStream* stream) { return of(p).save(stream); },
    [](const clap::Plugin* p, const clap::InputStream* stream) { return of(p).load(stream); }};

// The reported latency is the processor's constant kLatency. It does not depend on the sample rate
// or any setting.
const clap::PluginLatency kLatency = {
    [](const clap::Plugin*) { return static_cast<std::uint32_t>(Processor::kLatency); }};

// The first entry answers false to a hard real-time requirement. The second passes the host's mode
// to setRenderMode, which sets what "Full Quality on Render" reads.
const clap::PluginRender kRender = {
    [](const clap::Plugin*) { return false; },
    [](const clap::Plugin* p, clap::RenderMode mode) { return of(p).setRenderMode(mode); }};

const clap::PluginGui kGui = {
    [](const clap::Plugin*, const char* api, bool isFloating) {
      // Support for an API is decided by EditorGui alone, without the instance.
      return EditorGui::isApiSupported(api, isFloating);
    },
    [](const clap::Plugin*, const char** api, bool* isFloating) {
      // The preferred API is X11, embedded in the host's window rather than floating.
      if (api == nullptr || isFloating == nullptr) return false;
      *api = clap::kWindowApiX11;
      *isFloating = false;
      return true;
    },
    [](const clap::Plugin* p, const char* api, bool isFloating) {
      // This entry and the ones below dereference gui() unchecked. They are reachable only through
      // kGui, which extension hands out only while gui() is non-null.
      return of(p).gui()->createWindow(api, isFloating);
    },
    [](const clap::Plugin* p) { of(p).gui()->destroyWindow(); },
    // Sizes are in pixels of the X server, which scales nothing.
    [](const clap::Plugin*, double) { return false; },
    [](const clap::Plugin* p, std::uint32_t* width, std::uint32_t* height) {
      if (width == nullptr || height == nullptr) return false;
      *width = of(p).gui()->width();
      *height = of(p).gui()->height();
      return true;
    },
    [](const clap::Plugin*) { return false; },
    [](const clap::Plugin*, clap::GuiResizeHints* hints) {
      // No resizing in either direction and no aspect ratio, so the host keeps the editor at its
      // one size.
      if (hints == nullptr) return false;
      *hints = {false, false, false, 0, 0};
      return true;
    },
    // Whatever the host would like, the editor keeps its one size.
    [](const clap::Plugin* p, std::uint32_t* width, std::uint32_t* height) {
      if (width == nullptr || height == nullptr) return false;
      *width = of(p).gui()->width();
      *height = of(p).gui()->height();
      return true;
    },
    [](const clap::Plugin* p, std::uint32_t width, std::uint32_t height) {
      // A size is accepted only when it is exactly the editor's current width and height.
      return width == of(p).gui()->width() && height == of(p).gui()->height();
    },
    [](const clap::Plugin* p, const clap::Window* window) {
      return of(p).gui()->setParent(window);
    },
    [](const clap::Plugin*, const clap::Window*) { return false; },  // never floating
    [](const clap::Plugin*, const char*) {},
    // The window is shown from setParent on, inside the host's, which the
    // host shows and hides.
    [](const clap::Plugin*) { return true; }, [](const clap::Plugin*) { return true; }};

// Timer and file-descriptor callbacks go straight to the editor, and are offered only together
// with the gui extension.
const clap::PluginTimerSupport kTimerSupport = {
    [](const clap::Plugin* p, clap::Id id) { of(p).gui()->onTimer(id); }};

const clap::PluginPosixFdSupport kFdSupport = {
    [](const clap::Plugin* p, int fd, std::uint32_t flags) { of(p).gui()->onFd(fd, flags); }};

const ClapToolRequests kToolRequests = {
    [](const clap::Plugin* p, clap::Id id, double* units) { return of(p).valueInUnits(id, units); },
    [](const clap::Plugin* p, const char* path) { return of(p).drawSnapshot(path); }};

// The table is rebuilt on each call, so whether the editor exists is read every time. A null id,
// an unknown id, or an editor extension without an editor all yield null.
const void* extension(const clap::Plugin* p, const char* id) {
  if (id == nullptr) return nullptr;
  const bool hasGui = of(p).gui() != nullptr;
  const struct {
    const char* id;
    const void* record;
  } extensions[] = {
      {clap::kExtAudioPorts, &kAudioPorts},
      {clap::kExtParams, &kParams},
      {clap::kExtState, &kState},
      {clap::kExtLatency, &kLatency},
      {clap::kExtRender, &kRender},
      {clap::kExtGui, hasGui ? &kGui : nullptr},
      {clap::kExtTimerSupport, hasGui ? &kTimerSupport : nullptr},
      {clap::kExtPosixFdSupport, hasGui ? &kFdSupport : nullptr},
      {kClapExtToolRequests, &kToolRequests},
  };
  // A linear search over a few entries; the first matching id wins.
  for (const auto& e : extensions) {
    if (std::strcmp(e.id, id) == 0) return e.record;
  }
  return nullptr;
}

}  // namespace

// Each entry is a captureless lambda, which converts to the record's C function pointer.
void fillPluginRecord(clap::Plugin& plugin) {
  plugin.init = [](const clap::Plugin* p) { return of(p).init(); };
  // Deletes the Effect that createPlugin made with new. The record lives inside that Effect, so p
  // must not be used afterwards.
  plugin.destroy = [](const clap::Plugin* p) { delete &of(p); };
  // The minimum frame count is ignored; only the maximum reaches activate.
  plugin.activate = [](const clap::Plugin* p, double sampleRate, std::uint32_t,
                       std::uint32_t maxFramesCount) {
    return of(p).activate(sampleRate, maxFramesCount);
  };
  plugin.deactivate = [](const clap::Plugin* p) { of(p).deactivate(); };
  // Processing can start only after a successful activate; stopping has nothing to undo.
  plugin.startProcessing = [](const clap::Plugin* p) { return of(p).isActive(); };
  plugin.stopProcessing = [](const clap::Plugin*) {};
  // Filter histories are never cleared, as in the VST 2.4 edition, whose
  // suspend and resume leave them alone too.
  plugin.reset = [](const clap::Plugin*) {};
  plugin.process = [](const clap::Plugin* p, const clap::Process* process) {
    return of(p).process(process);
  };
  plugin.getExtension = &extension;
  // Nothing is ever queued for the main thread, so there is nothing to run here.
  plugin.onMainThread = [](const clap::Plugin*) {};
}

}  // namespace kelvara::clap_plugin

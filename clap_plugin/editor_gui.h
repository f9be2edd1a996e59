// The editor as a CLAP host meets it (clap.gui): the same sdeditor as in the
// other formats, embedded in an X11 window of the host's, over a model made
// of the engine's values. The host idles it through timer-support, and
// through posix-fd-support whenever the window's display connection has
// events. Values the host changes reach the controls at the next timer tick;
// the user's drags go out as gesture begin, value and gesture end events.
//
// Everything here runs on the host's main thread. The audio thread never
// calls the editor: the engine's values and clip lamp are atomics it reads.
#pragma once

#include <cstdint>
#include <memory>

#include "clap/abi/ext/gui.h"
#include "clap/abi/ext/params.h"
#include "clap/abi/ext/posix_fd_support.h"
#include "clap/abi/ext/timer_support.h"
#include "clap/abi/host.h"
#include "clap_plugin/effect_core.h"
#include "editor/aeff_gui_editor.h"
#include "editor/editor_model.h"
#include "parameters/parameter_table.h"

namespace kelvara::clap_plugin {

class EditorGui final : public EditorModel {
 public:
  // The build's editor over core, for host; null in a build without one.
  static std::unique_ptr<EditorGui> create(EffectCore& core, const clap::Host* host);
  ~EditorGui();
  EditorGui(const EditorGui&) = delete;
  EditorGui& operator=(const EditorGui&) = delete;

  // clap.gui: an embedded X11 editor of a fixed size.
  static bool isApiSupported(const char* api, bool isFloating);
  // False for a host that offers no timers to idle the editor with.
  bool createWindow(const char* api, bool isFloating);
  void destroyWindow();
  std::uint32_t width() const;
  std::uint32_t height() const;
  bool setParent(const clap::Window* window);
  // clap.timer-support and clap.posix-fd-support.
  void onTimer(clap::Id timerId);
  void onFd(int fd, std::uint32_t flags);

  // The editor as it looks for the current values, into a PNG file.
  bool snapshot(const char* path);

  float value(std::int32_t index) override;
  float valueInUnits(std::int32_t index) override;
  void beginGesture(std::int32_t index) override;
  void userChange(std::int32_t index, float value) override;
  void endGesture(std::int32_t index) override;
  float clipLamp() override;

 private:
  EditorGui(EffectCore& core, const clap::Host* host);
  // Asks the host for its timers, descriptors and parameter flushes.
  void findHostExtensions();
  // Hands the controls what the host changed since the last look.
  void showHostChanges();
  void send(const OutgoingEvent& event);
  void closeWindow();

  EffectCore& core;
  const clap::Host* host;
  const clap::HostTimerSupport* timers = nullptr;
  const clap::HostPosixFdSupport* fds = nullptr;
  const clap::HostParams* hostParams = nullptr;

  bool created = false;  // between createWindow and destroyWindow
  clap::Id timer = clap::kInvalidId;
  int watchedFd = -1;
  // What the controls show, bit for bit, and what the Quality read-out was
  // worked out for.
  ParameterValues shown = kDefaultValues;
  UnitContext shownContext;
  // Made last: it reads the members above.
  std::unique_ptr<AEffGUIEditor> editor;
};

}  // namespace kelvara::clap_plugin

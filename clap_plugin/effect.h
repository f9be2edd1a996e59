// One Kelvara instance as a CLAP host meets it: the plug-in record and what
// its calls and extensions do to the engine. The records of C functions that
// reach these members are in plugin_record.cpp.
//
// Threads: activate, deactivate, the parameter descriptions and texts, state
// and the editor on the host's main thread; process (and flush while active)
// on its audio thread. The audio thread allocates nothing and takes no lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "clap/abi/ext/params.h"
#include "clap/abi/ext/render.h"
#include "clap/abi/host.h"
#include "clap/abi/plugin.h"
#include "clap/abi/stream.h"
#include "clap_plugin/editor_gui.h"
#include "clap_plugin/effect_core.h"

namespace kelvara::clap_plugin {

class Effect {
 public:
  explicit Effect(const clap::Host* host);
  Effect(const Effect&) = delete;
  Effect& operator=(const Effect&) = delete;

  const clap::Plugin* record() const { return &plugin; }
  static Effect& of(const clap::Plugin* plugin) {
    return *static_cast<Effect*>(plugin->pluginData);
  }

  // Life.
  bool init();
  bool activate(double sampleRate, std::uint32_t maxFramesCount);
  void deactivate();
  bool isActive() const { return active.load(std::memory_order_acquire); }
  clap::ProcessStatus process(const clap::Process* process);

  // clap.params.
  bool parameterInfo(std::uint32_t position, clap::ParamInfo* info) const;
  bool parameterValue(clap::Id id, double* value) const;
  bool valueToText(clap::Id id, double value, char* text, std::uint32_t capacity) const;
  bool textToValue(clap::Id id, const char* text, double* value) const;
  void flush(const clap::InputEvents* in, const clap::OutputEvents* out);

  // clap.state.
  bool save(const clap::OutputStream* stream) const;
  bool load(const clap::InputStream* stream);

  // clap.render.
  bool setRenderMode(clap::RenderMode mode);

  // Kelvara's own requests (clap/tool_requests.h).
  bool valueInUnits(clap::Id id, double* units) const;
  bool drawSnapshot(const char* path);

  // The editor; null in a build without one, and before init.
  EditorGui* gui() const { return editorGui.get(); }

 private:
  // The block's (or flush's) parameter values, into the engine.
  void take(const clap::InputEvents* in);
  // The editor's events, as many as the host accepts.
  void give(const clap::OutputEvents* out);

  clap::Plugin plugin{};
  const clap::Host* host;
  EffectCore core;
  std::atomic<bool> active{false};
  std::uint32_t maxFrames = 0;  // set by activate, before active
  std::unique_ptr<EditorGui> editorGui;
};

}  // namespace kelvara::clap_plugin

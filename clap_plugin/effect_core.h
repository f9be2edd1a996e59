// What the audio side and the editor of one instance share: the engine with
// its values, how the host runs it, and the editor's events on their way to
// the host. Every member may be used from any thread without a lock.
#pragma once

#include <atomic>

#include "clap_plugin/outgoing_events.h"
#include "engine/processor.h"
#include "parameters/unit_text.h"

namespace kelvara::clap_plugin {

struct EffectCore {
  Processor processor;
  // Set by activate, as a VST 2.4 host's rate (single precision); a VST 2.4
  // host's first rate until then.
  std::atomic<float> sampleRate{44100.0f};
  // The host renders offline (clap.render): "Full Quality on Render" applies.
  std::atomic<bool> rendering{false};
  OutgoingEvents toHost;

  UnitContext unitContext() const {
    return {sampleRate.load(std::memory_order_relaxed), rendering.load(std::memory_order_relaxed)};
  }
};

}  // namespace kelvara::clap_plugin

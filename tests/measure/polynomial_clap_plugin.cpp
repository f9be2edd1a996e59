// The polynomial test plug-in of polynomial_plugin.cpp again, as a CLAP
// plug-in: the same y = x + a·x² + b·x³ per channel, the same 7-frame delay
// reported as latency, the same names. It sees only our CLAP declarations, so
// it checks the host side of them. Parameter events take effect at their
// frame, and the state is the two coefficients as doubles.
#include <array>
#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

#include "clap/abi/entry.h"
#include "clap/abi/ext/audio_ports.h"
#include "clap/abi/ext/latency.h"
#include "clap/abi/ext/params.h"
#include "clap/abi/ext/state.h"
#include "clap/abi/plugin_factory.h"
#include "clap/abi/plugin_features.h"

namespace {

// The delay line has this many slots and the same number is reported as latency. Each frame reads
// a slot before overwriting it, so an input written to slot 0 at frame 0 comes out at frame 7.
constexpr std::uint32_t kLatency = 7;
constexpr const char* kNames[2] = {"a", "b"};

// The feature list ends with a null pointer, which is how the descriptor's array marks its end.
const char* const kFeatures[] = {clap::kFeatureAudioEffect, clap::kFeatureStereo, nullptr};
// The factory hands out this descriptor for index 0, and every instance points at it. `create`
// compares requested ids against its id.
const clap::PluginDescriptor kDescriptor = {clap::kVersion,
                                            "org.kelvara-tests.polynomial",
                                            "Polynomial test effect",
                                            "Kelvara tests",
                                            "",
                                            "",
                                            "",
                                            "1.0",
                                            "y = x + a x^2 + b x^3, delayed",
                                            kFeatures};

// Holds the state of one instance. `pluginData` in `plugin` points back to the enclosing object,
// and `self` relies on that. Each `delay` row holds one channel's last 7 outputs, and `position`
// is the slot that channel reads and then overwrites next.
struct Polynomial {
  clap::Plugin plugin;
  std::array<float, 2> coefficients{};
  std::array<std::array<float, kLatency>, 2> delay{};
  std::array<std::size_t, 2> position{};
};

Polynomial& self(const clap::Plugin* p) { return *static_cast<Polynomial*>(p->pluginData); }

// Only core-space parameter-value events count. Ids 0 and 1 set a and b, and any other id is
// dropped. The double is narrowed to float and not clamped to the advertised 0 to 1.
void apply(Polynomial& s, const clap::EventHeader& h) {
  if (h.spaceId != clap::kCoreEventSpace || h.type != clap::kEventParamValue) return;
  const auto& e = reinterpret_cast<const clap::ParamValueEvent&>(h);
  if (e.paramId < 2) s.coefficients[e.paramId] = static_cast<float>(e.value);
}

// Events and frames are interleaved. Before frame i is computed, every pending event whose time is
// at most i is applied, so an event at time 3 first shapes frame 3.
clap::ProcessStatus process(const clap::Plugin* p, const clap::Process* process) {
  Polynomial& s = self(p);
  const std::uint32_t events = process->inEvents->size(process->inEvents);
  std::uint32_t next = 0;
  for (std::uint32_t i = 0; i < process->framesCount; ++i) {
    for (; next < events; ++next) {
      const clap::EventHeader* h = process->inEvents->get(process->inEvents, next);
      // The scan stops at the first event later than this frame, so events are taken in the order
      // the list gives them.
      if (h->time > i) break;
      apply(s, *h);
    }
    const double a = s.coefficients[0], b = s.coefficients[1];
    for (std::size_t c = 0; c < 2; ++c) {
      const double x = process->audioInputs[0].data32[c][i];
      const float y = static_cast<float>(x + a * x * x + b * x * x * x);
      // The read must come before the write. In the other order the delay would be zero frames,
      // not 7.
      process->audioOutputs[0].data32[c][i] = s.delay[c][s.position[c]];
      s.delay[c][s.position[c]] = y;
      s.position[c] = (s.position[c] + 1) % kLatency;
    }
  }
  // Events timed at or beyond the block's frame count are still applied after the loop, so they
  // take effect from the next block.
  for (; next < events; ++next) apply(s, *process->inEvents->get(process->inEvents, next));
  return clap::kProcessContinue;
}

// Exactly one stereo port each way. Any index other than 0 is refused.
const clap::PluginAudioPorts kAudioPorts = {
    [](const clap::Plugin*, bool) -> std::uint32_t { return 1; },
    [](const clap::Plugin*, std::uint32_t index, bool isInput, clap::AudioPortInfo* info) {
      if (index != 0) return false;
      *info = {};
      info->id = 0;
      std::snprintf(info->name, sizeof info->name, "%s", isInput ? "In" : "Out");
      info->flags = clap::kAudioPortIsMain;
      info->channelCount = 2;
      info->portType = clap::kPortStereo;
      info->inPlacePair = 0;
      return true;
    }};

const clap::PluginLatency kLatencyExtension = {[](const clap::Plugin*) { return kLatency; }};

// Parameter ids equal their indices 0 and 1.
const clap::PluginParams kParams = {
    [](const clap::Plugin*) -> std::uint32_t { return 2; },
    [](const clap::Plugin*, std::uint32_t index, clap::ParamInfo* info) {
      if (index >= 2) return false;
      *info = {};
      info->id = index;
      info->flags = clap::kParamIsAutomatable;
      std::snprintf(info->name, sizeof info->name, "%s", kNames[index]);
      info->minValue = 0.0;
      info->maxValue = 1.0;
      info->defaultValue = 0.0;
      return true;
    },
    [](const clap::Plugin* p, clap::Id id, double* value) {
      if (id >= 2) return false;
      *value = self(p).coefficients[id];
      return true;
    },
    [](const clap::Plugin*, clap::Id id, double value, char* text, std::uint32_t capacity) {
      // Six decimals, so 0.1 shows as "0.100000".
      return id < 2 && std::snprintf(text, capacity, "%.6f", value) > 0;
    },
    [](const clap::Plugin*, clap::Id id, const char* text, double* value) {
      // Succeeds when a leading number could be parsed from the text.
      return id < 2 && std::sscanf(text, "%lf", value) == 1;
    },
    [](const clap::Plugin* p, const clap::InputEvents* in, const clap::OutputEvents*) {
      // Outside processing, every incoming event is applied at once, and nothing is sent back.
      for (std::uint32_t i = 0; i < in->size(in); ++i) apply(self(p), *in->get(in, i));
    }};

const clap::PluginState kState = {
    [](const clap::Plugin* p, const clap::OutputStream* stream) {
      // The state is the two coefficients widened to doubles: 16 bytes in the machine's own byte
      // order.
      const double values[2] = {self(p).coefficients[0], self(p).coefficients[1]};
      const auto* bytes = reinterpret_cast<const char*>(values);
      // Writes may be partial, so the loop continues from where the last one ended. A result of
      // zero or less fails the save.
      for (std::size_t done = 0; done < sizeof values;) {
        const std::int64_t n = stream->write(stream, bytes + done, sizeof values - done);
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
      }
      return true;
    },
    [](const clap::Plugin* p, const clap::InputStream* stream) {
      double values[2];
      auto* bytes = reinterpret_cast<char*>(values);
      // Exactly 16 bytes must arrive. A short or failing read returns false before the
      // coefficients are touched, so nothing is half-loaded.
      for (std::size_t done = 0; done < sizeof values;) {
        const std::int64_t n = stream->read(stream, bytes + done, sizeof values - done);
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
      }
      self(p).coefficients = {static_cast<float>(values[0]), static_cast<float>(values[1])};
      return true;
    }};

// Unknown extension ids get a null pointer.
const void* extension(const clap::Plugin*, const char* id) {
  if (std::strcmp(id, clap::kExtAudioPorts) == 0) return &kAudioPorts;
  if (std::strcmp(id, clap::kExtLatency) == 0) return &kLatencyExtension;
  if (std::strcmp(id, clap::kExtParams) == 0) return &kParams;
  if (std::strcmp(id, clap::kExtState) == 0) return &kState;
  return nullptr;
}

// The entry is initialised once per load, before any instance; a second init
// without a deinit between is a host's fault, refused here so tests see it.
bool initialised = false;

const clap::Plugin* create(const clap::PluginFactory*, const clap::Host*, const char* id) {
  // Instances are refused before the entry's init and for any id other than the descriptor's.
  if (!initialised || std::strcmp(id, kDescriptor.id) != 0) return nullptr;
  // `{}` zero-fills the instance: both coefficients are 0 and the delay lines are silent. On
  // allocation failure the host gets a null pointer.
  auto* s = new (std::nothrow) Polynomial{};
  if (s == nullptr) return nullptr;
  s->plugin.desc = &kDescriptor;
  s->plugin.pluginData = s;
  s->plugin.init = [](const clap::Plugin*) { return true; };
  s->plugin.destroy = [](const clap::Plugin* p) { delete &self(p); };
  s->plugin.activate = [](const clap::Plugin*, double, std::uint32_t, std::uint32_t) {
    return true;
  };
  s->plugin.deactivate = [](const clap::Plugin*) {};
  s->plugin.startProcessing = [](const clap::Plugin*) { return true; };
  s->plugin.stopProcessing = [](const clap::Plugin*) {};
  // Only the delay contents are cleared. The read positions and coefficients stay as they are.
  s->plugin.reset = [](const clap::Plugin* p) { self(p).delay = {}; };
  s->plugin.process = &process;
  s->plugin.getExtension = &extension;
  s->plugin.onMainThread = [](const clap::Plugin*) {};
  return &s->plugin;
}

// A factory of one plug-in: its count is 1 and only index 0 has a descriptor.
const clap::PluginFactory kFactory = {[](const clap::PluginFactory*) -> std::uint32_t { return 1; },
                                      [](const clap::PluginFactory*, std::uint32_t index) {
                                        return index == 0 ? &kDescriptor : nullptr;
                                      },
                                      &create};

}  // namespace

// `init` succeeds only when the flag was clear, since `std::exchange` returns the old value, so a
// second init fails until `deinit` clears it. The factory is returned only for the plug-in factory
// id.
extern "C" __attribute__((visibility("default"))) const clap::PluginEntry clap_entry = {
    clap::kVersion, [](const char*) { return !std::exchange(initialised, true); },
    [] { initialised = false; },
    [](const char* id) -> const void* {
      return std::strcmp(id, clap::kPluginFactoryId) == 0 ? &kFactory : nullptr;
    }};

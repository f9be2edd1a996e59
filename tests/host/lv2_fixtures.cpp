// LV2 plug-ins for the host library's tests, each showing one thing a host
// must get right: a fixed-block mono delay that reports its latency, a
// plug-in that requires features no host of ours offers, and a generator
// without audio input. Their Turtle is in lv2_fixtures/.
#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace {

struct MonoDelay {
  const float* in = nullptr;
  float* out = nullptr;
  const float* delay = nullptr;
  float* latency = nullptr;
  const LV2_Atom_Sequence* events = nullptr;
  std::uint32_t maxBlock = 0;
  LV2_URID sequenceType = 0;
  std::vector<float> history = std::vector<float>(128, 0.0f);  // a ring, power of two
  std::size_t write = 0;
};

LV2_Handle instantiateDelay(const LV2_Descriptor*, double, const char*,
                            const LV2_Feature* const* features) {
  LV2_URID_Map* map = nullptr;
  const LV2_Options_Option* options = nullptr;
  for (int i = 0; features[i] != nullptr; ++i) {
    if (!std::strcmp(features[i]->URI, LV2_URID__map)) {
      map = static_cast<LV2_URID_Map*>(features[i]->data);
    }
    if (!std::strcmp(features[i]->URI, LV2_OPTIONS__options)) {
      options = static_cast<const LV2_Options_Option*>(features[i]->data);
    }
  }
  if (map == nullptr || options == nullptr) return nullptr;
  auto* self = new MonoDelay;
  const LV2_URID maxKey = map->map(map->handle, LV2_BUF_SIZE__maxBlockLength);
  const LV2_URID intType = map->map(map->handle, LV2_ATOM__Int);
  for (const LV2_Options_Option* o = options; o->key != 0; ++o) {
    if (o->key == maxKey && o->type == intType) {
      self->maxBlock = static_cast<std::uint32_t>(*static_cast<const std::int32_t*>(o->value));
    }
  }
  self->sequenceType = map->map(map->handle, LV2_ATOM__Sequence);
  if (self->maxBlock == 0) {
    delete self;
    return nullptr;
  }
  return self;
}

void connectDelay(LV2_Handle handle, std::uint32_t port, void* data) {
  auto* self = static_cast<MonoDelay*>(handle);
  switch (port) {
    case 0: self->in = static_cast<const float*>(data); break;
    case 1: self->out = static_cast<float*>(data); break;
    case 2: self->delay = static_cast<const float*>(data); break;
    case 3: self->latency = static_cast<float*>(data); break;
    case 4: self->events = static_cast<const LV2_Atom_Sequence*>(data); break;
    default: break;
  }
}

// Output n is input n - delay. A block of another length than promised, or
// an event port without a sequence, makes the whole block NaN, which no
// measurement can miss.
void runDelay(LV2_Handle handle, std::uint32_t frames) {
  auto* self = static_cast<MonoDelay*>(handle);
  const auto delay =
      static_cast<std::size_t>(std::lround(std::fmin(std::fmax(*self->delay, 0), 64)));
  *self->latency = static_cast<float>(delay);
  const bool broken = frames != self->maxBlock || self->events == nullptr ||
                      self->events->atom.type != self->sequenceType;
  const std::size_t mask = self->history.size() - 1;
  for (std::uint32_t i = 0; i < frames; ++i) {
    self->history[self->write] = self->in[i];
    self->out[i] = broken ? std::numeric_limits<float>::quiet_NaN()
                          : self->history[(self->write - delay) & mask];
    self->write = (self->write + 1) & mask;
  }
}

void cleanupDelay(LV2_Handle handle) { delete static_cast<MonoDelay*>(handle); }

// The other two are never run by a correct host; they do nothing.
LV2_Handle instantiateNothing(const LV2_Descriptor*, double, const char*,
                              const LV2_Feature* const*) {
  static int nothing;
  return &nothing;
}
void connectNothing(LV2_Handle, std::uint32_t, void*) {}
void runNothing(LV2_Handle, std::uint32_t) {}
void cleanupNothing(LV2_Handle) {}

const LV2_Descriptor kDescriptors[] = {
    {"urn:kelvara-tests:mono-delay", instantiateDelay, connectDelay, nullptr, runDelay, nullptr,
     cleanupDelay, nullptr},
    {"urn:kelvara-tests:needs-worker", instantiateNothing, connectNothing, nullptr, runNothing,
     nullptr, cleanupNothing, nullptr},
    {"urn:kelvara-tests:no-input", instantiateNothing, connectNothing, nullptr, runNothing, nullptr,
     cleanupNothing, nullptr},
};

}  // namespace

extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(std::uint32_t index) {
  return index < std::size(kDescriptors) ? &kDescriptors[index] : nullptr;
}

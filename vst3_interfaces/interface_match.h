// Whether the interface ID a host asks queryInterface (or createInstance) for
// is the one given.
#pragma once

#include <pluginterfaces/base/funknown.h>

namespace kelvara::vst3 {

inline bool same(const void* iid, const Steinberg::FUID& id) {
  return Steinberg::FUnknownPrivate::iidEqual(iid, id);
}

}  // namespace kelvara::vst3

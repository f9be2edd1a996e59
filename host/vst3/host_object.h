// The host's own objects that a plug-in reaches through FUnknown: owned by
// the host for their whole use, so references are not counted, and each
// answers for the interfaces it lists.
#pragma once

#include <pluginterfaces/base/funknown.h>

namespace host {

template <typename Interface>
bool isInterface(const Steinberg::TUID iid) {
  return Steinberg::FUnknownPrivate::iidEqual(iid, Interface::iid);
}

}  // namespace host

// addRef and release for an object the host owns.
#define KELVARA_HOST_OWNED_REFERENCES                          \
  Steinberg::uint32 PLUGIN_API addRef() override { return 1; } \
  Steinberg::uint32 PLUGIN_API release() override { return 1; }

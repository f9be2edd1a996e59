// The host's own identity (IHostApplication), the context a plug-in's
// classes are initialised with.
#pragma once

#include <pluginterfaces/vst/ivsthostapplication.h>

#include "host/vst3/host_object.h"

namespace host {

class HostApplication final : public Steinberg::Vst::IHostApplication {
 public:
  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** object) override;
  KELVARA_HOST_OWNED_REFERENCES
  Steinberg::tresult PLUGIN_API getName(Steinberg::Vst::String128 name) override;
  // The host makes no objects for plug-ins (messages, attribute lists).
  Steinberg::tresult PLUGIN_API createInstance(Steinberg::TUID, Steinberg::TUID,
                                               void** object) override {
    *object = nullptr;
    return Steinberg::kResultFalse;
  }
};

}  // namespace host

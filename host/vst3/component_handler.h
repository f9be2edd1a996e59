// The host's side of a controller's edits (IComponentHandler): begin, perform
// and end as the plug-in sends them, kept for whoever asks, and each
// performed value kept for the processor's next block.
#pragma once

#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <mutex>
#include <vector>

#include "host/vst3/host_object.h"

namespace host {

class ComponentHandler final : public Steinberg::Vst::IComponentHandler {
 public:
  struct Edit {
    enum Kind { begin, perform, end } kind;
    Steinberg::Vst::ParamID id;
    double value;  // for perform
    bool operator==(const Edit&) const = default;
  };

  // What the plug-in sent, oldest first; takes them out.
  std::vector<Edit> takeEdits();
  // The performed values not yet handed to the processor; takes them out.
  std::vector<Edit> takePerformed();

  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** object) override;
  KELVARA_HOST_OWNED_REFERENCES
  Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID id) override;
  Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID id,
                                            Steinberg::Vst::ParamValue value) override;
  Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID id) override;
  Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32 flags) override;

 private:
  std::mutex mutex_;
  std::vector<Edit> edits_, performed_;
};

}  // namespace host

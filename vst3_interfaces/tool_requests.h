// Requests of our own, offered through queryInterface under an ID only
// Kelvara answers: what kelvara-render asks of the plug-in besides the
// standard calls. Other plug-ins refuse the ID, so other hosts never reach it.
#pragma once

#include <pluginterfaces/base/funknown.h>
#include <pluginterfaces/vst/vsttypes.h>

namespace kelvara::vst3 {

class IToolRequests : public Steinberg::FUnknown {
 public:
  // The parameter's current value in the units its editor read-out shows.
  virtual Steinberg::tresult PLUGIN_API valueInUnits(Steinberg::Vst::ParamID id, double* units) = 0;
  // Draws the editor, as it looks for the current values, into a PNG file at path.
  virtual Steinberg::tresult PLUGIN_API drawSnapshot(const char* path) = 0;

  static const Steinberg::FUID iid;
};

DECLARE_CLASS_IID(IToolRequests, 0x7D7E8923, 0xA6564D36, 0x91541372, 0x7240406A)

}  // namespace kelvara::vst3

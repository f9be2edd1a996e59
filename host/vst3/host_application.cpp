/*
 * Answers the plug-in's identity queries with this object for FUnknown and IHostApplication, and
 * with null otherwise.
 */
#include "host/vst3/host_application.h"

#include "vst3_interfaces/utf16.h"

namespace host {

using namespace Steinberg;

tresult PLUGIN_API HostApplication::queryInterface(const TUID iid, void** object) {
  if (isInterface<FUnknown>(iid) || isInterface<Vst::IHostApplication>(iid)) {
    *object = this;
    return kResultOk;
  }
  *object = nullptr;
  return kNoInterface;
}

tresult PLUGIN_API HostApplication::getName(Vst::String128 name) {
  // Writes the fixed host name into the 128-unit UTF-16 buffer.
  kelvara::vst3::copyToUtf16("kelvara-render", name, 128);
  return kResultOk;
}

}  // namespace host

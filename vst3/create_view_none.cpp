// A build whose platform has no view for the editor yet (Windows): the
// controller offers none, and hosts show their generic controls.
#include "vst3/effect.h"

namespace kelvara::vst3 {

Steinberg::IPlugView* PLUGIN_API Effect::createView(Steinberg::FIDString) { return nullptr; }

}  // namespace kelvara::vst3

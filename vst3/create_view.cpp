// The editor's view, where the platform has one (plug_view.h: X11).
#include <pluginterfaces/gui/iplugview.h>

#include <cstring>

#include "vst3/effect.h"
#include "vst3/plug_view.h"

namespace kelvara::vst3 {

using namespace Steinberg;

IPlugView* PLUGIN_API Effect::createView(FIDString name) {
  if (name == nullptr || std::strcmp(name, Vst::ViewType::kEditor) != 0) return nullptr;
  return PlugView::create(*this);
}

}  // namespace kelvara::vst3

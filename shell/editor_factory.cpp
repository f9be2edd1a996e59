// The build with an editor: sdeditor over the images compiled into the library.
#include "shell/editor_factory.h"

#include "editor/sdeditor.h"
#include "gui/resource_table.h"

extern const VSTGUI::ResourceTable kelvaraResources;

namespace kelvara {
namespace {
// Runs when the host loads the library, before any entry point is called: the
// kit finds the editor's images in this library's table.
__attribute__((constructor)) void registerImages() { VSTGUI::setResourceTable(&kelvaraResources); }
}  // namespace

vst::AEffEditor* createEditor(vst::AudioEffect* effect, const std::atomic<float>& clipLamp) {
  return new sdeditor(effect, clipLamp);
}

}  // namespace kelvara

// The build with an editor: sdeditor over the images compiled into the module.
#include "editor/editor_factory.h"

#include "editor/sdeditor.h"
#include "gui/resource_table.h"

extern const VSTGUI::ResourceTable kelvaraResources;

namespace kelvara {
namespace {
// Runs when the host loads the module, before any entry point is called: the
// kit finds the editor's images in this module's table.
__attribute__((constructor)) void registerImages() { VSTGUI::setResourceTable(&kelvaraResources); }
}  // namespace

std::unique_ptr<AEffGUIEditor> createEditor(EditorModel& model) {
  return std::make_unique<sdeditor>(model);
}

}  // namespace kelvara

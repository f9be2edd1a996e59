// The build without an editor: no window, so hosts are told there is none.
#include "editor/editor_factory.h"

namespace kelvara {

std::unique_ptr<AEffGUIEditor> createEditor(EditorModel&) { return nullptr; }

}  // namespace kelvara

// The build's editor, found at link time: sdeditor over the images compiled
// into the module (editor_factory.cpp), or none in a build without an editor
// (no_editor.cpp). Plug-in formats ask for it without naming the GUI kit, so
// a module without an editor links no GUI code.
#pragma once

#include <memory>

#include "editor/aeff_gui_editor.h"
#include "editor/editor_model.h"

namespace kelvara {

// A new editor over model, its window closed; null in a build without one.
// The model outlives the editor.
std::unique_ptr<AEffGUIEditor> createEditor(EditorModel& model);

}  // namespace kelvara

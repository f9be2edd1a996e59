// The effect's editor window, or none in a build without one: the effect
// creates it last in its constructor and never names the GUI kit itself.
#pragma once

#include <atomic>

#include "vst/aeffeditor.h"
#include "vst/audio_effect.h"

namespace kelvara {

// Attaches a new editor to effect and returns it; null in a headless build.
// clipLamp is the effect's clip indicator, which the editor's lamp polls.
vst::AEffEditor* createEditor(vst::AudioEffect* effect, const std::atomic<float>& clipLamp);

}  // namespace kelvara

// The headless build: no window, so the host is told there is no editor.
#include "shell/editor_factory.h"

namespace kelvara {

vst::AEffEditor* createEditor(vst::AudioEffect*, const std::atomic<float>&) { return nullptr; }

}  // namespace kelvara

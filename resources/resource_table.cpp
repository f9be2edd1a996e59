#include "module.h"

// No images yet.
extern const vst::Module kelvaraModule;
const vst::Module kelvaraModule{nullptr, 0};

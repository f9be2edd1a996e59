/*
 * Defines hInstance once; findResource treats a null module as having no resources.
 */
#include "module.h"

namespace vst {
const Module* hInstance = nullptr;
}

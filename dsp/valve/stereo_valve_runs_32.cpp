// StereoValve's oversampled runs for factor 32, compiled once per instruction
// set (dsp/CMakeLists.txt).
#include "dsp/valve/stereo_valve_kernel.h"

namespace kelvara::stereo_valve_kernel {

template Run runOversampled<32>;

}  // namespace kelvara::stereo_valve_kernel

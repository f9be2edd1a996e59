// StereoValve's oversampled runs for factors 17 and 18, compiled once per instruction
// set (dsp/CMakeLists.txt).
#include "dsp/valve/stereo_valve_kernel.h"

namespace kelvara::stereo_valve_kernel {

template Run runOversampled<17>;
template Run runOversampled<18>;

}  // namespace kelvara::stereo_valve_kernel

// StereoValve's oversampled runs for factors 19 and 20, compiled once per instruction
// set (dsp/CMakeLists.txt).
#include "dsp/valve/stereo_valve_kernel.h"

namespace kelvara::stereo_valve_kernel {

template Run runOversampled<19>;
template Run runOversampled<20>;

}  // namespace kelvara::stereo_valve_kernel

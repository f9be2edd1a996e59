// StereoValve's oversampled runs for factors 7 and 8, compiled once per instruction
// set (dsp/CMakeLists.txt).
#include "dsp/valve/stereo_valve_kernel.h"

namespace kelvara::stereo_valve_kernel {

template Run runOversampled<7>;
template Run runOversampled<8>;

}  // namespace kelvara::stereo_valve_kernel

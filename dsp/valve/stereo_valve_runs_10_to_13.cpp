// StereoValve's oversampled runs for factors 10 to 13, compiled once per instruction
// set (dsp/CMakeLists.txt).
#include "dsp/valve/stereo_valve_kernel.h"

namespace kelvara::stereo_valve_kernel {

template Run runOversampled<10>;
template Run runOversampled<11>;
template Run runOversampled<12>;
template Run runOversampled<13>;

}  // namespace kelvara::stereo_valve_kernel

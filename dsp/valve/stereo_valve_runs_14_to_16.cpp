// StereoValve's oversampled runs for factors 14 to 16, compiled once per instruction
// set (dsp/CMakeLists.txt).
#include "dsp/valve/stereo_valve_kernel.h"

namespace kelvara::stereo_valve_kernel {

template Run runOversampled<14>;
template Run runOversampled<15>;
template Run runOversampled<16>;

}  // namespace kelvara::stereo_valve_kernel

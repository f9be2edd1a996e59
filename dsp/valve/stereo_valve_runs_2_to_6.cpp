// StereoValve's oversampled runs for factors 2 to 6, compiled once per instruction
// set (dsp/CMakeLists.txt).
#include "dsp/valve/stereo_valve_kernel.h"

namespace kelvara::stereo_valve_kernel {

template Run runOversampled<2>;
template Run runOversampled<3>;
template Run runOversampled<4>;
template Run runOversampled<5>;
template Run runOversampled<6>;

}  // namespace kelvara::stereo_valve_kernel

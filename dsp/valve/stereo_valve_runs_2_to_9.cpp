// StereoValve's oversampled runs for factors 2 to 9, compiled once per instruction
// set (dsp/CMakeLists.txt).
#include "dsp/valve/stereo_valve_kernel.h"

namespace kelvara::stereo_valve_kernel {

template Run runOversampled<2>;
template Run runOversampled<3>;
template Run runOversampled<4>;
template Run runOversampled<5>;
template Run runOversampled<6>;
template Run runOversampled<7>;
template Run runOversampled<8>;
template Run runOversampled<9>;

}  // namespace kelvara::stereo_valve_kernel

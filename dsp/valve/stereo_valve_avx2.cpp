// The run functions with the curves four lanes at a time (built with -mavx2,
// called only where the CPU has AVX2).
#include "dsp/valve/stereo_valve_kernel.h"

namespace kelvara {

StereoValveRun stereoValveRunAvx2(std::int32_t factor) {
  return stereo_valve_kernel::runFor(factor);
}

}  // namespace kelvara

// The run functions with the curves eight lanes at a time (built with
// -mavx512f, called only where the CPU has AVX-512F).
#include "dsp/valve/stereo_valve_kernel.h"

namespace kelvara {

StereoValveRun stereoValveRunAvx512(std::int32_t factor) {
  return stereo_valve_kernel::runFor(factor);
}

}  // namespace kelvara

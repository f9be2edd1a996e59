// The two-lane (SSE2) run functions.
#include "dsp/valve/stereo_valve_kernel.h"

namespace kelvara {

StereoValveRun stereoValveRunBaseline(std::int32_t factor) {
  return stereo_valve_kernel::runFor(factor);
}

}  // namespace kelvara

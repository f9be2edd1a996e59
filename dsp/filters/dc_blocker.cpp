#include "dsp/filters/dc_blocker.h"

#include <cmath>
#include <numbers>

#include "dsp/filters/runaway_history.h"
#include "dsp/math/portable_math.h"

namespace kelvara {

void DcBlocker::setCorner(double cornerHz, double sampleRate) {
  const double a = portableExp(-2.0 * std::numbers::pi * cornerHz / sampleRate);
  pole = a;
  gain = (1.0 + a) * 0.5;
}

bool DcBlocker::isStable() const { return std::isfinite(gain) && std::fabs(pole) < 1.0; }

void DcBlocker::clearRunawayState() {
  if (!allWithinReach(x1, y1)) {
    x1 = 0.0;
    y1 = 0.0;
  }
}

}  // namespace kelvara

// Output level against input level for a low sine, and the instantaneous
// curve over one period where the plug-in is memoryless enough to have one.
#pragma once

#include <vector>

#include "measure/plugin_probe.h"

namespace measure {

struct LevelPoint {
  double inDbfs;       // the input sine's peak level
  double outDbfs;      // the peak level of the output's fundamental
  double peakOutDbfs;  // the output's largest sample
};

struct StaticPoint {
  double in;
  double out;
};

struct StaticCurve {
  double amplitude = 0.0;  // the input sine's peak, linear
  // How far apart the rising and the falling half of the period lie: the
  // largest distance from a point of one to the path of the other, input and
  // output each measured in units of their peak-to-peak swing.
  double hysteresis = 0.0;
  // How many samples the output's fundamental lagged the input by; each
  // output is paired with the input that far back. Zero when the lag was
  // beyond kMaxAlignment of a period (then the plug-in has real memory).
  double alignment = 0.0;
  bool memoryless = false;          // hysteresis small enough to speak of one curve
  std::vector<StaticPoint> points;  // the halves' mean; filled when memoryless
};

struct TransferCurve {
  double toneHz = 0.0;
  std::vector<LevelPoint> levels;
  StaticCurve staticCurve;
};

inline constexpr double kHysteresisLimit = 0.05;
inline constexpr double kMaxAlignment = 1.0 / 50.0;  // of a period

// Steps a low sine from lowDbfs to highDbfs and then runs one slow period at
// highDbfs for the static curve.
TransferCurve measureTransferCurve(PluginProbe& probe, double lowDbfs = -60.0,
                                   double highDbfs = 12.0, double stepDb = 3.0);

}  // namespace measure
